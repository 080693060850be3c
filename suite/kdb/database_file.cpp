/*
** database_file.cpp - creating a practice database file and loading its stored dictionary:
** tables kdb_files, kdb_indexes and kdb_segments hold the dictionary, kdb_commit the count of
** commits (commit_mirror.h), PRAGMA application_id marks a practice database and PRAGMA
** user_version its format. Every page keeps a checksum in its last 8 bytes (SQLite's checksum
** VFS: the reserved bytes of a new database are set to 8); a file made without them works as
** before, unchecked.
*/
#include <windows.h>

#include <set>

#include "commit_mirror.h"
#include "file_store.h"
#include "kdb.h"
#include "sqlite_connection.h"
#include "storage.h"

namespace kdb {
namespace {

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

int LoadSqliteDictionary(const std::string& path, std::vector<FileDef>* files,
                         MirrorFinding* mirror) {
  files->clear();
  if (mirror) *mirror = MirrorFinding{};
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
      /* Names live as long as the process, each kept once however often a dictionary is
      ** loaded (a set's elements never move). */
      static std::set<std::string> names;
      auto keep = [&](const unsigned char* t) {
        return names.insert(t ? reinterpret_cast<const char*>(t) : "").first->c_str();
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
  if (!e && mirror) e = CompareWithMirror(path, db, mirror);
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
  /* Room for the checksum VFS's 8 bytes in every page, set before the first page is written.
  ** The pages are written into the file itself, then the log is switched on. */
  int reserve = kChecksumBytes;
  int e = MapError(sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve));
  if (!e) e = Exec(db, "PRAGMA synchronous = FULL");
  if (!e) e = Exec(db, "BEGIN IMMEDIATE");
  if (!e) e = Exec(db, kSchema);
  if (!e) e = Exec(db, kCommitTableSql);
  if (!e) e = Exec(db, kHistoryTableSql);
  if (!e) e = Exec(db, kAccessTableSql);
  if (!e) e = InsertDictionary(db, files);
  if (!e) e = WriteMarks(db);
  if (!e) e = Exec(db, "COMMIT");
  /* The checksum VFS learns the reserved bytes from the first page: a page written before it
  ** (a large transaction spills pages early) would have none. VACUUM writes them all anew,
  ** read without verifying them. */
  if (!e) e = Exec(db, "PRAGMA checksum_verification = OFF");
  if (!e) e = Exec(db, "VACUUM");
  if (!e) e = Exec(db, "PRAGMA checksum_verification = ON");
  if (!e) e = Exec(db, "PRAGMA journal_mode = WAL");
  sqlite3_close(db);
  /* A mirror left by an earlier database of the folder belongs to none. */
  if (!e) DeleteFileW(Wide(MirrorPath(path)).c_str());
  if (!e)
    for (bool access : {false, true}) DeleteFileW(Wide(HeadMirrorPath(path, access)).c_str());
  if (e) {
    /* Leave no half-made database behind: a later create would refuse it. */
    for (const char* tail : {"", "-journal", "-wal", "-shm"}) DeleteFileW(Wide(path + tail).c_str());
  }
  return e;
}

}  // namespace kdb
