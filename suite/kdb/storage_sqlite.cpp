/*
** storage_sqlite.cpp - the Store of storage.h on SQLite, and the creation and verification of
** a practice database file.
**
** Schema: table d<N> (recno INTEGER PRIMARY KEY AUTOINCREMENT, rec BLOB) per data file, so record
** numbers are never reused; table x<N> (key BLOB, recno INTEGER, PRIMARY KEY (key, recno))
** WITHOUT ROWID per index, ordered by key image and then record number (insertion order for
** equal keys); kdb_files, kdb_indexes and kdb_segments hold the dictionary. PRAGMA application_id
** marks a practice database, PRAGMA user_version its format. WAL journal, synchronous FULL, a
** bounded busy wait. Statements are prepared once per connection and reused.
*/
#include <windows.h>

#include <sqlite3.h>

#include <cstring>
#include <unordered_map>

#include "kdb.h"
#include "storage.h"

namespace kdb {
namespace {

constexpr int kApplicationId = 0x504C5244; /* marks a practice database */
constexpr int kFormatVersion = 1;
constexpr int kBusyMs = 3000;             /* longest wait for another writer */

int MapError(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return 0;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return KDB_ERR_BUSY;
    case SQLITE_NOMEM:
    case SQLITE_FULL: return KDB_ERR_MEMORY;
    case SQLITE_READONLY: return KDB_ERR_READ_ONLY;
    case SQLITE_CONSTRAINT: return KDB_ERR_DUPLICATE;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: return KDB_ERR_IO;
    default: return KDB_ERR_DAMAGED; /* CORRUPT, NOTADB, SCHEMA, ERROR (a table missing) */
  }
}

int Exec(sqlite3* db, const char* sql) { return MapError(sqlite3_exec(db, sql, nullptr, nullptr, nullptr)); }

int IntPragma(sqlite3* db, const char* sql, int* value) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    *value = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    if (rc == SQLITE_ROW) rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return MapError(rc);
}

std::wstring Wide(const std::string& utf8);

/* Opens a connection; a database file marked read-only is opened for reading only. */
int OpenConnection(const std::string& path, bool create, sqlite3** out) {
  *out = nullptr;
  DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX |
              (create ? SQLITE_OPEN_CREATE : 0);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    return MapError(rc);
  }
  sqlite3_busy_timeout(db, kBusyMs);
  sqlite3_extended_result_codes(db, 0);
  *out = db;
  return 0;
}

std::wstring Wide(const std::string& utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring w(size_t(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &w[0], n);
  return w;
}

bool FileExists(const std::string& utf8) {
  DWORD a = GetFileAttributesW(Wide(utf8).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

/* Operations of the statement cache, per data file or index. */
enum Op : uint32_t {
  kRead, kStepNext, kStepPrev, kInsert, kUpdate, kRemove, kCountRecords,
  kAddKey, kRemoveKey, kKeyTaken, kHasEntry, kCountEntries,
  kSeekFirst, kSeekLast, kSeekAfter, kSeekBefore, kSeekAfterChecked, kSeekBeforeChecked
};

/* Cursor statements: the seek statements without their LIMIT, kCursor + SeekKind. */
constexpr uint32_t kCursor = 32;

std::string Sql(Op op, int file, int index);

std::string CursorSql(uint32_t op, int file, int index) {
  std::string sql = Sql(Op(kSeekFirst + (op - kCursor)), file, index);
  return sql.substr(0, sql.size() - std::string(" LIMIT 1").size());
}

std::string Sql(Op op, int file, int index) {
  std::string d = "d" + std::to_string(file), x = "x" + std::to_string(index);
  std::string rec = "(SELECT rec FROM " + d + " WHERE recno = e.recno)";
  std::string pick = "SELECT e.key, e.recno, " + rec + " FROM " + x + " AS e WHERE ";
  std::string asc = " ORDER BY e.key, e.recno LIMIT 1";
  std::string desc = " ORDER BY e.key DESC, e.recno DESC LIMIT 1";
  std::string anchor = " AND EXISTS (SELECT 1 FROM " + x + " WHERE key = ?1 AND recno = ?2)";
  switch (op) {
    case kRead: return "SELECT rec FROM " + d + " WHERE recno = ?1";
    case kStepNext: return "SELECT recno, rec FROM " + d + " WHERE recno > ?1 ORDER BY recno LIMIT 1";
    case kStepPrev: return "SELECT recno, rec FROM " + d + " WHERE recno < ?1 ORDER BY recno DESC LIMIT 1";
    case kInsert: return "INSERT INTO " + d + " (rec) VALUES (?1)";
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
  }
  return "";
}

/* Resets a statement when it goes out of scope, so no read transaction stays open. */
struct Reset {
  sqlite3_stmt* st;
  ~Reset() {
    if (st) {
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
    }
  }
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

class SqliteStore;

class SqliteCursor final : public Cursor {
 public:
  SqliteCursor(SqliteStore* store, uint64_t key, sqlite3_stmt* st, const IndexDef* index,
               bool checked, const uint8_t* anchor, int length, int64_t recno)
      : store_(store), key_(key), st_(st), index_(index), checked_(checked),
        anchor_(anchor, anchor + length), recno_(recno) {}
  ~SqliteCursor() override;
  int Next(Found* out) override;

 private:
  SqliteStore* store_;
  uint64_t key_;
  sqlite3_stmt* st_;
  const IndexDef* index_;
  bool checked_;
  Bytes anchor_;
  int64_t recno_;
  bool first_ = true, done_ = false;
};

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(sqlite3* db) : db_(db) {}
  ~SqliteStore() override {
    for (auto& [k, st] : cache_) sqlite3_finalize(st);
    for (auto& [k, list] : idle_)
      for (sqlite3_stmt* st : list) sqlite3_finalize(st);
    sqlite3_close(db_);
  }

  int Begin() override { return Exec(db_, "BEGIN IMMEDIATE"); }
  int Commit() override {
    int rc = Exec(db_, "COMMIT");
    if (rc) Rollback();
    return rc;
  }
  void Rollback() override {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  int BeginRead() override { return Exec(db_, "BEGIN DEFERRED"); }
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
      out->key.clear();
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
    if (rc == SQLITE_ROW) {
      if (sqlite3_column_type(st, 2) != SQLITE_BLOB) return KDB_ERR_DAMAGED; /* entry, no record */
      CopyColumn(st, 0, &out->key);
      out->recno = sqlite3_column_int64(st, 1);
      CopyColumn(st, 2, &out->record);
      return 0;
    }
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
                 std::unique_ptr<Cursor>* out) override {
    uint32_t op = kCursor + uint32_t(kind);
    uint64_t k = (uint64_t(op) << 32) | (uint64_t(f.number & 0xFFFF) << 16) | uint64_t(x.number & 0xFFFF);
    sqlite3_stmt* st = nullptr;
    auto& idle = idle_[k];
    if (!idle.empty()) {
      st = idle.back();
      idle.pop_back();
    } else {
      std::string sql = CursorSql(op, f.number, x.number);
      int rc = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
      if (rc != SQLITE_OK) return MapError(rc);
    }
    static const uint8_t empty = 0;
    sqlite3_bind_blob(st, 1, aLength ? a : &empty, aLength, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, recno);
    sqlite3_bind_blob(st, 3, bLength ? b : &empty, bLength, SQLITE_TRANSIENT);
    bool checked = kind == SeekKind::AfterChecked || kind == SeekKind::BeforeChecked;
    out->reset(new SqliteCursor(this, k, st, &x, checked, a, aLength, recno));
    return 0;
  }

  void ReturnCursor(uint64_t key, sqlite3_stmt* st) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    idle_[key].push_back(st);
  }

  int CountRecords(const FileDef& f, int64_t* count) override {
    return Count(kCountRecords, f.number, 0, count);
  }
  int CountEntries(const IndexDef& x, int64_t* count) override {
    return Count(kCountEntries, 0, x.number, count);
  }

  int CheckIntegrity(ReportLine report, void* context, long* problems) override {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
      const char* line = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (line && std::strcmp(line, "ok") != 0) {
        ++*problems;
        std::string text = std::string("storage: ") + line;
        report(context, text.c_str());
      }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? 0 : MapError(rc);
  }

 private:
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

  sqlite3* db_;
  std::unordered_map<uint64_t, sqlite3_stmt*> cache_;
  std::unordered_map<uint64_t, std::vector<sqlite3_stmt*>> idle_; /* cursor statements */
};

SqliteCursor::~SqliteCursor() { store_->ReturnCursor(key_, st_); }

int SqliteCursor::Next(Found* out) {
  if (done_) return KDB_ERR_NOT_FOUND; /* a finished statement would start over if stepped */
  int rc = sqlite3_step(st_);
  bool first = first_;
  first_ = false;
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_type(st_, 2) != SQLITE_BLOB) return KDB_ERR_DAMAGED;
    CopyColumn(st_, 0, &out->key);
    out->recno = sqlite3_column_int64(st_, 1);
    CopyColumn(st_, 2, &out->record);
    return 0;
  }
  done_ = true;
  if (rc != SQLITE_DONE) return MapError(rc);
  sqlite3_reset(st_);
  if (first && checked_) {
    bool has = false;
    if (int e = store_->HasEntry(*index_, anchor_.data(), recno_, &has)) return e;
    if (!has) return KDB_ERR_RESTART_SET;
  }
  return KDB_ERR_NOT_FOUND;
}

/* Checks the marks of a practice database: 90 foreign, 91 newer. */
int CheckMarks(sqlite3* db) {
  int app = 0, version = 0;
  if (int e = IntPragma(db, "PRAGMA application_id", &app)) return e;
  if (int e = IntPragma(db, "PRAGMA user_version", &version)) return e;
  if (app != kApplicationId) return KDB_ERR_DAMAGED;
  if (version > kFormatVersion) return KDB_ERR_NEWER;
  if (version < 1) return KDB_ERR_DAMAGED;
  return 0;
}

const char* kSchema =
    "CREATE TABLE kdb_files (number INTEGER PRIMARY KEY, name TEXT NOT NULL,"
    " fixed_size INTEGER NOT NULL, variable INTEGER NOT NULL, text_offset INTEGER NOT NULL,"
    " recno_offset INTEGER NOT NULL);"
    "CREATE TABLE kdb_indexes (number INTEGER PRIMARY KEY, file INTEGER NOT NULL,"
    " name TEXT NOT NULL, is_unique INTEGER NOT NULL);"
    "CREATE TABLE kdb_segments (idx INTEGER NOT NULL, seq INTEGER NOT NULL,"
    " offset INTEGER NOT NULL, width INTEGER NOT NULL, type INTEGER NOT NULL,"
    " PRIMARY KEY (idx, seq));";

int Run(sqlite3* db, const std::string& sql) { return Exec(db, sql.c_str()); }

int InsertDictionary(sqlite3* db, const std::vector<FileDef>& files) {
  sqlite3_stmt *fs = nullptr, *xs = nullptr, *ss = nullptr;
  int rc = sqlite3_prepare_v2(db, "INSERT INTO kdb_files VALUES (?,?,?,?,?,?)", -1, &fs, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db, "INSERT INTO kdb_indexes VALUES (?,?,?,?)", -1, &xs, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db, "INSERT INTO kdb_segments VALUES (?,?,?,?,?)", -1, &ss, nullptr);
  for (const FileDef& f : files) {
    if (rc != SQLITE_OK) break;
    sqlite3_bind_int(fs, 1, f.number);
    sqlite3_bind_text(fs, 2, f.name, -1, SQLITE_STATIC);
    sqlite3_bind_int(fs, 3, f.fixedSize);
    sqlite3_bind_int(fs, 4, f.variable);
    sqlite3_bind_int(fs, 5, f.textOffset);
    sqlite3_bind_int(fs, 6, f.recnoOffset);
    rc = sqlite3_step(fs) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    sqlite3_reset(fs);
    std::string d = "d" + std::to_string(f.number);
    if (rc == SQLITE_OK &&
        Run(db, "CREATE TABLE " + d + " (recno INTEGER PRIMARY KEY AUTOINCREMENT, rec BLOB NOT NULL)"))
      rc = SQLITE_ERROR;
    for (const IndexDef& x : f.indexes) {
      if (rc != SQLITE_OK) break;
      sqlite3_bind_int(xs, 1, x.number);
      sqlite3_bind_int(xs, 2, f.number);
      sqlite3_bind_text(xs, 3, x.name, -1, SQLITE_STATIC);
      sqlite3_bind_int(xs, 4, x.unique);
      rc = sqlite3_step(xs) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
      sqlite3_reset(xs);
      for (size_t i = 0; rc == SQLITE_OK && i < x.segments.size(); ++i) {
        sqlite3_bind_int(ss, 1, x.number);
        sqlite3_bind_int(ss, 2, int(i));
        sqlite3_bind_int(ss, 3, x.segments[i].offset);
        sqlite3_bind_int(ss, 4, x.segments[i].width);
        sqlite3_bind_int(ss, 5, x.segments[i].type);
        rc = sqlite3_step(ss) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
        sqlite3_reset(ss);
      }
      std::string t = "x" + std::to_string(x.number);
      if (rc == SQLITE_OK &&
          Run(db, "CREATE TABLE " + t +
                      " (key BLOB NOT NULL, recno INTEGER NOT NULL, PRIMARY KEY (key, recno))"
                      " WITHOUT ROWID"))
        rc = SQLITE_ERROR;
    }
  }
  sqlite3_finalize(fs);
  sqlite3_finalize(xs);
  sqlite3_finalize(ss);
  return rc == SQLITE_OK ? 0 : KDB_ERR_IO;
}

}  // namespace

int OpenSqliteStore(const std::string& path, std::unique_ptr<Store>* store) {
  if (!FileExists(path)) return KDB_ERR_NOT_FOUND;
  sqlite3* db = nullptr;
  if (int e = OpenConnection(path, false, &db)) return e;
  int e = Exec(db, "PRAGMA synchronous = FULL");
  if (!e) e = CheckMarks(db);
  if (e) {
    sqlite3_close(db);
    return e;
  }
  store->reset(new SqliteStore(db));
  return 0;
}

int LoadSqliteDictionary(const std::string& path, std::vector<FileDef>* files) {
  files->clear();
  if (!FileExists(path)) return 2;
  sqlite3* db = nullptr;
  if (int e = OpenConnection(path, false, &db)) return e;
  int e = CheckMarks(db);
  sqlite3_stmt *fs = nullptr, *xs = nullptr, *ss = nullptr;
  if (!e) {
    int rc = sqlite3_prepare_v2(
        db, "SELECT number, name, fixed_size, variable, text_offset, recno_offset FROM kdb_files"
            " ORDER BY number", -1, &fs, nullptr);
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db, "SELECT number, name, is_unique FROM kdb_indexes WHERE file = ?"
                                  " ORDER BY number", -1, &xs, nullptr);
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db, "SELECT offset, width, type FROM kdb_segments WHERE idx = ?"
                                  " ORDER BY seq", -1, &ss, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(fs)) == SQLITE_ROW) {
      rc = SQLITE_OK;
      /* Names live as long as the process: the dictionary is loaded once per database. */
      static std::vector<std::unique_ptr<std::string>> names;
      auto keep = [&](const unsigned char* t) {
        names.emplace_back(new std::string(t ? reinterpret_cast<const char*>(t) : ""));
        return names.back()->c_str();
      };
      FileDef f{sqlite3_column_int(fs, 0), keep(sqlite3_column_text(fs, 1)),
                sqlite3_column_int(fs, 2), sqlite3_column_int(fs, 3) != 0,
                sqlite3_column_int(fs, 4), sqlite3_column_int(fs, 5), {}};
      sqlite3_bind_int(xs, 1, f.number);
      while (rc == SQLITE_OK && (rc = sqlite3_step(xs)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        IndexDef x{sqlite3_column_int(xs, 0), keep(sqlite3_column_text(xs, 1)),
                   sqlite3_column_int(xs, 2) != 0, {}};
        sqlite3_bind_int(ss, 1, x.number);
        while ((rc = sqlite3_step(ss)) == SQLITE_ROW)
          x.segments.push_back({sqlite3_column_int(ss, 0), sqlite3_column_int(ss, 1),
                                SegmentType(sqlite3_column_int(ss, 2))});
        sqlite3_reset(ss);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        f.indexes.push_back(std::move(x));
      }
      sqlite3_reset(xs);
      rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
      files->push_back(std::move(f));
    }
    e = rc == SQLITE_DONE ? 0 : MapError(rc);
    if (!e && (files->empty() || !ValidateDictionary(*files).empty())) e = KDB_ERR_DAMAGED;
  }
  sqlite3_finalize(fs);
  sqlite3_finalize(xs);
  sqlite3_finalize(ss);
  sqlite3_close(db);
  if (e) files->clear();
  return e;
}

int CreateSqliteDatabase(const std::string& path, const std::vector<FileDef>& files) {
  if (FileExists(path)) return KDB_ERR_EXISTS;
  sqlite3* db = nullptr;
  if (int e = OpenConnection(path, true, &db)) return e;
  int e = Exec(db, "PRAGMA journal_mode = WAL");
  if (!e) e = Exec(db, "PRAGMA synchronous = FULL");
  if (!e) e = Exec(db, "BEGIN IMMEDIATE");
  if (!e) e = Exec(db, kSchema);
  if (!e) e = InsertDictionary(db, files);
  if (!e) e = Run(db, "PRAGMA application_id = " + std::to_string(kApplicationId));
  if (!e) e = Run(db, "PRAGMA user_version = " + std::to_string(kFormatVersion));
  if (!e) e = Exec(db, "COMMIT");
  sqlite3_close(db);
  if (e) {
    /* Leave no half-made database behind: a later create would refuse it. */
    for (const char* tail : {"", "-wal", "-shm"}) DeleteFileW(Wide(path + tail).c_str());
  }
  return e;
}

}  // namespace kdb
