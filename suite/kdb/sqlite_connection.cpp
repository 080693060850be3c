/* sqlite_connection.cpp - see sqlite_connection.h. */
#include "sqlite_connection.h"
#include "storage.h"

#include <windows.h>

#include "fault_hooks.h"
#include "kdb.h"

namespace kdb {

int FormatVerdict(int64_t version) {
  if (version >= 1 && version <= kFormatVersion) return 0;
  if (version > kFormatVersion && version <= kFormatVersion + kFormatsAhead) return KDB_ERR_NEWER;
  return KDB_ERR_DAMAGED;
}

namespace {

/* The busy handler of SetBusyWait: `wait` is the longest wait in ms. */
int WaitAMillisecond(void* wait, int count) {
  static thread_local DWORD started = 0;
  if (count == 0) started = GetTickCount();
  if (GetTickCount() - started >= DWORD(reinterpret_cast<intptr_t>(wait))) return 0;
  Sleep(1);
  return 1;
}

}  // namespace

void SetBusyWait(sqlite3* db, int ms) {
  sqlite3_busy_handler(db, &WaitAMillisecond, reinterpret_cast<void*>(intptr_t(ms)));
}

int MapError(int rc) {
  if (rc == SQLITE_IOERR_DATA) return KDB_ERR_DAMAGED; /* a page that fails its checksum */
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

int OpenConnection(const std::string& path, bool create, sqlite3** out) {
  *out = nullptr;
  DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  /* No mutex of SQLite's own: the engine's lock already lets one thread at a time use it. */
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX |
              (create ? SQLITE_OPEN_CREATE : 0);
  sqlite3* db = nullptr;
#if defined(KDB_CHECKS)
  InstallFaultVfs();
#endif
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    return MapError(rc);
  }
  SetBusyWait(db, kBusyMs);
  /* Extended codes: a page failing its checksum (IOERR_DATA) is damage, not an I/O error. */
  sqlite3_extended_result_codes(db, 1);
  /* A 16 MB page cache (SQLite's default is 2 MB): a practice's busy pages stay in memory, so
  ** a lookup rarely reads and verifies a page from the file. Memory is taken as pages are read. */
  sqlite3_exec(db, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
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


int CheckMarks(sqlite3* db) {
  int app = 0, version = 0;
  if (int e = IntPragma(db, "PRAGMA application_id", &app)) return e;
  if (int e = IntPragma(db, "PRAGMA user_version", &version)) return e;
  if (app != kApplicationId) return KDB_ERR_DAMAGED;
  return FormatVerdict(version);
}


int WriteMarks(sqlite3* db) {
  int e = Exec(db, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
  if (!e) e = Exec(db, ("PRAGMA user_version = " + std::to_string(kFormatVersion)).c_str());
  return e;
}

}  // namespace kdb
