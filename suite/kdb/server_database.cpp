/*
** server_database.cpp - making the tables of a practice database on a PostgreSQL server and
** loading its stored dictionary: tables kdb_files, kdb_indexes and kdb_segments as in the
** database file, kdb_marks (application id, format) in place of SQLite's pragmas, and the
** holders of record locks (kdb_lock_holders) and of editing holds (kdb_edit_holds).
*/
#include <memory>

#include "kdb.h"
#include "odbc_connection.h"
#include "server_files.h"
#include "server_store.h"
#include "storage.h"

namespace kdb {
namespace {

/* Who holds each record lock (storage_server.cpp): unlogged, so a row costs no durable write;
** a row counts only while pg_locks shows its connection (pid) holding that record's lock. */
constexpr const char* kLockHoldersTable =
    "CREATE UNLOGGED TABLE IF NOT EXISTS kdb_lock_holders (file integer NOT NULL,"
    " recno integer NOT NULL, pid integer NOT NULL, since timestamptz NOT NULL,"
    " holder bytea NOT NULL, PRIMARY KEY (file, recno))";

/* Who holds each editing hold (storage_server.cpp): unlogged like the lock holders; a row
** counts only while pg_locks shows its connection holding the hold's advisory lock, and goes
** when the hold is released. */
constexpr const char* kEditHoldsTable =
    "CREATE UNLOGGED TABLE IF NOT EXISTS kdb_edit_holds (file integer NOT NULL,"
    " key bytea NOT NULL, hold bigint NOT NULL, pid integer NOT NULL,"
    " since timestamptz NOT NULL, holder bytea NOT NULL, PRIMARY KEY (file, key))";

const char* const kSchema[] = {
    "CREATE TABLE kdb_marks (application_id integer NOT NULL, format integer NOT NULL)",
    "CREATE TABLE kdb_files (number integer PRIMARY KEY, name text NOT NULL,"
    " fixed_size integer NOT NULL, variable integer NOT NULL, text_offset integer NOT NULL,"
    " recno_offset integer NOT NULL)",
    "CREATE TABLE kdb_indexes (number integer PRIMARY KEY, file integer NOT NULL,"
    " name text NOT NULL, is_unique integer NOT NULL)",
    "CREATE TABLE kdb_segments (idx integer NOT NULL, seq integer NOT NULL,"
    " \"offset\" integer NOT NULL, width integer NOT NULL, type integer NOT NULL,"
    " PRIMARY KEY (idx, seq))",
    kLockHoldersTable,
    kEditHoldsTable,
};

int CheckServerMarks(OdbcConnection& c) {
  OdbcStatement st;
  int e = st.Prepare(&c, "SELECT application_id, format FROM kdb_marks");
  if (!e) e = st.Execute();
  int64_t app = 0, format = 0;
  if (!e) e = st.Fetch();
  if (!e) e = st.GetInt64(1, &app);
  if (!e) e = st.GetInt64(2, &format);
  if (e) return e == KDB_ERR_IO ? e : KDB_ERR_DAMAGED;
  if (app != kApplicationId) return KDB_ERR_DAMAGED;
  return FormatVerdict(format);
}

}  // namespace

int CreateServerDatabase(const std::string& connection, const std::vector<FileDef>& files) {
  OdbcConnection c;
  if (int e = c.Connect(connection)) return e;
  {
    OdbcStatement any;
    int e = any.Prepare(&c, "SELECT 1 FROM pg_tables WHERE schemaname = current_schema()");
    if (!e) e = any.Execute();
    if (!e) e = any.Fetch();
    if (!e) return KDB_ERR_EXISTS;
    if (e != KDB_ERR_NOT_FOUND) return e;
  }
  if (int e = c.Autocommit(false)) return e;
  int e = 0;
  for (const char* sql : kSchema)
    if (!e) e = c.Exec(sql);
  OdbcStatement marks;
  int32_t app = kApplicationId, format = kFormatVersion;
  if (!e) e = marks.Prepare(&c, "INSERT INTO kdb_marks VALUES (?, ?)");
  if (!e) {
    marks.BindInt32(1, &app);
    marks.BindInt32(2, &format);
    e = marks.Execute();
  }
  if (!e) e = AddServerFiles(c, files);
  if (!e) e = c.End(true);
  if (e) c.End(false); /* nothing of a half-made database stays */
  c.Autocommit(true);
  return e;
}

int LoadServerDictionary(const std::string& connection, std::vector<FileDef>* files) {
  files->clear();
  OdbcConnection c;
  if (int e = c.Connect(connection)) return e;
  if (int e = CheckServerMarks(c)) return e;
  /* A database made before lock holders were kept gets their table; without it (no right to
  ** make it) locks are taken as before and their holders cannot be told. */
  c.Exec(kLockHoldersTable);
  c.Exec(kEditHoldsTable); /* the same for the holders of editing holds */
  OdbcStatement fs, xs, ss;
  int e = fs.Prepare(&c, "SELECT number, fixed_size, variable, text_offset, recno_offset,"
                         " convert_to(name, 'UTF8') FROM kdb_files ORDER BY number");
  if (!e) e = xs.Prepare(&c, "SELECT number, is_unique, convert_to(name, 'UTF8') FROM kdb_indexes"
                             " WHERE file = ? ORDER BY number");
  if (!e) e = ss.Prepare(&c, "SELECT \"offset\", width, type FROM kdb_segments WHERE idx = ?"
                             " ORDER BY seq");
  /* Names live as long as the process: the dictionary is loaded once per database. */
  static std::vector<std::unique_ptr<std::string>> names;
  auto keep = [&](const std::vector<uint8_t>& t) {
    names.emplace_back(new std::string(t.begin(), t.end()));
    return names.back()->c_str();
  };
  std::vector<int64_t> v(5);
  std::vector<uint8_t> text;
  std::vector<FileDef> read;
  if (!e) e = fs.Execute();
  while (!e && !(e = fs.Fetch())) {
    for (int i = 0; i < 5 && !e; ++i) e = fs.GetInt64(i + 1, &v[size_t(i)]);
    if (!e) e = fs.GetBytes(6, &text);
    if (e) break;
    read.push_back(FileDef{int(v[0]), keep(text), int(v[1]), v[2] != 0, int(v[3]), int(v[4]), {}});
  }
  fs.Close();
  if (e == KDB_ERR_NOT_FOUND) e = 0;
  for (FileDef& f : read) {
    int32_t number = f.number;
    if (!e) {
      xs.BindInt32(1, &number);
      e = xs.Execute();
    }
    std::vector<IndexDef> indexes;
    while (!e && !(e = xs.Fetch())) {
      int64_t n = 0, unique = 0;
      e = xs.GetInt64(1, &n);
      if (!e) e = xs.GetInt64(2, &unique);
      if (!e) e = xs.GetBytes(3, &text);
      if (!e) indexes.push_back(IndexDef{int(n), keep(text), unique != 0, {}});
    }
    xs.Close();
    if (e == KDB_ERR_NOT_FOUND) e = 0;
    for (IndexDef& x : indexes) {
      int32_t xn = x.number;
      if (!e) {
        ss.BindInt32(1, &xn);
        e = ss.Execute();
      }
      while (!e && !(e = ss.Fetch())) {
        int64_t o = 0, w = 0, t = 0;
        e = ss.GetInt64(1, &o);
        if (!e) e = ss.GetInt64(2, &w);
        if (!e) e = ss.GetInt64(3, &t);
        if (!e) x.segments.push_back({int(o), int(w), SegmentType(t)});
      }
      ss.Close();
      if (e == KDB_ERR_NOT_FOUND) e = 0;
    }
    f.indexes = std::move(indexes);
  }
  if (!e && (read.empty() || !ValidateDictionary(read).empty())) e = KDB_ERR_DAMAGED;
  if (!e) *files = std::move(read);
  return e;
}

}  // namespace kdb
