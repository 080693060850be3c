/*
** server_floor.h - what a server call is weighed against: the bare ODBC statement that does
** the least the call must do (a point read for a find, one autocommit INSERT for an add, ...),
** run over the connection that counts the library's statements (server_statements.h), so
** that the floor's statements are never counted as the library's.
*/
#pragma once

#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include <string>

#include "server_statements.h"

class ServerFloor {
 public:
  enum Kind {
    kPointRead,   /* SELECT of one patient record by record number */
    kRangeRead,   /* SELECT of 40 rows in one statement */
    kInsert,      /* an autocommit INSERT of a note-sized row */
    kUpdate,      /* an autocommit UPDATE of a patient-sized row */
    kDelete,      /* an autocommit DELETE of a row the INSERTs added */
    kAdvisoryPair /* pg_try_advisory_lock, then pg_advisory_unlock: two statements */
  };
  /* Connects to the server database `connection` (ODBC keywords), whose patients (d18) and
  ** notes (d44) have record numbers 1 to `rows` at least, and makes the floor's own table,
  ** bench_floor_rows, of `rows` rows. False when it cannot connect or make the table. */
  bool Open(const std::string& connection, int rows);
  /* Runs the floor statement(s) of `kind` for sample `i`. */
  void Run(Kind kind, int i);
  /* Statements the library's roles ran in this database so far; -1 when not counted. */
  long long LibraryStatements() { return counter_.Library(); }
  /* Statements this floor connection ran as counted by the server, beside its own count:
  ** the check that the server counts one statement per execution. -1 when not counted. */
  long long FloorStatementsCounted();
  long long FloorStatementsSent() const { return sent_; }
  bool Counting() const { return counter_.Counting(); }
  static const char* Name(Kind kind);

 private:
  SQLHSTMT Prepare(const char* sql);
  bool Exec(const char* sql);

  ServerStatements counter_;
  SQLHSTMT point_ = SQL_NULL_HSTMT, range_ = SQL_NULL_HSTMT, insert_ = SQL_NULL_HSTMT,
           update_ = SQL_NULL_HSTMT, delete_ = SQL_NULL_HSTMT, lock_ = SQL_NULL_HSTMT,
           unlock_ = SQL_NULL_HSTMT;
  long long recno_ = 0, key_ = 0, firstAdded_ = 0, inserted_ = 0, deleted_ = 0, sent_ = 0,
            ownBase_ = 0;
  long rows_ = 0;
  unsigned char image_[600] = {};
  SQLLEN imageLength_ = 0, ind_ = 0;
};
