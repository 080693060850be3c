/* server_statements.cpp - see server_statements.h. */
#include "server_statements.h"

#include <cctype>
#include <vector>

namespace {

/* `connection` with the value of its Uid keyword replaced by `role` (the first occurrence of
** a keyword is the one the driver uses). */
std::string WithRole(const std::string& connection, const char* role) {
  std::string lower = connection;
  for (char& c : lower) c = char(std::tolower((unsigned char)c));
  size_t at = lower.find("uid=");
  while (at != std::string::npos && at > 0 && lower[at - 1] != ';') at = lower.find("uid=", at + 1);
  if (at == std::string::npos) return connection + ";Uid=" + role;
  size_t end = connection.find(';', at);
  return connection.substr(0, at + 4) + role + (end == std::string::npos ? "" : connection.substr(end));
}

bool Connect(SQLHDBC dbc, const std::string& connection) {
  std::string c = connection + ";Protocol=7.4-1";
  std::vector<SQLCHAR> in(c.begin(), c.end());
  in.push_back(0);
  return SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, in.data(), SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT));
}

const char kLibraryCount[] =
    "SELECT coalesce(sum(calls), 0)::bigint FROM pg_stat_statements WHERE dbid = (SELECT oid "
    "FROM pg_database WHERE datname = current_database()) AND userid <> (SELECT oid FROM "
    "pg_roles WHERE rolname = current_user)";
const char kOwnCount[] =
    "SELECT coalesce(sum(calls), 0)::bigint FROM pg_stat_statements WHERE dbid = (SELECT oid "
    "FROM pg_database WHERE datname = current_database()) AND userid = (SELECT oid FROM "
    "pg_roles WHERE rolname = current_user) AND query NOT LIKE '%pg_stat_statements%'";

}  // namespace

ServerStatements::~ServerStatements() {
  if (connected_) SQLDisconnect(dbc_);
  if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

bool ServerStatements::Open(const std::string& connection) {
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
  SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
  const bool ownRole = Connect(dbc_, WithRole(connection, "bench_floor"));
  if (!ownRole && !Connect(dbc_, connection)) return false;
  connected_ = true;
  if (ownRole) {
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &library_);
    SQLPrepare(library_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kLibraryCount)), SQL_NTS);
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &own_);
    SQLPrepare(own_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kOwnCount)), SQL_NTS);
    counting_ = Scalar(library_) >= 0;
  }
  return true;
}

long long ServerStatements::Scalar(SQLHSTMT st) {
  long long v = -1;
  SQLLEN got = 0;
  if (SQL_SUCCEEDED(SQLExecute(st)) && SQL_SUCCEEDED(SQLFetch(st)))
    SQLGetData(st, 1, SQL_C_SBIGINT, &v, 0, &got);
  SQLFreeStmt(st, SQL_CLOSE);
  return v;
}

long long ServerStatements::Library() { return counting_ ? Scalar(library_) : -1; }
long long ServerStatements::Own() { return counting_ ? Scalar(own_) : -1; }
