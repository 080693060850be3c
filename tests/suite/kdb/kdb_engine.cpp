/* kdb_engine.cpp - see kdb_engine.h. */
#include "kdb_engine.h"

#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <vector>

namespace {

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

}  // namespace

bool ServerRun() {
  const char* e = std::getenv("TORVANE_KDB_ENGINE");
  return e && std::string(e) == "server";
}

std::string TestServer() {
  const char* e = std::getenv("TORVANE_PG");
  return e ? e : "";
}

bool ServerExec(const std::string& database, const std::string& sql) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT st = SQL_NULL_HSTMT;
  bool ok = Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)) &&
            Ok(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) &&
            Ok(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
  std::string c = TestServer() + ";Database=" + database;
  std::vector<SQLCHAR> in(c.begin(), c.end()), text(sql.begin(), sql.end());
  in.push_back(0);
  text.push_back(0);
  bool connected = ok && Ok(SQLDriverConnect(dbc, nullptr, in.data(), SQL_NTS, nullptr, 0,
                                             nullptr, SQL_DRIVER_NOPROMPT));
  ok = connected && Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st)) &&
       Ok(SQLExecDirect(st, text.data(), SQL_NTS));
  if (st != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, st);
  if (connected) SQLDisconnect(dbc);
  if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
  return ok;
}

ServerDatabase::ServerDatabase() {
  static int counter = 0;
  name_ = "kdbt_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter) +
          "_" + std::to_string(GetTickCount());
  if (ServerExec("postgres", "CREATE DATABASE " + name_))
    connection_ = TestServer() + ";Database=" + name_;
}

ServerDatabase::~ServerDatabase() {
  if (!connection_.empty()) ServerExec("postgres", "DROP DATABASE " + name_ + " WITH (FORCE)");
}

std::string CreateArguments(const std::string& quotedDir, std::unique_ptr<ServerDatabase>* server) {
  if (!ServerRun()) return "create " + quotedDir;
  *server = std::make_unique<ServerDatabase>();
  return "create " + quotedDir + " --server \"" + (*server)->connection() + "\"";
}
