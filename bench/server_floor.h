/*
** server_floor.h - what a server call is weighed against: the bare ODBC statement that does
** the least the call must do (a point read for a find, one autocommit INSERT for an add, ...),
** run over a connection of its own, and the number of statements the library sent, counted by
** the server (pg_stat_statements' calls, summed over the library's role in the database).
**
** The floor connects as the role bench_floor where the server has it (scripts/bench makes it),
** so that its own statements and the counting queries are never counted as the library's;
** on a server without that role or without pg_stat_statements it still times the floor, and
** the count is unknown (-1).
*/
#pragma once

#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include <string>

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
  ~ServerFloor();
  /* Connects to the server database `connection` (ODBC keywords), whose patients (d18) and
  ** notes (d44) have record numbers 1 to `rows` at least, and makes the floor's own table,
  ** bench_floor_rows, of `rows` rows. False when it cannot connect or make the table. */
  bool Open(const std::string& connection, int rows);
  /* Runs the floor statement(s) of `kind` for sample `i`. */
  void Run(Kind kind, int i);
  /* Statements the library's role ran in this database so far; -1 when not counted. */
  long long LibraryStatements();
  /* Statements this floor connection ran as counted by the server, beside its own count:
  ** the check that the server counts one statement per execution. -1 when not counted. */
  long long FloorStatementsCounted();
  long long FloorStatementsSent() const { return sent_; }
  bool Counting() const { return counting_; }
  static const char* Name(Kind kind);

 private:
  SQLHSTMT Prepare(const char* sql);
  bool Exec(const char* sql);
  long long Scalar(SQLHSTMT st);

  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false, counting_ = false;
  SQLHSTMT point_ = SQL_NULL_HSTMT, range_ = SQL_NULL_HSTMT, insert_ = SQL_NULL_HSTMT,
           update_ = SQL_NULL_HSTMT, delete_ = SQL_NULL_HSTMT, lock_ = SQL_NULL_HSTMT,
           unlock_ = SQL_NULL_HSTMT, library_ = SQL_NULL_HSTMT, own_ = SQL_NULL_HSTMT;
  long long recno_ = 0, key_ = 0, firstAdded_ = 0, inserted_ = 0, deleted_ = 0, sent_ = 0,
            ownBase_ = 0;
  long rows_ = 0;
  unsigned char image_[600] = {};
  SQLLEN imageLength_ = 0, ind_ = 0;
};
