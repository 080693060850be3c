/*
** server_statements.h - the statements a benchmark's library calls sent to the server, as the
** server counted them: pg_stat_statements' calls in the database, summed over every role but
** the counting connection's own. The counting connection logs in as the role bench_floor
** (scripts/bench makes it on its benchmark server), so its queries, and whatever else a
** benchmark runs over it, are never counted as the library's. On a server without that role
** or without pg_stat_statements nothing is counted (-1).
*/
#pragma once

#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include <string>

class ServerStatements {
 public:
  ~ServerStatements();
  /* Connects to the server database `connection` (ODBC keywords) as bench_floor, or, when that
  ** role cannot log in, as the connection's own role (then nothing is counted). False when
  ** neither connects. */
  bool Open(const std::string& connection);
  /* Statements the library's roles ran in this database so far; -1 when not counted. */
  long long Library();
  /* Statements this connection ran, but the counting queries; -1 when not counted. */
  long long Own();
  bool Counting() const { return counting_; }
  SQLHDBC Connection() const { return dbc_; }

 private:
  long long Scalar(SQLHSTMT st);

  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  SQLHSTMT library_ = SQL_NULL_HSTMT, own_ = SQL_NULL_HSTMT;
  bool connected_ = false, counting_ = false;
};
