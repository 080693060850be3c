/*
** storage_sqlite.cpp - the Store of storage.h on SQLite.
**
** Schema (database_file.cpp makes it): table d<N> (recno INTEGER PRIMARY KEY AUTOINCREMENT,
** rec BLOB) per data file, so record numbers are never reused; table x<N> (key BLOB, recno
** INTEGER, PRIMARY KEY (key, recno)) WITHOUT ROWID per index, ordered by key image and then
** record number (insertion order for equal keys); table kdb_history (storage.h, Version), made
** when a store opens. WAL journal, synchronous FULL, a bounded busy
** wait that looks again every millisecond; the writers of the database take turns
** (writer_turn.h) before they ask for its write lock. Statements are prepared once per
** connection and reused; cursors keep a pool of their own.
**
** The write-ahead log: after a commit that leaves it at kPassiveFrames pages or more, the store
** copies back what no reader still needs (SQLite's own automatic checkpoint, moved here). Readers
** whose snapshots overlap every commit keep such a checkpoint from ever completing, and the log
** would then grow without end; so once it reaches kRestartFrames the writer waits, a bounded
** time, for the readers to let go of their older snapshots (theirs last at most 50 ms), copies
** everything back and has the log start again from its beginning. A log that stays small still
** gets this store's commits copied back kCheckpointMs after the first of them (at a later
** commit, or by the library's timer through Housekeeping), and when the store closes: the log
** holds no more than about a minute of a session's work, which bounds what a damaged log can
** take.
**
** Every write transaction raises the database's count of commits, and after the commit the
** store writes the count to the database's mirror file (commit_mirror.h).
*/
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "checks.h"
#include "commit_mirror.h"
#include "file_store.h"
#include "history_chain.h"
#include "kdb.h"
#include "key_image.h"
#include "sqlite_connection.h"
#include "storage.h"
#include "writer_turn.h"

/* 0 builds the library without the history's chain, for the benchmark that weighs its cost. */
#ifndef KDB_HISTORY_CHAIN
#define KDB_HISTORY_CHAIN 1
#endif

namespace kdb {

const char* const kHistoryTableSql =
    "CREATE TABLE IF NOT EXISTS kdb_history (version INTEGER PRIMARY KEY,"
    " file INTEGER NOT NULL, recno INTEGER NOT NULL, operation INTEGER NOT NULL,"
    " changed_at INTEGER NOT NULL, workstation TEXT NOT NULL, windows_user TEXT NOT NULL,"
    " login TEXT NOT NULL, user_name TEXT NOT NULL, program TEXT NOT NULL, image BLOB NOT NULL,"
    " chain BLOB);"
    "CREATE INDEX IF NOT EXISTS kdb_history_record ON kdb_history (file, recno, version);";

/* The access log: who opened which patient's clinical record, chained as the history is. */
const char* const kAccessTableSql =
    "CREATE TABLE IF NOT EXISTS kdb_access (entry INTEGER PRIMARY KEY, patient INTEGER NOT NULL,"
    " read_at INTEGER NOT NULL, workstation TEXT NOT NULL, windows_user TEXT NOT NULL,"
    " login TEXT NOT NULL, user_name TEXT NOT NULL, program TEXT NOT NULL, chain BLOB);";

namespace {

/* Operations of the statement cache, per data file or index. */
enum Op : uint32_t {
  kRead, kStepNext, kStepPrev, kInsert, kUpdate, kRemove, kCountRecords,
  kAddKey, kInsertAt, kRemoveKey, kKeyTaken, kHasEntry, kCountEntries,
  kSeekFirst, kSeekLast, kSeekAfter, kSeekBefore, kSeekAfterChecked, kSeekBeforeChecked,
  kKeep, kKeepAt, kReadVersion, kVersionsAll, kVersionsOfFile, kVersionsOfRecord, kCountVersions,
  kNewestChange, kReadWithChange, kChainHead, kChainAll, kAccessHead, kAccessAll, kLogAccess,
  /* Cursor statements: the seek statements without their LIMIT, kCursor + SeekKind, above
  ** every other operation; keep it last. */
  kCursor
};

constexpr int kPassiveFrames = 1000;  /* SQLite's automatic checkpoint size */
constexpr int kRestartFrames = 2000;  /* the log's size at which the writer waits for readers */
constexpr int kRestartWaitMs = 250;   /* the longest it waits */
constexpr DWORD kRetryMs = 100;         /* the next try when this store's own read was in the way */

std::string Sql(Op op, int file, int index);

/* The walk of the history table by record. */

constexpr const char* kVersionColumns =
    "SELECT version, file, recno, operation, changed_at, workstation, windows_user, login,"
    " user_name, program, image, chain FROM kdb_history ";

std::string CursorSql(uint32_t op, int file, int index) {
  std::string sql = Sql(Op(kSeekFirst + (op - kCursor)), file, index);
  return sql.substr(0, sql.size() - std::string(" LIMIT 1").size());
}

std::string Sql(Op op, int file, int index) {
  std::string d = "d" + std::to_string(file), x = "x" + std::to_string(index);
  /* LEFT JOIN keeps the index as the outer loop (its order is the walk's) and gives NULL for an
  ** entry whose record is missing, which the caller reports as damage. The entry's key is not
  ** selected: it is the record's, and each selected column costs every row. */
  std::string pick = "SELECT e.recno, r.rec FROM " + x + " AS e LEFT JOIN " + d +
                     " AS r ON r.recno = e.recno WHERE ";
  std::string asc = " ORDER BY e.key, e.recno LIMIT 1";
  std::string desc = " ORDER BY e.key DESC, e.recno DESC LIMIT 1";
  std::string anchor = " AND EXISTS (SELECT 1 FROM " + x + " WHERE key = ?1 AND recno = ?2)";
  switch (op) {
    case kRead: return "SELECT rec FROM " + d + " WHERE recno = ?1";
    case kStepNext: return "SELECT recno, rec FROM " + d + " WHERE recno > ?1 ORDER BY recno LIMIT 1";
    case kStepPrev: return "SELECT recno, rec FROM " + d + " WHERE recno < ?1 ORDER BY recno DESC LIMIT 1";
    case kInsert: return "INSERT INTO " + d + " (rec) VALUES (?1)";
    case kInsertAt: return "INSERT INTO " + d + " (recno, rec) VALUES (?1, ?2)";
    case kUpdate: return "UPDATE " + d + " SET rec = ?2 WHERE recno = ?1";
    case kRemove: return "DELETE FROM " + d + " WHERE recno = ?1";
    case kCountRecords: return "SELECT count(*) FROM " + d;
    case kAddKey: return "INSERT INTO " + x + " (key, recno) VALUES (?1, ?2)";
    case kRemoveKey: return "DELETE FROM " + x + " WHERE key = ?1 AND recno = ?2";
    case kKeyTaken: return "SELECT 1 FROM " + x + " WHERE key = ?1 AND recno <> ?2 LIMIT 1";
    case kHasEntry: return "SELECT 1 FROM " + x + " WHERE key = ?1 AND recno = ?2";
    case kCountEntries: return "SELECT count(*) FROM " + x;
    case kSeekFirst: return pick + "e.key >= ?1 AND e.key < ?3" + asc;
    case kSeekLast: return pick + "e.key >= ?1 AND e.key < ?3" + desc;
    case kSeekAfter: return pick + "(e.key, e.recno) > (?1, ?2) AND e.key < ?3" + asc;
    case kSeekBefore: return pick + "(e.key, e.recno) < (?1, ?2) AND e.key >= ?3" + desc;
    case kSeekAfterChecked: return pick + "(e.key, e.recno) > (?1, ?2) AND e.key < ?3" + anchor + asc;
    case kSeekBeforeChecked: return pick + "(e.key, e.recno) < (?1, ?2) AND e.key >= ?3" + anchor + desc;
    /* Keep numbers a row the highest number plus one (its hash covers the number), so rows
    ** stored by KeepAt are followed too. */
    case kKeep:
    case kKeepAt:
      return "INSERT INTO kdb_history (file, recno, operation, changed_at, workstation,"
             " windows_user, login, user_name, program, image, version, chain)"
             " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
    case kChainHead: return "SELECT version, chain FROM kdb_history ORDER BY version DESC LIMIT 1";
    case kChainAll: return kVersionColumns + std::string("ORDER BY version");
    case kAccessHead: return "SELECT entry, chain FROM kdb_access ORDER BY entry DESC LIMIT 1";
    /* As a version: no data file, the patient as the record number, no image. */
    case kAccessAll:
      return "SELECT entry, 0, patient, 4, read_at, workstation, windows_user, login, user_name,"
             " program, X'', chain FROM kdb_access ORDER BY entry";
    case kLogAccess:
      return "INSERT INTO kdb_access (patient, read_at, workstation, windows_user, login,"
             " user_name, program, entry, chain) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
    case kCountVersions: return "SELECT count(*) FROM kdb_history";
    case kReadVersion: return kVersionColumns + std::string("WHERE version = ?1");
    case kVersionsAll: return kVersionColumns + std::string("ORDER BY file, recno, version");
    case kVersionsOfFile:
      return kVersionColumns + std::string("WHERE file = ?1 ORDER BY file, recno, version");
    case kVersionsOfRecord:
      return kVersionColumns + std::string("WHERE file = ?1 AND recno = ?2 ORDER BY version");
    /* The record's newest history row, found through the history's index, and whether the
    ** record stands as ?3 (a missing record never does). */
    case kNewestChange:
      return "SELECT h.version, h.changed_at, h.workstation, h.windows_user, h.login,"
             " h.user_name, h.program, (SELECT rec FROM " + d + " WHERE recno = ?2) IS ?3"
             " FROM (SELECT 1) LEFT JOIN kdb_history AS h ON h.version = (SELECT version FROM"
             " kdb_history WHERE file = ?1 AND recno = ?2 ORDER BY version DESC LIMIT 1)";
    case kReadWithChange:
      return "SELECT r.rec, h.version, h.changed_at, h.workstation, h.windows_user, h.login,"
             " h.user_name, h.program FROM " + d + " AS r LEFT JOIN kdb_history AS h"
             " ON h.version = (SELECT version FROM kdb_history WHERE file = ?2 AND recno = ?1"
             " ORDER BY version DESC LIMIT 1) WHERE r.recno = ?1";
    case kCursor: break;  // never asked for itself: CursorSql makes the cursor statements
  }
  return "";
}

void BindText(sqlite3_stmt* st, int n, const std::string& text) {
  sqlite3_bind_text(st, n, text.c_str(), int(text.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* st, int column) {
  const unsigned char* t = sqlite3_column_text(st, column);
  return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, column)))
           : std::string();
}

/* Resets a statement when it goes out of scope, so no read transaction stays open. Every
** use binds all of a statement's parameters first, so bindings need no clearing. */
struct Reset {
  sqlite3_stmt* st;
  ~Reset() { sqlite3_reset(st); }
};

void BindBlob(sqlite3_stmt* st, int n, const uint8_t* p, int length) {
  static const uint8_t empty = 0;
  sqlite3_bind_blob(st, n, length ? p : &empty, length, SQLITE_STATIC);
}

void CopyColumn(sqlite3_stmt* st, int column, Bytes* out) {
  const void* p = sqlite3_column_blob(st, column);
  int n = sqlite3_column_bytes(st, column);
  out->assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + (p ? n : 0));
}

/* The entry of a seek or cursor row (record number, record) into `out`; false when the entry
** has no record (NULL from the join: damage). A stored record is never empty. */
bool CopyEntry(sqlite3_stmt* st, Found* out) {
  const void* p = sqlite3_column_blob(st, 1);
  if (!p) return false;
  const uint8_t* b = static_cast<const uint8_t*>(p);
  out->record.assign(b, b + sqlite3_column_bytes(st, 1));
  out->recno = sqlite3_column_int64(st, 0);
  return true;
}

class SqliteStore;

/* A cursor and its statement, kept by the store for reuse once released. */
class SqliteCursor final : public Cursor {
 public:
  SqliteCursor(SqliteStore* store, uint64_t op, sqlite3_stmt* st)
      : store_(store), op_(op), st_(st) {}
  ~SqliteCursor() { sqlite3_finalize(st_); }
  /* Binds the walk's bounds (kept in the cursor) and starts it afresh. */
  void Start(const IndexDef& index, bool checked, const uint8_t* a, int aLength, int64_t recno,
             const uint8_t* b, int bLength);
  int Next(Found* out) override;
  void Release() override;
  uint64_t Op() const { return op_; }

 private:
  SqliteStore* store_;
  uint64_t op_;
  sqlite3_stmt* st_;
  const IndexDef* index_ = nullptr;
  bool checked_ = false, first_ = true, done_ = false;
  uint8_t a_[kMaxKey + 1], b_[kMaxKey + 1]; /* a_ also the anchor entry's key */
  int64_t recno_ = 0;
};

class SqliteStore final : public Store {
 public:
  SqliteStore(sqlite3* db, const std::string& path)
      : db_(db), turn_(path), mirror_(MirrorPath(path)),
        pending_{Pending(HeadMirrorPath(path)), Pending(HeadMirrorPath(path, true))} {
    sqlite3_wal_hook(db_, &LogGrew, this);
  }
  ~SqliteStore() override {
    /* This session's work goes into the database file (the last connection to close copies
    ** back the whole log anyway). */
    if (waiting_) Checkpoint();
    sqlite3_finalize(count_);
    for (sqlite3_stmt* st : control_) sqlite3_finalize(st);
    for (auto& [k, st] : cache_) sqlite3_finalize(st);
    for (auto& [k, list] : idle_)
      for (SqliteCursor* c : list) delete c;
    sqlite3_close(db_);
  }

  /* A write begins outside any transaction: never inside a read snapshot (it would write
  ** from an older snapshot) nor inside a write left open. */
  int Begin() override {
    KDB_ASSERT(sqlite3_get_autocommit(db_));
    turn_.Take();
    int e = Control(kBeginWrite);
    if (e) turn_.Give();
    return e;
  }
  int Commit() override {
    KDB_ASSERT(!sqlite3_get_autocommit(db_));
    CommitMark mark;
    int rc = CountCommit(db_, &count_, &mark);
    if (!rc) rc = Control(kCommit);
    if (rc) {
      Rollback();
      return rc;
    }
    turn_.Give();
    /* The commit is on disk (the log synced); only now may the mirrors say so. */
    mirror_.Record(mark);
    for (Pending& p : pending_) {
      if (!p.waiting) continue;
      p.head.database = mark.database;
      p.mirror.Record(p.head);
      p.waiting = false;
    }
    if (!waiting_) waitingSince_ = GetTickCount();
    waiting_ = true;
    return 0;
  }
  void Rollback() override {
    for (Pending& p : pending_) p.waiting = false;
    if (!sqlite3_get_autocommit(db_)) Control(kRollback);
    turn_.Give();
  }
  void AfterCommit() override {
    int frames = logFrames_;
    logFrames_ = 0;
    if (frames < kPassiveFrames) {
      restartAt_ = kRestartFrames; /* the log started again */
      if (GetTickCount() - waitingSince_ >= kCheckpointMs) Checkpoint();
      return;
    }
    if (frames < restartAt_) {
      Checkpoint();
      return;
    }
    /* A reader that did not let go in time: try again once the log grew by another step. */
    if (RestartLog()) {
      restartAt_ = kRestartFrames;
      waiting_ = false; /* everything was copied back */
    } else {
      restartAt_ = frames + kPassiveFrames;
    }
  }
  DWORD Housekeeping() override {
    if (!waiting_) return INFINITE;
    DWORD age = GetTickCount() - waitingSince_;
    if (age < kCheckpointMs) return kCheckpointMs - age;
    Checkpoint();
    return waiting_ ? kRetryMs : INFINITE;
  }
  int BeginRead() override {
    KDB_ASSERT(sqlite3_get_autocommit(db_));
    return Control(kBeginRead);
  }
  void EndRead() override { Rollback(); }
  bool ReadOnly() override { return sqlite3_db_readonly(db_, "main") == 1; }

  int Read(const FileDef& f, int64_t recno, Bytes* record) override {
    sqlite3_stmt* st;
    if (int e = Get(kRead, f.number, 0, &st)) return e;
    Reset r{st};
    sqlite3_bind_int64(st, 1, recno);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      CopyColumn(st, 0, record);
      return 0;
    }
    return rc == SQLITE_DONE ? KDB_ERR_NOT_FOUND : MapError(rc);
  }

  int Step(const FileDef& f, bool next, int64_t from, Found* out) override {
    sqlite3_stmt* st;
    if (int e = Get(next ? kStepNext : kStepPrev, f.number, 0, &st)) return e;
    Reset r{st};
    sqlite3_bind_int64(st, 1, from);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      out->recno = sqlite3_column_int64(st, 0);
      CopyColumn(st, 1, &out->record);
      return 0;
    }
    return rc == SQLITE_DONE ? KDB_ERR_NOT_FOUND : MapError(rc);
  }

  int Insert(const FileDef& f, const uint8_t* record, int length, int64_t* recno) override {
    sqlite3_stmt* st;
    if (int e = Get(kInsert, f.number, 0, &st)) return e;
    Reset r{st};
    BindBlob(st, 1, record, length);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return MapError(rc);
    *recno = sqlite3_last_insert_rowid(db_);
    return 0;
  }

  int InsertAt(const FileDef& f, int64_t recno, const uint8_t* record, int length) override {
    sqlite3_stmt* st;
    if (int e = Get(kInsertAt, f.number, 0, &st)) return e;
    Reset r{st};
    sqlite3_bind_int64(st, 1, recno);
    BindBlob(st, 2, record, length);
    int rc = sqlite3_step(st);
    return rc == SQLITE_DONE ? 0 : MapError(rc);
  }

  int LastNumber(const FileDef& f, int64_t* last) override {
    *last = 0;
    std::string sql = "SELECT seq FROM sqlite_sequence WHERE name = 'd" + std::to_string(f.number) + "'";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) *last = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return MapError(rc);
  }
  int ReserveNumbers(const FileDef& f, int64_t last) override {
    std::string d = "'d" + std::to_string(f.number) + "'";
    std::string sql = "UPDATE sqlite_sequence SET seq = max(seq, " + std::to_string(last) +
                      ") WHERE name = " + d + "; INSERT INTO sqlite_sequence (name, seq) SELECT " + d +
                      ", " + std::to_string(last) + " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence"
                      " WHERE name = " + d + ")";
    return MapError(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr));
  }

  int Update(const FileDef& f, int64_t recno, const uint8_t* record, int length) override {
    sqlite3_stmt* st;
    if (int e = Get(kUpdate, f.number, 0, &st)) return e;
    Reset r{st};
    sqlite3_bind_int64(st, 1, recno);
    BindBlob(st, 2, record, length);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return MapError(rc);
    return sqlite3_changes(db_) ? 0 : KDB_ERR_NOT_FOUND;
  }

  int Remove(const FileDef& f, int64_t recno) override {
    sqlite3_stmt* st;
    if (int e = Get(kRemove, f.number, 0, &st)) return e;
    Reset r{st};
    sqlite3_bind_int64(st, 1, recno);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return MapError(rc);
    return sqlite3_changes(db_) ? 0 : KDB_ERR_NOT_FOUND;
  }

  int AddKey(const IndexDef& x, const uint8_t* key, int64_t recno) override {
    return KeyStatement(kAddKey, x, key, recno, nullptr);
  }
  int RemoveKey(const IndexDef& x, const uint8_t* key, int64_t recno) override {
    return KeyStatement(kRemoveKey, x, key, recno, nullptr);
  }
  int KeyTaken(const IndexDef& x, const uint8_t* key, int64_t except, bool* taken) override {
    return KeyStatement(kKeyTaken, x, key, except, taken);
  }
  int HasEntry(const IndexDef& x, const uint8_t* key, int64_t recno, bool* has) override {
    return KeyStatement(kHasEntry, x, key, recno, has);
  }

  int Seek(const FileDef& f, const IndexDef& x, SeekKind kind, const uint8_t* a, int aLength,
           int64_t recno, const uint8_t* b, int bLength, Found* out) override {
    Op op = Op(kSeekFirst + int(kind));
    sqlite3_stmt* st;
    if (int e = Get(op, f.number, x.number, &st)) return e;
    Reset r{st};
    BindBlob(st, 1, a, aLength);
    sqlite3_bind_int64(st, 2, recno);
    BindBlob(st, 3, b, bLength);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) return CopyEntry(st, out) ? 0 : KDB_ERR_DAMAGED;
    if (rc != SQLITE_DONE) return MapError(rc);
    if (kind == SeekKind::AfterChecked || kind == SeekKind::BeforeChecked) {
      bool has = false;
      if (int e = HasEntry(x, a, recno, &has)) return e;
      if (!has) return KDB_ERR_RESTART_SET;
    }
    return KDB_ERR_NOT_FOUND;
  }

  int OpenCursor(const FileDef& f, const IndexDef& x, SeekKind kind, const uint8_t* a,
                 int aLength, int64_t recno, const uint8_t* b, int bLength,
                 CursorHandle* out) override {
    uint32_t op = kCursor + uint32_t(kind);
    uint64_t k = (uint64_t(op) << 32) | (uint64_t(f.number & 0xFFFF) << 16) | uint64_t(x.number & 0xFFFF);
    SqliteCursor* c = nullptr;
    auto& idle = idle_[k];
    if (!idle.empty()) {
      c = idle.back();
      idle.pop_back();
    } else {
      std::string sql = CursorSql(op, f.number, x.number);
      sqlite3_stmt* st = nullptr;
      int rc = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
      if (rc != SQLITE_OK) return MapError(rc);
      c = new SqliteCursor(this, k, st);
    }
    bool checked = kind == SeekKind::AfterChecked || kind == SeekKind::BeforeChecked;
    c->Start(x, checked, a, aLength, recno, b, bLength);
    out->reset(c);
    return 0;
  }

  void Park(SqliteCursor* c) {
    auto& idle = idle_[c->Op()];
    try {
      idle.push_back(c);
    } catch (...) {
      delete c; /* no room to keep it */
    }
  }

  int CountRecords(const FileDef& f, int64_t* count) override {
    return Count(kCountRecords, f.number, 0, count);
  }
  int CountEntries(const IndexDef& x, int64_t* count) override {
    return Count(kCountEntries, 0, x.number, count);
  }

  /* The new row follows the history's newest one in the chain (history_chain.h); the head it
  ** makes goes to the mirror once the transaction is committed. */
  int Keep(const FileDef& f, int64_t recno, Change change, const Bytes& before,
           const LoginIdentity& who, Version* kept) override {
    return AddChained(Chain::kHistory, f.number, recno, change, before, who, int64_t(time(nullptr)),
                      kept);
  }

  int LogAccess(int64_t patient, const LoginIdentity& who, int64_t at) override {
    return AddChained(Chain::kAccess, 0, patient, Change::Read, Bytes(), who, at);
  }

  /* A new row of `chain`, following its newest one (history_chain.h); the head it makes goes
  ** to the chain's mirror once the transaction is committed. */
  int AddChained(Chain chain, int file, int64_t recno, Change change, const Bytes& before,
                 const LoginIdentity& who, int64_t at, Version* kept = nullptr) {
    Version v;
#if KDB_HISTORY_CHAIN
    if (int e = ReadHead(chain, &v.version, &v.chain)) return e;
    v.version += 1;
#endif
    v.file = file;
    v.recno = recno;
    v.change = change;
    v.time = at;
    v.workstation = who.workstation;
    v.windowsUser = who.windowsUser;
    v.login = who.login;
    v.userName = who.name;
    v.program = who.program;
    v.before = before;
#if KDB_HISTORY_CHAIN
    Bytes previous = std::move(v.chain);
    if (!ChainHash(v, previous, &v.chain)) return KDB_ERR_IO;
#else
    /* The benchmark's library without the chain: the row numbered by SQLite, no hash. */
    if (chain == Chain::kAccess) return 0;
    if (int e = KeepAt(v)) return e;
    if (kept) {
      v.version = sqlite3_last_insert_rowid(db_);
      v.before.clear();
      *kept = std::move(v);
    }
    return 0;
#endif
    if (int e = chain == Chain::kHistory ? KeepAt(v) : InsertAccess(v)) return e;
    if (kept) {
      *kept = v;
      kept->before.clear();
    }
    Pending& p = pending_[int(chain)];
    p.waiting = true;
    p.head.version = v.version;
    p.head.hash = std::move(v.chain);
    return 0;
  }

  int LogAccessAt(const Version& v) override { return InsertAccess(v); }

  int InsertAccess(const Version& v) {
    sqlite3_stmt* st;
    if (int e = Get(kLogAccess, 0, 0, &st)) return e;
    Reset r{st};
    sqlite3_bind_int64(st, 1, v.recno);
    sqlite3_bind_int64(st, 2, v.time);
    const std::string* texts[] = {&v.workstation, &v.windowsUser, &v.login, &v.userName, &v.program};
    for (int i = 0; i < 5; ++i) BindText(st, 3 + i, *texts[i]);
    sqlite3_bind_int64(st, 8, v.version);
    BindBlob(st, 9, v.chain.data(), int(v.chain.size()));
    int rc = sqlite3_step(st);
    return rc == SQLITE_DONE ? 0 : MapError(rc);
  }

  int KeepAt(const Version& v) override {
    sqlite3_stmt* st;
    if (int e = Get(kKeepAt, 0, 0, &st)) return e;
    Reset r{st};
    const std::string* texts[] = {&v.workstation, &v.windowsUser, &v.login, &v.userName,
                                  &v.program};
    BindRow(st, v.file, v.recno, v.change, v.time, texts, v.before);
    if (v.version) sqlite3_bind_int64(st, 11, v.version);
    else sqlite3_bind_null(st, 11);
    if (v.chain.empty()) sqlite3_bind_null(st, 12);
    else BindBlob(st, 12, v.chain.data(), int(v.chain.size()));
    int rc = sqlite3_step(st);
    return rc == SQLITE_DONE ? 0 : MapError(rc);
  }

  int ListChain(Chain chain, VersionSink sink, void* context) override {
    sqlite3_stmt* st;
    if (int e = Get(chain == Chain::kHistory ? kChainAll : kAccessAll, 0, 0, &st)) return e;
    Reset r{st};
    Version v;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      CopyVersion(st, &v);
      if (!sink(context, v)) return 0;
    }
    return MapError(rc);
  }

  int MirroredHead(Chain chain, ChainHead* head, HeadState* state) override {
    CommitMark mark;
    bool has = false;
    *state = HeadState::kNone;
    if (int e = ReadCommitMark(db_, &mark, &has)) return e;
    if (has) *state = ReadHeadMirror(pending_[int(chain)].mirror.Path(), mark.database, head);
    return 0;
  }

  int CountVersions(int64_t* count) override { return Count(kCountVersions, 0, 0, count); }

  int NewestChange(const FileDef& f, int64_t recno, const Bytes& image, Version* out,
                   bool* same) override {
    sqlite3_stmt* st;
    if (int e = Get(kNewestChange, f.number, 0, &st)) return e;
    Reset r{st};
    sqlite3_bind_int(st, 1, f.number);
    sqlite3_bind_int64(st, 2, recno);
    BindBlob(st, 3, image.data(), int(image.size()));
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) return MapError(rc);
    *same = sqlite3_column_int(st, 7) == 1;
    CopyChange(st, 0, f.number, recno, out);
    return out->version ? 0 : KDB_ERR_NOT_FOUND;
  }

  int ReadWithChange(const FileDef& f, int64_t recno, Bytes* record, Version* change) override {
    sqlite3_stmt* st;
    if (int e = Get(kReadWithChange, f.number, 0, &st)) return e;
    Reset r{st};
    sqlite3_bind_int64(st, 1, recno);
    sqlite3_bind_int(st, 2, f.number);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? KDB_ERR_NOT_FOUND : MapError(rc);
    CopyColumn(st, 0, record);
    CopyChange(st, 1, f.number, recno, change);
    return 0;
  }

  /* A change's version, time and five texts from `column` on (NULL: version 0, no change). */
  static void CopyChange(sqlite3_stmt* st, int column, int file, int64_t recno, Version* v) {
    v->version = sqlite3_column_int64(st, column);
    v->file = file;
    v->recno = recno;
    v->time = sqlite3_column_int64(st, column + 1);
    v->workstation = ColumnText(st, column + 2);
    v->windowsUser = ColumnText(st, column + 3);
    v->login = ColumnText(st, column + 4);
    v->userName = ColumnText(st, column + 5);
    v->program = ColumnText(st, column + 6);
    v->before.clear();
  }

  int ReadVersion(int64_t version, Version* out) override {
    sqlite3_stmt* st;
    if (int e = Get(kReadVersion, 0, 0, &st)) return e;
    Reset r{st};
    sqlite3_bind_int64(st, 1, version);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      CopyVersion(st, out);
      return 0;
    }
    return rc == SQLITE_DONE ? KDB_ERR_NOT_FOUND : MapError(rc);
  }

  int ListVersions(int file, int64_t recno, VersionSink sink, void* context) override {
    Op op = file == 0 ? kVersionsAll : recno < 0 ? kVersionsOfFile : kVersionsOfRecord;
    sqlite3_stmt* st;
    if (int e = Get(op, 0, 0, &st)) return e;
    Reset r{st};
    sqlite3_bind_int(st, 1, file);
    sqlite3_bind_int64(st, 2, recno);
    Version v;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      CopyVersion(st, &v);
      if (!sink(context, v)) return 0;
    }
    return MapError(rc);
  }

  int CheckIntegrity(ReportLine report, void* context, long* problems) override {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
      const char* line = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (line && std::strcmp(line, "ok") != 0) {
        ++*problems;
        std::string text = "storage: " + ChecksumLine(line);
        report(context, text.c_str());
      }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? 0 : MapError(rc);
  }

 private:
  enum ControlOp { kBeginWrite, kBeginRead, kCommit, kRollback, kControlOps };

  /* Runs a transaction statement, prepared once. */
  int Control(ControlOp op) {
    static const char* const sql[kControlOps] = {"BEGIN IMMEDIATE", "BEGIN DEFERRED", "COMMIT",
                                                 "ROLLBACK"};
    sqlite3_stmt*& st = control_[op];
    if (!st) {
      int rc = sqlite3_prepare_v3(db_, sql[op], -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
      if (rc != SQLITE_OK) return MapError(rc);
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return MapError(rc);
  }

  /* Copies the whole log back into the database and has the next writer start the log again,
  ** waiting at most kRestartWaitMs for the readers. First everything is copied without
  ** holding anyone up, again and again while readers still read older snapshots (each new
  ** read of theirs takes the newest); then SQLite's restart waits for the readers still in
  ** the log to leave it (their next snapshot reads the database alone). SQLite's restart by
  ** itself would wait on one reader's old place and miss that reader moving on. */
  bool RestartLog() {
    DWORD started = GetTickCount();
    for (;;) {
      int log = 0, copied = 0;
      int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
      if (rc == SQLITE_OK && copied >= log) break;
      if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY) return false;
      if (GetTickCount() - started >= DWORD(kRestartWaitMs)) return false;
      Sleep(1);
    }
    DWORD spent = GetTickCount() - started;
    if (spent >= DWORD(kRestartWaitMs)) return false;
    SetBusyWait(db_, kRestartWaitMs - int(spent));
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    SetBusyWait(db_, kBusyMs);
    return rc == SQLITE_OK;
  }

  /* Copies back what no reader still needs, without waiting for anyone. */
  void Checkpoint() {
    /* Refused while this connection reads (its snapshot): then it stays waiting. */
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
        SQLITE_OK)
      waiting_ = false;
  }

  /* The integrity check's line for a page it could not read because its checksum failed, in
  ** words; any other line as it is. */
  static std::string ChecksumLine(const char* line) {
    const std::string code = "error code=" + std::to_string(SQLITE_IOERR_DATA);
    const char* page = std::strstr(line, "Page ");
    unsigned long number = 0;
    if (!std::strstr(line, code.c_str()) || !page || std::sscanf(page, "Page %lu:", &number) != 1)
      return line;
    return "page " + std::to_string(number) + " is damaged: its contents do not match its checksum";
  }

  /* SQLite's report of the log's size after each commit of this connection. */
  static int LogGrew(void* store, sqlite3*, const char*, int frames) {
    static_cast<SqliteStore*>(store)->logFrames_ = frames;
    return SQLITE_OK;
  }

  int Get(Op op, int file, int index, sqlite3_stmt** st) {
    uint64_t k = (uint64_t(op) << 32) | (uint64_t(file & 0xFFFF) << 16) | uint64_t(index & 0xFFFF);
    auto it = cache_.find(k);
    if (it != cache_.end()) {
      *st = it->second;
      return 0;
    }
    std::string sql = Sql(op, file, index);
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, st, nullptr);
    if (rc != SQLITE_OK) return MapError(rc);
    cache_.emplace(k, *st);
    return 0;
  }

  /* Parameters 1-10 of a history row: file, record number, operation, time, the five texts
  ** of who made the change, the image. */
  static void BindRow(sqlite3_stmt* st, int file, int64_t recno, Change change, int64_t at,
                      const std::string* const texts[5], const Bytes& image) {
    sqlite3_bind_int(st, 1, file);
    sqlite3_bind_int64(st, 2, recno);
    sqlite3_bind_int(st, 3, int(change));
    sqlite3_bind_int64(st, 4, at);
    for (int i = 0; i < 5; ++i) BindText(st, 5 + i, *texts[i]);
    BindBlob(st, 10, image.data(), int(image.size()));
  }

  static void CopyVersion(sqlite3_stmt* st, Version* v) {
    v->version = sqlite3_column_int64(st, 0);
    v->file = sqlite3_column_int(st, 1);
    v->recno = sqlite3_column_int64(st, 2);
    v->change = Change(sqlite3_column_int(st, 3));
    v->time = sqlite3_column_int64(st, 4);
    v->workstation = ColumnText(st, 5);
    v->windowsUser = ColumnText(st, 6);
    v->login = ColumnText(st, 7);
    v->userName = ColumnText(st, 8);
    v->program = ColumnText(st, 9);
    CopyColumn(st, 10, &v->before);
    CopyColumn(st, 11, &v->chain);
  }

  int KeyStatement(Op op, const IndexDef& x, const uint8_t* key, int64_t recno, bool* row) {
    sqlite3_stmt* st;
    if (int e = Get(op, 0, x.number, &st)) return e;
    Reset r{st};
    BindBlob(st, 1, key, KeyLength(x));
    sqlite3_bind_int64(st, 2, recno);
    int rc = sqlite3_step(st);
    if (row) *row = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return 0;
    return MapError(rc);
  }

  int Count(Op op, int file, int index, int64_t* count) {
    sqlite3_stmt* st;
    if (int e = Get(op, file, index, &st)) return e;
    Reset r{st};
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) return MapError(rc);
    *count = sqlite3_column_int64(st, 0);
    return 0;
  }

  /* The newest row's version and hash (0 and empty: no rows; empty hash: a row kept before
  ** the chain existed). */
  int ReadHead(Chain chain, int64_t* version, Bytes* hash) {
    sqlite3_stmt* st;
    if (int e = Get(chain == Chain::kHistory ? kChainHead : kAccessHead, 0, 0, &st)) return e;
    Reset r{st};
    *version = 0;
    hash->clear();
    int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) return 0;
    if (rc != SQLITE_ROW) return MapError(rc);
    *version = sqlite3_column_int64(st, 0);
    CopyColumn(st, 1, hash);
    return 0;
  }

  sqlite3* db_;
  WriterTurn turn_;           /* the writers' turns (writer_turn.h) */
  CommitMirror mirror_;
  /* Per chain: its mirror, and the head this transaction made, to be mirrored at its commit. */
  struct Pending {
    explicit Pending(std::string path) : mirror(std::move(path)) {}
    HeadMirror mirror;
    ChainHead head;
    bool waiting = false;
  };
  Pending pending_[2];
  sqlite3_stmt* count_ = nullptr;     /* raises the count of commits */
  bool waiting_ = false;              /* commits of this store wait in the log to be copied back */
  DWORD waitingSince_ = 0;            /* when the first of them was committed */
  sqlite3_stmt* control_[kControlOps] = {};
  int logFrames_ = 0;                 /* the log's size after the last commit, in pages */
  int restartAt_ = kRestartFrames;
  std::unordered_map<uint64_t, sqlite3_stmt*> cache_;
  std::unordered_map<uint64_t, std::vector<SqliteCursor*>> idle_; /* released cursors */
};

void SqliteCursor::Start(const IndexDef& index, bool checked, const uint8_t* a, int aLength,
                         int64_t recno, const uint8_t* b, int bLength) {
  index_ = &index;
  checked_ = checked;
  first_ = true;
  done_ = false;
  std::memcpy(a_, a, size_t(aLength));
  std::memcpy(b_, b, size_t(bLength));
  recno_ = recno;
  sqlite3_bind_blob(st_, 1, a_, aLength, SQLITE_STATIC);
  sqlite3_bind_int64(st_, 2, recno);
  sqlite3_bind_blob(st_, 3, b_, bLength, SQLITE_STATIC);
}

void SqliteCursor::Release() {
  sqlite3_reset(st_);
  store_->Park(this);
}

int SqliteCursor::Next(Found* out) {
  if (done_) return KDB_ERR_NOT_FOUND; /* a finished statement would start over if stepped */
  int rc = sqlite3_step(st_);
  bool first = first_;
  first_ = false;
  if (rc == SQLITE_ROW) return CopyEntry(st_, out) ? 0 : KDB_ERR_DAMAGED;
  done_ = true;
  if (rc != SQLITE_DONE) return MapError(rc);
  sqlite3_reset(st_);
  if (first && checked_) {
    bool has = false;
    if (int e = store_->HasEntry(*index_, a_, recno_, &has)) return e;
    if (!has) return KDB_ERR_RESTART_SET;
  }
  return KDB_ERR_NOT_FOUND;
}

}  // namespace


int MirrorChainHeads(const std::string& path) {
  for (bool access : {false, true}) DeleteFileW(Wide(HeadMirrorPath(path, access)).c_str());
  std::unique_ptr<Store> store;
  if (int e = OpenSqliteStore(path, &store)) return e;
  sqlite3* db = nullptr;
  if (int e = OpenConnection(path, false, &db)) return e;
  CommitMark mark;
  bool has = false;
  int e = ReadCommitMark(db, &mark, &has);
  for (bool access : {false, true}) {
    sqlite3_stmt* st = nullptr;
    const char* sql = access ? "SELECT entry, chain FROM kdb_access ORDER BY entry DESC LIMIT 1"
                             : "SELECT version, chain FROM kdb_history ORDER BY version DESC LIMIT 1";
    if (e || !has || sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st);
      continue;
    }
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_bytes(st, 1) == int(kChainBytes)) {
      ChainHead head;
      head.database = mark.database;
      head.version = sqlite3_column_int64(st, 0);
      const uint8_t* h = static_cast<const uint8_t*>(sqlite3_column_blob(st, 1));
      head.hash.assign(h, h + kChainBytes);
      HeadMirror(HeadMirrorPath(path, access)).Record(head);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return e;
}

int OpenSqliteStore(const std::string& path, std::unique_ptr<Store>* store) {
  if (!FileExists(path)) return KDB_ERR_NOT_FOUND;
  sqlite3* db = nullptr;
  if (int e = OpenConnection(path, false, &db)) return e;
  int e = Exec(db, "PRAGMA synchronous = FULL");
  if (!e) e = CheckMarks(db);
  /* A database made before the history table existed gets it (a read-only one cannot). */
  if (!e && sqlite3_db_readonly(db, "main") != 1) e = Exec(db, kHistoryTableSql);
  if (!e && sqlite3_db_readonly(db, "main") != 1) e = Exec(db, kAccessTableSql);
  /* ... and one made before the chain gets its column: its older rows have no hash, and the
  ** chain starts at the first row kept from now on. */
  int chained = 1;
  if (!e) e = IntPragma(db, "SELECT count(*) FROM pragma_table_info('kdb_history') WHERE name = 'chain'",
                        &chained);
  if (!e && !chained && sqlite3_db_readonly(db, "main") != 1)
    e = Exec(db, "ALTER TABLE kdb_history ADD COLUMN chain BLOB");
  if (e) {
    sqlite3_close(db);
    return e;
  }
  store->reset(new SqliteStore(db, path));
  return 0;
}

}  // namespace kdb
