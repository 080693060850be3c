/* earlier_database.cpp - see earlier_database.h. A new file (reserved bytes 0, SQLite's
** default) gets the tables of the old one by SQL, then takes its name. */
#include "earlier_database.h"

#include <windows.h>

#include <sqlite3.h>

#include <vector>

namespace {

class Rebuild {
 public:
  explicit Rebuild(sqlite3* db) : db_(db) {}
  bool Exec(const std::string& sql) {
    if (!error_.empty()) return false;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      error_ = sql + ": " + sqlite3_errmsg(db_);
    return error_.empty();
  }
  /* The text columns of every row of `sql`, row after row. */
  std::vector<std::string> Rows(const std::string& sql, int columns) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (error_.empty() && sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      error_ = sql + ": " + sqlite3_errmsg(db_);
    while (st && sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < columns; ++c) {
        const unsigned char* text = sqlite3_column_text(st, c);
        out.push_back(text ? reinterpret_cast<const char*>(text) : "");
      }
    sqlite3_finalize(st);
    return out;
  }
  bool Attach(const std::string& path) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "ATTACH ?1 AS src", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, path.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) != SQLITE_DONE) error_ = std::string("ATTACH: ") + sqlite3_errmsg(db_);
    } else {
      error_ = std::string("ATTACH: ") + sqlite3_errmsg(db_);
    }
    sqlite3_finalize(st);
    return error_.empty();
  }
  const std::string& Error() const { return error_; }

 private:
  sqlite3* db_;
  std::string error_;
};

}  // namespace

std::string MakeAsEarlierVersion(const std::string& db) { return RemakeDatabase(db, 0); }

std::string RemakeDatabase(const std::string& db, int reservedBytes) {
  const std::string earlier = db + ".earlier";
  DeleteFileA(earlier.c_str());
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(earlier.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK) {
    sqlite3_close(raw);
    return "cannot make " + earlier;
  }
  int reserve = reservedBytes;
  sqlite3_file_control(raw, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
  Rebuild r(raw);
  r.Attach(db);
  const std::vector<std::string> app = r.Rows("PRAGMA src.application_id", 1);
  const std::vector<std::string> format = r.Rows("PRAGMA src.user_version", 1);
  const std::vector<std::string> tables = r.Rows(
      "SELECT name, sql FROM src.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
      " AND name <> 'kdb_commit'", 2);
  r.Exec("BEGIN");
  for (size_t i = 0; i + 1 < tables.size(); i += 2) {
    r.Exec(tables[i + 1]);
    r.Exec("INSERT INTO main." + tables[i] + " SELECT * FROM src." + tables[i]);
  }
  r.Exec("INSERT INTO main.sqlite_sequence SELECT * FROM src.sqlite_sequence");
  r.Exec("COMMIT");
  r.Exec("DETACH src");
  /* Pages written before the first page took its reserved bytes have no checksum yet: the
  ** checksum VFS knows a database's reserved bytes from its first page. */
  if (reservedBytes) {
    r.Exec("PRAGMA checksum_verification = OFF"); /* those pages cannot pass it yet */
    r.Exec("VACUUM");
    r.Exec("PRAGMA checksum_verification = ON");
  }
  if (app.size() == 1 && format.size() == 1) {
    r.Exec("PRAGMA application_id = " + app[0]);
    r.Exec("PRAGMA user_version = " + format[0]);
  }
  r.Exec("PRAGMA journal_mode = WAL");
  std::string error = r.Error();
  sqlite3_close(raw);
  if (error.empty() && (app.size() != 1 || format.size() != 1)) error = db + " has no marks";
  if (error.empty() && !MoveFileExA(earlier.c_str(), db.c_str(), MOVEFILE_REPLACE_EXISTING))
    error = "cannot replace " + db;
  DeleteFileA(earlier.c_str());
  DeleteFileA((db + "-wal").c_str());
  DeleteFileA((db + "-shm").c_str());
  return error;
}
