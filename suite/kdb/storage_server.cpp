/*
** storage_server.cpp - the Store of storage.h on a PostgreSQL database, reached through ODBC.
**
** Schema (server_database.cpp makes it): table d<N> (recno bigint identity primary key, rec
** bytea) per data file, so the server gives record numbers and never reuses them; table x<N>
** (key bytea, recno bigint, primary key (key, recno)) per index. bytea orders bytewise and a
** shorter image before its longer continuations, as SQLite's blobs do, so every walk gives the
** records in the same order on both engines.
**
** Write transactions run at the server's read-committed level behind one transaction-level
** advisory lock of the database (the writers' lock: writers take turns, as with SQLite, so a
** unique key checked inside a transaction is still free at its commit). Read transactions are
** repeatable-read and read-only: one snapshot, taken at their first read. Record locks are the
** server's session-level advisory locks, keyed by (data file, record number): they conflict
** with every other connection on any workstation and end with the connection. A record's
** exclusive lock is taken by the statement that also writes its holder's row into the unlogged
** table kdb_lock_holders (one round trip, no durable write); a row counts only while pg_locks
** shows its connection holding that lock, so it needs no removal when the lock ends.
**
** Cursors fetch their entries in batches of kBatch rows and go on from the last one.
*/
#include <cstring>
#include <unordered_map>

#include "kdb.h"
#include "key_image.h"
#include "lock_file.h"
#include "login_identity.h"
#include "odbc_connection.h"
#include "storage.h"

namespace kdb {
namespace {

constexpr int kBatch = 64;
constexpr int64_t kWritersLock = 0x4B4442; /* the one-key advisory lock of the writers */

enum Op : uint32_t {
  kRead, kStepNext, kStepPrev, kInsert, kUpdate, kRemove, kCountRecords,
  kAddKey, kRemoveKey, kKeyTaken, kHasEntry, kCountEntries,
  kSeekFirst, kSeekLast, kSeekAfter, kSeekBefore, kSeekAfterChecked, kSeekBeforeChecked,
  kLockShared, kLockExclusive, kUnlockShared, kUnlockExclusive, kWriters, kReadOnly, kInsertAt,
  kLockHolder, kFindHolder, kListHolders
};
constexpr uint32_t kCursor = 32; /* batch statements: kCursor + SeekKind */
/* pg_locks rows of the record locks (exclusive, two-key advisory locks) held in this database. */
constexpr const char* kHeldLock =
    "l.locktype = 'advisory' AND l.granted AND l.mode = 'ExclusiveLock' AND l.objsubid = 2"
    " AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())";

std::string Sql(uint32_t op, int file, int index) {
  std::string d = "d" + std::to_string(file), x = "x" + std::to_string(index);
  std::string pick = "SELECT e.recno, r.rec, e.key FROM " + x + " AS e LEFT JOIN " + d +
                     " AS r ON r.recno = e.recno WHERE ";
  bool batch = op >= kCursor;
  std::string limit = batch ? " LIMIT " + std::to_string(kBatch) : " LIMIT 1";
  std::string asc = " ORDER BY e.key, e.recno" + limit;
  std::string desc = " ORDER BY e.key DESC, e.recno DESC" + limit;
  std::string anchor = " AND EXISTS (SELECT 1 FROM " + x + " WHERE key = ? AND recno = ?)";
  switch (batch ? kSeekFirst + (op - kCursor) : op) {
    case kRead: return "SELECT rec FROM " + d + " WHERE recno = ?";
    case kStepNext: return "SELECT recno, rec FROM " + d + " WHERE recno > ? ORDER BY recno LIMIT 1";
    case kStepPrev: return "SELECT recno, rec FROM " + d + " WHERE recno < ? ORDER BY recno DESC LIMIT 1";
    case kInsert: return "INSERT INTO " + d + " (rec) VALUES (?) RETURNING recno";
    case kUpdate: return "UPDATE " + d + " SET rec = ? WHERE recno = ?";
    case kRemove: return "DELETE FROM " + d + " WHERE recno = ?";
    case kCountRecords: return "SELECT count(*) FROM " + d;
    case kAddKey: return "INSERT INTO " + x + " (key, recno) VALUES (?, ?)";
    case kRemoveKey: return "DELETE FROM " + x + " WHERE key = ? AND recno = ?";
    case kKeyTaken: return "SELECT 1 FROM " + x + " WHERE key = ? AND recno <> ? LIMIT 1";
    case kHasEntry: return "SELECT 1 FROM " + x + " WHERE key = ? AND recno = ?";
    case kCountEntries: return "SELECT count(*) FROM " + x;
    /* Parameters of every seek: a, recno, b, then the anchor's key and recno when checked. */
    case kSeekFirst: return pick + "e.key >= ? AND CAST(? AS bigint) IS NOT NULL AND e.key < ?" + asc;
    case kSeekLast: return pick + "e.key >= ? AND CAST(? AS bigint) IS NOT NULL AND e.key < ?" + desc;
    case kSeekAfter: return pick + "(e.key, e.recno) > (?, ?) AND e.key < ?" + asc;
    case kSeekBefore: return pick + "(e.key, e.recno) < (?, ?) AND e.key >= ?" + desc;
    case kSeekAfterChecked: return pick + "(e.key, e.recno) > (?, ?) AND e.key < ?" + anchor + asc;
    case kSeekBeforeChecked: return pick + "(e.key, e.recno) < (?, ?) AND e.key >= ?" + anchor + desc;
    case kLockShared: return "SELECT pg_try_advisory_lock_shared(?, ?)";
    case kLockExclusive: return "SELECT pg_try_advisory_lock(?, ?)";
    case kUnlockShared: return "SELECT pg_advisory_unlock_shared(?, ?)";
    case kUnlockExclusive: return "SELECT pg_advisory_unlock(?, ?)";
    case kWriters: return "SELECT pg_advisory_xact_lock(?)";
    case kInsertAt:
      return "WITH i AS (INSERT INTO " + d + " (recno, rec) VALUES (?, ?) RETURNING recno)"
             " SELECT setval(pg_get_serial_sequence('" + d + "', 'recno'), (SELECT recno FROM i))";
    case kReadOnly: return "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY";
    /* Parameters: data file, record number (the lock's two keys), the packed identity. */
    case kLockHolder:
      return "WITH k AS (SELECT CAST(? AS integer) AS f, CAST(? AS integer) AS r,"
             " CAST(? AS bytea) AS who),"
             " l AS (SELECT k.*, pg_try_advisory_lock(k.f, k.r) AS got FROM k),"
             " h AS (INSERT INTO kdb_lock_holders (file, recno, pid, since, holder)"
             " SELECT f, r, pg_backend_pid(), now(), who FROM l WHERE got"
             " ON CONFLICT (file, recno) DO UPDATE SET pid = EXCLUDED.pid,"
             " since = EXCLUDED.since, holder = EXCLUDED.holder)"
             " SELECT got FROM l";
    case kFindHolder:
      return "SELECT CAST(floor(extract(epoch FROM h.since)) AS bigint), h.holder"
             " FROM kdb_lock_holders h WHERE h.file = ? AND h.recno = ? AND EXISTS (SELECT 1"
             " FROM pg_locks l WHERE " + std::string(kHeldLock) + " AND l.pid = h.pid"
             " AND l.classid = CAST(h.file AS oid) AND l.objid = CAST(h.recno AS oid))";
    case kListHolders:
      return "SELECT CAST(l.classid AS bigint), CAST(l.objid AS bigint),"
             " CAST(floor(extract(epoch FROM h.since)) AS bigint), h.holder FROM pg_locks l"
             " LEFT JOIN kdb_lock_holders h ON h.pid = l.pid AND CAST(h.file AS oid) = l.classid"
             " AND CAST(h.recno AS oid) = l.objid WHERE " + std::string(kHeldLock) +
             " AND l.objid <> 4294967295 ORDER BY 1, 2";
  }
  return "";
}

bool Checked(SeekKind k) { return k == SeekKind::AfterChecked || k == SeekKind::BeforeChecked; }
bool Forward(SeekKind k) {
  return k == SeekKind::First || k == SeekKind::After || k == SeekKind::AfterChecked;
}

class ServerStore;

/* A walk through an index in batches; kept by the store for reuse once released. */
class ServerCursor final : public Cursor {
 public:
  explicit ServerCursor(ServerStore* store) : store_(store) {}
  void Start(const FileDef& file, const IndexDef& index, SeekKind kind, const uint8_t* a,
             int aLength, int64_t recno, const uint8_t* b, int bLength);
  int Next(Found* out) override;
  void Release() override;

 private:
  int Fill();
  ServerStore* store_;
  const FileDef* file_ = nullptr;
  const IndexDef* index_ = nullptr;
  SeekKind kind_ = SeekKind::First;
  Bytes a_, b_;
  int64_t recno_ = 0;
  bool first_ = true, ended_ = false;
  std::vector<Found> rows_;
  std::vector<Bytes> keys_;
  size_t at_ = 0;
};

class ServerStore final : public Store, public RecordLocks {
 public:
  ServerStore() = default;
  ~ServerStore() override {
    for (ServerCursor* c : idle_) delete c;
  }
  int Open(const std::string& connection) { return c_.Connect(connection); }

  int Begin() override {
    if (int e = c_.Autocommit(false)) return e;
    OdbcStatement* st;
    int e = Get(kWriters, 0, 0, &st);
    int64_t key = kWritersLock;
    if (!e) {
      st->BindInt64(1, &key);
      e = st->Execute();
      st->Close();
    }
    if (e) Rollback();
    return e;
  }
  int Commit() override {
    int e = c_.End(true);
    if (e) c_.End(false);
    c_.Autocommit(true);
    return e;
  }
  void Rollback() override {
    c_.End(false);
    c_.Autocommit(true);
  }
  void AfterCommit() override {}
  int BeginRead() override {
    if (int e = c_.Autocommit(false)) return e;
    OdbcStatement* st;
    int e = Get(kReadOnly, 0, 0, &st);
    if (!e) e = st->Execute();
    if (e) Rollback();
    return e;
  }
  void EndRead() override { Rollback(); }
  bool ReadOnly() override { return false; }

  int Read(const FileDef& f, int64_t recno, Bytes* record) override {
    OdbcStatement* st;
    if (int e = Get(kRead, f.number, 0, &st)) return e;
    st->BindInt64(1, &recno);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetBytes(1, record);
    st->Close();
    return e;
  }

  int Step(const FileDef& f, bool next, int64_t from, Found* out) override {
    OdbcStatement* st;
    if (int e = Get(next ? kStepNext : kStepPrev, f.number, 0, &st)) return e;
    st->BindInt64(1, &from);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetInt64(1, &out->recno);
    if (!e) e = st->GetBytes(2, &out->record);
    st->Close();
    return e;
  }

  int Insert(const FileDef& f, const uint8_t* record, int length, int64_t* recno) override {
    OdbcStatement* st;
    if (int e = Get(kInsert, f.number, 0, &st)) return e;
    st->BindBytes(1, record, length);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetInt64(1, recno);
    st->Close();
    return e == KDB_ERR_NOT_FOUND ? KDB_ERR_IO : e;
  }

  int InsertAt(const FileDef& f, int64_t recno, const uint8_t* record, int length) override {
    OdbcStatement* st;
    if (int e = Get(kInsertAt, f.number, 0, &st)) return e;
    st->BindInt64(1, &recno);
    st->BindBytes(2, record, length);
    int e = st->Execute();
    st->Close();
    return e;
  }

  int LastNumber(const FileDef& f, int64_t* last) override {
    std::string d = "d" + std::to_string(f.number);
    OdbcStatement st;
    int e = st.Prepare(&c_, "SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM " + d +
                                "_recno_seq");
    if (!e) e = st.Execute();
    if (!e) e = st.Fetch();
    if (!e) e = st.GetInt64(1, last);
    return e;
  }
  int ReserveNumbers(const FileDef& f, int64_t last) override {
    if (last < 1) return 0;
    std::string d = "d" + std::to_string(f.number);
    return c_.Exec("SELECT setval(pg_get_serial_sequence('" + d + "', 'recno'), GREATEST(" +
                   std::to_string(last) + ", (SELECT CASE WHEN is_called THEN last_value ELSE 0"
                   " END FROM " + d + "_recno_seq)))");
  }

  int Update(const FileDef& f, int64_t recno, const uint8_t* record, int length) override {
    OdbcStatement* st;
    if (int e = Get(kUpdate, f.number, 0, &st)) return e;
    st->BindBytes(1, record, length);
    st->BindInt64(2, &recno);
    int e = st->Execute();
    int64_t n = e ? 0 : st->Changed();
    st->Close();
    return e ? e : n ? 0 : KDB_ERR_NOT_FOUND;
  }

  int Remove(const FileDef& f, int64_t recno) override {
    OdbcStatement* st;
    if (int e = Get(kRemove, f.number, 0, &st)) return e;
    st->BindInt64(1, &recno);
    int e = st->Execute();
    int64_t n = e ? 0 : st->Changed();
    st->Close();
    return e ? e : n ? 0 : KDB_ERR_NOT_FOUND;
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

  /* One statement of a seek or a cursor's batch: its rows into `rows` (and their keys). */
  int Query(uint32_t op, const FileDef& f, const IndexDef& x, SeekKind kind, const uint8_t* a,
            int aLength, int64_t recno, const uint8_t* b, int bLength, std::vector<Found>* rows,
            std::vector<Bytes>* keys) {
    OdbcStatement* st;
    if (int e = Get(op, f.number, x.number, &st)) return e;
    st->BindBytes(1, a, aLength);
    st->BindInt64(2, &recno);
    st->BindBytes(3, b, bLength);
    if (Checked(kind)) {
      st->BindBytes(4, a, aLength);
      st->BindInt64(5, &recno);
    }
    int e = st->Execute();
    size_t n = 0;
    while (!e && !(e = st->Fetch())) {
      if (rows->size() <= n) rows->emplace_back();
      if (keys && keys->size() <= n) keys->emplace_back();
      Found& row = (*rows)[n];
      bool missing = false;
      e = st->GetInt64(1, &row.recno);
      if (!e) e = st->GetBytes(2, &row.record, &missing);
      if (!e && keys) e = st->GetBytes(3, &(*keys)[n]);
      if (!e && missing) e = KDB_ERR_DAMAGED;
      ++n;
    }
    st->Close();
    rows->resize(n);
    if (keys) keys->resize(n);
    return e == KDB_ERR_NOT_FOUND ? 0 : e;
  }

  int Seek(const FileDef& f, const IndexDef& x, SeekKind kind, const uint8_t* a, int aLength,
           int64_t recno, const uint8_t* b, int bLength, Found* out) override {
    if (int e = Query(kSeekFirst + uint32_t(kind), f, x, kind, a, aLength, recno, b, bLength,
                      &seekRows_, nullptr))
      return e;
    if (!seekRows_.empty()) {
      std::swap(*out, seekRows_[0]);
      return 0;
    }
    if (Checked(kind)) {
      bool has = false;
      if (int e = HasEntry(x, a, recno, &has)) return e;
      if (!has) return KDB_ERR_RESTART_SET;
    }
    return KDB_ERR_NOT_FOUND;
  }

  int OpenCursor(const FileDef& f, const IndexDef& x, SeekKind kind, const uint8_t* a,
                 int aLength, int64_t recno, const uint8_t* b, int bLength,
                 CursorHandle* out) override {
    ServerCursor* c;
    if (!idle_.empty()) {
      c = idle_.back();
      idle_.pop_back();
    } else {
      c = new ServerCursor(this);
    }
    c->Start(f, x, kind, a, aLength, recno, b, bLength);
    out->reset(c);
    return 0;
  }

  void Park(ServerCursor* c) {
    try {
      idle_.push_back(c);
    } catch (...) {
      delete c;
    }
  }

  int CountRecords(const FileDef& f, int64_t* count) override {
    return Count(kCountRecords, f.number, 0, count);
  }
  int CountEntries(const IndexDef& x, int64_t* count) override {
    return Count(kCountEntries, 0, x.number, count);
  }
  /* The server keeps its own storage consistent; the engine's check counts records and
  ** entries. */
  int CheckIntegrity(ReportLine, void*, long*) override { return 0; }

  RecordLocks* ServerLocks() override { return this; }

  bool TryLock(uint64_t offset, bool exclusive) override {
    bool taken = false;
    int e = -1; /* not taken yet */
    if (KDB_LOCK_HOLDERS && holders_ && exclusive && IsRecordLock(offset)) {
      e = HolderLock(offset, &taken);
      if (e) holders_ = false; /* no holder table: plain locks from now on */
    }
    if (e && LockCall(exclusive ? kLockExclusive : kLockShared, offset, &taken)) return false;
    if (!taken) return false;
    try {
      held_[offset] = exclusive;
    } catch (...) {
      Unlock(offset, exclusive);
      return false;
    }
    return true;
  }
  void Unlock(uint64_t offset) override {
    auto it = held_.find(offset);
    if (it == held_.end()) return;
    bool exclusive = it->second;
    held_.erase(it);
    Unlock(offset, exclusive);
  }

  bool FindHolder(uint64_t offset, LockHolder* out) override {
    OdbcStatement* st;
    if (Get(kFindHolder, 0, 0, &st)) return false;
    int32_t file = int32_t(offset >> 32), recno = int32_t(uint32_t(offset));
    st->BindInt32(1, &file);
    st->BindInt32(2, &recno);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    Bytes who;
    if (!e) e = st->GetInt64(1, &out->since);
    if (!e) e = st->GetBytes(2, &who);
    st->Close();
    if (e) return false;
    out->offset = offset;
    out->who = UnpackIdentity(who.data(), who.size());
    return true;
  }

  int ListHolders(std::vector<LockHolder>* out) override {
    out->clear();
    OdbcStatement* st;
    if (int e = Get(kListHolders, 0, 0, &st)) return e;
    int e = st->Execute();
    while (!e && !(e = st->Fetch())) {
      int64_t file = 0, recno = 0;
      Bytes who;
      LockHolder h;
      e = st->GetInt64(1, &file);
      if (!e) e = st->GetInt64(2, &recno);
      if (!e) e = st->GetInt64(3, &h.since);
      if (!e) e = st->GetBytes(4, &who);
      h.offset = RecordLockOffset(int(file), recno);
      h.who = UnpackIdentity(who.data(), who.size());
      if (!e) out->push_back(std::move(h));
    }
    st->Close();
    return e == KDB_ERR_NOT_FOUND ? 0 : e;
  }

 private:
  void Unlock(uint64_t offset, bool exclusive) {
    bool done = false;
    LockCall(exclusive ? kUnlockExclusive : kUnlockShared, offset, &done);
  }
  /* A record's exclusive lock with its holder's row; an error when the statement cannot run
  ** (a database without the holder table), which takes no lock. */
  int HolderLock(uint64_t offset, bool* taken) {
    const unsigned version = IdentityVersion();
    if (version != whoVersion_) {
      who_ = PackIdentity(CurrentIdentity());
      whoVersion_ = version;
    }
    OdbcStatement* st;
    if (int e = Get(kLockHolder, 0, 0, &st)) return e;
    int32_t file = int32_t(offset >> 32), recno = int32_t(uint32_t(offset));
    st->BindInt32(1, &file);
    st->BindInt32(2, &recno);
    st->BindBytes(3, reinterpret_cast<const uint8_t*>(who_.data()), int(who_.size()));
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetBool(1, taken);
    st->Close();
    return e;
  }
  /* An advisory-lock function on (data file, record number) of a lock offset (lock_file.h). */
  int LockCall(Op op, uint64_t offset, bool* result) {
    OdbcStatement* st;
    if (int e = Get(op, 0, 0, &st)) return e;
    int32_t file = int32_t(offset >> 32), recno = int32_t(uint32_t(offset));
    st->BindInt32(1, &file);
    st->BindInt32(2, &recno);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetBool(1, result);
    st->Close();
    return e;
  }

  int Get(uint32_t op, int file, int index, OdbcStatement** st) {
    uint64_t k = (uint64_t(op) << 32) | (uint64_t(file & 0xFFFF) << 16) | uint64_t(index & 0xFFFF);
    auto it = cache_.find(k);
    if (it != cache_.end()) {
      *st = it->second.get();
      return 0;
    }
    auto s = std::make_unique<OdbcStatement>();
    if (int e = s->Prepare(&c_, Sql(op, file, index))) return e;
    *st = s.get();
    cache_.emplace(k, std::move(s));
    return 0;
  }

  int KeyStatement(Op op, const IndexDef& x, const uint8_t* key, int64_t recno, bool* row) {
    OdbcStatement* st;
    if (int e = Get(op, 0, x.number, &st)) return e;
    st->BindBytes(1, key, KeyLength(x));
    st->BindInt64(2, &recno);
    int e = st->Execute();
    if (!e && row) {
      e = st->Fetch();
      *row = e == 0;
      if (e == KDB_ERR_NOT_FOUND) e = 0;
    }
    st->Close();
    return e;
  }

  int Count(Op op, int file, int index, int64_t* count) {
    OdbcStatement* st;
    if (int e = Get(op, file, index, &st)) return e;
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetInt64(1, count);
    st->Close();
    return e;
  }

  OdbcConnection c_;
  std::unordered_map<uint64_t, std::unique_ptr<OdbcStatement>> cache_;
  std::unordered_map<uint64_t, bool> held_; /* lock offset -> exclusive */
  bool holders_ = true;                     /* record locks write their holder's row */
  std::string who_;                         /* this process's identity, packed */
  unsigned whoVersion_ = 0;                 /* the identity version who_ was packed at */
  std::vector<ServerCursor*> idle_;
  std::vector<Found> seekRows_;

  friend class ServerCursor;
};

void ServerCursor::Start(const FileDef& file, const IndexDef& index, SeekKind kind,
                         const uint8_t* a, int aLength, int64_t recno, const uint8_t* b,
                         int bLength) {
  file_ = &file;
  index_ = &index;
  kind_ = kind;
  a_.assign(a, a + aLength);
  b_.assign(b, b + bLength);
  recno_ = recno;
  first_ = true;
  ended_ = false;
  rows_.clear();
  keys_.clear();
  at_ = 0;
}

int ServerCursor::Fill() {
  at_ = 0;
  if (first_) {
    first_ = false;
    int e = store_->Query(kCursor + uint32_t(kind_), *file_, *index_, kind_, a_.data(),
                          int(a_.size()), recno_, b_.data(), int(b_.size()), &rows_, &keys_);
    if (e) return e;
    if (rows_.empty() && Checked(kind_)) {
      bool has = false;
      if (int e2 = store_->HasEntry(*index_, a_.data(), recno_, &has)) return e2;
      if (!has) return KDB_ERR_RESTART_SET;
    }
  } else {
    /* On from the last entry, in the same direction, within the same bound. */
    bool forward = Forward(kind_);
    SeekKind on = forward ? SeekKind::After : SeekKind::Before;
    const Bytes& bound = kind_ == SeekKind::Last ? a_ : b_;
    Bytes anchor = keys_.back();
    int64_t recno = rows_.back().recno;
    int e = store_->Query(kCursor + uint32_t(on), *file_, *index_, on, anchor.data(),
                          int(anchor.size()), recno, bound.data(), int(bound.size()), &rows_,
                          &keys_);
    if (e) return e;
  }
  if (rows_.size() < size_t(kBatch)) ended_ = true;
  return 0;
}

int ServerCursor::Next(Found* out) {
  if (at_ >= rows_.size()) {
    if (!first_ && ended_) return KDB_ERR_NOT_FOUND;
    if (int e = Fill()) return e;
    if (rows_.empty()) {
      ended_ = true;
      return KDB_ERR_NOT_FOUND;
    }
  }
  Found& row = rows_[at_++];
  out->recno = row.recno;
  out->record = row.record;
  return 0;
}

void ServerCursor::Release() { store_->Park(this); }

}  // namespace

int OpenServerStore(const std::string& connection, std::unique_ptr<Store>* store) {
  auto s = std::make_unique<ServerStore>();
  if (int e = s->Open(connection)) return e;
  store->reset(s.release());
  return 0;
}

}  // namespace kdb
