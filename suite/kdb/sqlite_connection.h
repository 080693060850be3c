/*
** sqlite_connection.h - what the SQLite store and the database-file code share: opening a
** connection to a practice database file, SQLite result codes as library error numbers, and
** the marks (application id, format version) that tell a practice database.
*/
#pragma once

#include <sqlite3.h>

#include <string>

namespace kdb {

constexpr int kBusyMs = 3000; /* longest wait for another writer */

/* Has the connection wait for a lock another connection holds at most `ms`, looking again
** every millisecond: SQLite's own wait sleeps longer and longer (up to 100 ms a time), so a
** writer would sleep on long after the lock it waits for was let go. */
void SetBusyWait(sqlite3* db, int ms);
/* SQLite's result code as the library's error number (0 for OK, ROW and DONE). */
int MapError(int rc);
/* Runs SQL without results; the library's error number. */
int Exec(sqlite3* db, const char* sql);
/* The integer result of a one-value statement (a PRAGMA). */
int IntPragma(sqlite3* db, const char* sql, int* value);
/* A UTF-8 path as the system's wide text. */
std::wstring Wide(const std::string& utf8);
bool FileExists(const std::string& utf8);
/* Opens a connection with the bounded busy wait and extended result codes (compare their low
** byte); a database file marked read-only is opened
** for reading only. `create` makes the file when it is missing. The connection has no mutex:
** only one thread at a time may use it. */
int OpenConnection(const std::string& path, bool create, sqlite3** out);
/* Checks the marks of a practice database: 0 ours, 90 foreign or damaged, 91 newer. */
int CheckMarks(sqlite3* db);
/* Writes the marks into a new database. */
int WriteMarks(sqlite3* db);
/* Makes the history table (storage.h, Version) when it is missing: at create, and at every
** open for a database made before it existed. */
extern const char* const kHistoryTableSql;
/* The access log's table (storage_sqlite.cpp), made with the database and at open. */
extern const char* const kAccessTableSql;

}  // namespace kdb
