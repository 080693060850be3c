/* odbc_connection.cpp - see odbc_connection.h. */
#include "odbc_connection.h"

#include <cstring>

#include "connection_check.h"
#include "fault_hooks.h"
#include "kdb.h"
#include "server_login.h"

namespace kdb {
namespace {

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

/* A server condition (SQLSTATE) as the library's error number. */
int MapState(const char* state) {
  static const struct {
    const char* state;
    int error;
  } table[] = {
      {"40001", KDB_ERR_BUSY},   {"40P01", KDB_ERR_BUSY},   {"55P03", KDB_ERR_BUSY},
      {"57014", KDB_ERR_BUSY},   {"53100", KDB_ERR_MEMORY}, {"53200", KDB_ERR_MEMORY},
      {"23505", KDB_ERR_DUPLICATE}, {"25006", KDB_ERR_READ_ONLY}, {"42P01", KDB_ERR_DAMAGED},
      {"42703", KDB_ERR_DAMAGED}, {"42S02", KDB_ERR_DAMAGED}, {"42S22", KDB_ERR_DAMAGED},
      {"HY001", KDB_ERR_MEMORY},
  };
  for (const auto& t : table)
    if (std::strcmp(t.state, state) == 0) return t.error;
  return KDB_ERR_IO; /* the connection lost (08...) and everything else */
}

/* Whether a condition means the connection is gone: a connection exception (08...; the driver
** gives 08S01 when its link to the server broke) or the server ending the session (57P01
** terminated by an administrator or a shutdown, 57P02 a crash of another session, 57P03 not
** accepting connections yet). */
bool ConnectionEnded(const char* state) {
  return std::strncmp(state, "08", 2) == 0 || std::strcmp(state, "57P01") == 0 ||
         std::strcmp(state, "57P02") == 0 || std::strcmp(state, "57P03") == 0;
}

}  // namespace

#if defined(KDB_CHECKS)
int OdbcConnection::InjectedFault() {
  switch (NextStatementFault()) {
    case StatementFault::None: return 0;
    case StatementFault::ServerError: return KDB_ERR_IO;
    case StatementFault::Lost: lost_ = true; return KDB_ERR_IO;
  }
  return 0;
}
#endif

OdbcConnection::~OdbcConnection() { Close(); }

void OdbcConnection::Close() {
  if (dbc_ != SQL_NULL_HDBC) {
    /* A lost connection may still be in a transaction as the driver sees it, which would
    ** refuse the disconnect: it is rolled back first (nothing of it survives anyway). */
    SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = SQL_NULL_HDBC;
  }
  if (env_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env_);
  env_ = SQL_NULL_HENV;
}

int OdbcConnection::Reconnect(const std::string& connection) {
  Close();
  ++generation_; /* the statements went with the old connection */
  ran_ = 0;
  lost_ = false;
  int e = Connect(connection);
  lost_ = e != 0;
  return e;
}

namespace {
constexpr const char* kBeginRead = "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY";
constexpr const char* kRenewRead = "ROLLBACK; BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY";
}  // namespace

int OdbcConnection::BeginRead(bool after, const char* then,
                              std::vector<std::pair<int64_t, int64_t>>* rows) {
  transaction_ = Transaction::None; /* the statement itself runs as one that is harmless again */
  std::string sql = after ? kRenewRead : kBeginRead;
  if (then) sql += std::string("; ") + then;
  int e = Exec(sql, then ? rows : nullptr);
  transaction_ = e ? Transaction::None : Transaction::Read;
  ran_ = 0;
  return e;
}

void OdbcConnection::EndRead() {
  if (transaction_ != Transaction::Read) return;
  transaction_ = Transaction::None;
  ran_ = 0;
  if (!lost_) Exec("ROLLBACK");
}

int OdbcConnection::BeginWrite(const std::string& first,
                               std::vector<std::pair<int64_t, int64_t>>* rows) {
  transaction_ = Transaction::None; /* the statement itself runs as one that is harmless again */
  ran_ = 0;
  int e = Exec("BEGIN; " + first, rows);
  transaction_ = e ? Transaction::None : Transaction::Write;
  ran_ = e ? 0 : 1;
  return e;
}

int OdbcConnection::EndWrite(bool commit) {
  int e = 0;
  if (commit) e = Exec("COMMIT"); /* lost: Heal refuses to run it again */
  else if (!lost_) e = Exec("ROLLBACK");
  transaction_ = Transaction::None;
  ran_ = 0;
  return e;
}

int OdbcConnection::Resume() {
  ran_ = 0;
  if (transaction_ == Transaction::None) return 0;
  if (transaction_ == Transaction::Read) {
    transaction_ = Transaction::None;
    int e = Exec(kBeginRead);
    transaction_ = Transaction::Read;
    return e;
  }
  SQLRETURN rc = SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                   reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  return Ok(rc) ? 0 : Error(SQL_HANDLE_DBC, dbc_);
}

int OdbcConnection::Heal() {
  if (!lost_) return 0;
  /* A write transaction that changed something is gone with the connection: it fails. */
  if (recovering_ || !recover_ || (transaction_ == Transaction::Write && ran_ > 0))
    return KDB_ERR_IO;
  recovering_ = true;
  int e = recover_(recoverContext_);
  recovering_ = false;
  return e ? e : lost_ ? KDB_ERR_IO : 0;
}

int OdbcConnection::Connect(const std::string& connection) {
  if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) return KDB_ERR_MEMORY;
  SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) return KDB_ERR_MEMORY;
  /* Statements run one by one, not wrapped in savepoints; the driver's own default otherwise. */
  std::string full = WithDriverLoggingOff(connection);
  if (full.find("Protocol=") == std::string::npos) full += ";Protocol=7.4-1";
  std::string password;
  if (!HasPassword(connection) && ReadServerPassword(connection, &password))
    full = WithKeyword(full, "Pwd", password);
  Wipe(&password);
  std::vector<SQLCHAR> in(full.begin(), full.end());
  in.push_back(0);
  Wipe(&full);
  SQLCHAR out[1024];
  SQLSMALLINT outLength = 0;
  SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, in.data(), SQL_NTS, out, sizeof out, &outLength,
                                  SQL_DRIVER_NOPROMPT);
  SecureZeroMemory(in.data(), in.size()); /* no copy of what it held stays in memory */
  SecureZeroMemory(out, sizeof out);
  if (!Ok(rc)) {
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {0};
    SQLSMALLINT length = 0;
    SQLGetDiagRec(SQL_HANDLE_DBC, dbc_, 1, state, &native, text, sizeof text, &length);
    const std::string s = reinterpret_cast<const char*>(state), m = reinterpret_cast<const char*>(text);
    NoteConnectFailure(s, m);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = SQL_NULL_HDBC;
    return IsLoginRefusal(s, m) ? KDB_ERR_LOGIN : KDB_ERR_IO;
  }
  return Exec("SET lock_timeout = " + std::to_string(kServerLockWaitMs));
}

int OdbcConnection::Error(SQLSMALLINT type, SQLHANDLE handle) {
  SQLCHAR state[6] = {0};
  SQLINTEGER native = 0;
  SQLCHAR text[256];
  SQLSMALLINT length = 0;
  if (!Ok(SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length)))
    state[0] = 0;
  if (ConnectionEnded(reinterpret_cast<const char*>(state))) lost_ = true;
  int e = state[0] ? MapState(reinterpret_cast<const char*>(state)) : KDB_ERR_IO;
  if (e == KDB_ERR_IO && !lost_ && dbc_ != SQL_NULL_HDBC) {
    /* Conditions the driver words otherwise: it knows whether its link is dead. */
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (Ok(SQLGetConnectAttr(dbc_, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
        dead == SQL_CD_TRUE)
      lost_ = true;
  }
  return lost_ ? KDB_ERR_IO : e;
}

int OdbcConnection::Exec(const std::string& sql, std::vector<std::pair<int64_t, int64_t>>* rows) {
  std::vector<SQLCHAR> text(sql.begin(), sql.end());
  text.push_back(0);
  for (int attempt = 0;; ++attempt) {
    if (int e = Heal()) return e;
#if defined(KDB_CHECKS)
    if (int e = InjectedFault()) {
      if (!lost_ || attempt > 0) return e;
      continue;
    }
#endif
    SQLHSTMT st;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st))) return KDB_ERR_MEMORY;
    SQLRETURN rc = SQLExecDirect(st, text.data(), SQL_NTS);
    int e = Ok(rc) || rc == SQL_NO_DATA ? 0 : Error(SQL_HANDLE_STMT, st);
    if (!e && rows) {
      rows->clear();
      /* Each result in turn; the rows of those with columns. */
      for (;;) {
        SQLSMALLINT columns = 0;
        if (Ok(SQLNumResultCols(st, &columns)) && columns >= 2) {
          while (!e && Ok(rc = SQLFetch(st))) {
            SQLLEN ind = 0;
            int64_t a = 0, b = 0;
            if (!Ok(SQLGetData(st, 1, SQL_C_SBIGINT, &a, sizeof a, &ind)) ||
                !Ok(SQLGetData(st, 2, SQL_C_SBIGINT, &b, sizeof b, &ind)))
              e = Error(SQL_HANDLE_STMT, st);
            else
              rows->emplace_back(a, b);
          }
          if (!e && rc != SQL_NO_DATA) e = Error(SQL_HANDLE_STMT, st);
        }
        if (e) break;
        rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA) break;
        if (!Ok(rc)) {
          e = Error(SQL_HANDLE_STMT, st);
          break;
        }
      }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    if (!e) Ran();
    if (!e || !lost_ || attempt > 0) return e;
  }
}

int OdbcConnection::Autocommit(bool on, Transaction kind) {
  transaction_ = on ? Transaction::None : kind;
  ran_ = 0;
  if (lost_) return 0; /* the new connection is set so when it is made */
  SQLRETURN rc = SQLSetConnectAttr(
      dbc_, SQL_ATTR_AUTOCOMMIT,
      reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
  int e = Ok(rc) ? 0 : Error(SQL_HANDLE_DBC, dbc_);
  return lost_ ? 0 : e;
}

int OdbcConnection::End(bool commit) {
#if defined(KDB_CHECKS)
  if (commit)
    if (int e = InjectedFault()) return e;
#endif
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK);
  return Ok(rc) ? 0 : Error(SQL_HANDLE_DBC, dbc_);
}

OdbcStatement::~OdbcStatement() {
  /* One prepared on an earlier connection went with it. */
  if (st_ != SQL_NULL_HSTMT && generation_ == c_->generation()) SQLFreeHandle(SQL_HANDLE_STMT, st_);
}

int OdbcStatement::Prepare(OdbcConnection* c, const std::string& sql) {
  c_ = c;
  sql_ = sql;
  if (c->lost()) return 0; /* prepared on the new connection, at its first execution */
  return Renew();
}

int OdbcStatement::Renew() {
  if (st_ != SQL_NULL_HSTMT && generation_ == c_->generation()) SQLFreeHandle(SQL_HANDLE_STMT, st_);
  st_ = SQL_NULL_HSTMT;
  generation_ = c_->generation();
  if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, c_->dbc(), &st_))) {
    st_ = SQL_NULL_HSTMT;
    return KDB_ERR_MEMORY;
  }
  std::vector<SQLCHAR> text(sql_.begin(), sql_.end());
  text.push_back(0);
  if (!Ok(SQLPrepare(st_, text.data(), SQL_NTS))) return Fail();
  for (int n = 1; n < 16; ++n)
    if (parameters_[n].value) Bind(n);
  return 0;
}

int OdbcStatement::Fail() { return Stale() ? KDB_ERR_IO : c_->Error(SQL_HANDLE_STMT, st_); }

bool OdbcStatement::Stale() const {
  return st_ == SQL_NULL_HSTMT || generation_ != c_->generation();
}

void OdbcStatement::Bind(int n) {
  if (Stale()) return; /* bound when it is prepared again */
  const Parameter& p = parameters_[n];
  SQLBindParameter(st_, SQLUSMALLINT(n), SQL_PARAM_INPUT, p.cType, p.sqlType, p.size, 0, p.value,
                   p.bufferLength, &lengths_[n]);
}

void OdbcStatement::BindBytes(int n, const uint8_t* p, int length) {
  static uint8_t empty = 0;
  lengths_[n] = length;
  parameters_[n] = {SQL_C_BINARY, SQL_LONGVARBINARY, SQLULEN(length ? length : 1),
                    const_cast<uint8_t*>(length ? p : &empty), length};
  Bind(n);
}

void OdbcStatement::BindInt64(int n, const int64_t* v) {
  lengths_[n] = 0;
  parameters_[n] = {SQL_C_SBIGINT, SQL_BIGINT, 0, const_cast<int64_t*>(v), 0};
  Bind(n);
}

void OdbcStatement::BindInt32(int n, const int32_t* v) {
  lengths_[n] = 0;
  parameters_[n] = {SQL_C_SLONG, SQL_INTEGER, 0, const_cast<int32_t*>(v), 0};
  Bind(n);
}

int OdbcStatement::Execute() {
  for (int attempt = 0;; ++attempt) {
    if (int e = c_->Heal()) return e;
    if (generation_ != c_->generation() || st_ == SQL_NULL_HSTMT)
      if (int e = Renew()) return e;
#if defined(KDB_CHECKS)
    if (int e = c_->InjectedFault()) {
      if (!c_->lost() || attempt > 0) return e;
      continue;
    }
#endif
    SQLFreeStmt(st_, SQL_CLOSE);
    SQLRETURN rc = SQLExecute(st_);
    if (Ok(rc) || rc == SQL_NO_DATA) {
      c_->Ran();
      return 0;
    }
    int e = Fail();
    /* A lost connection: Heal decides whether it runs again on a new one. */
    if (!c_->lost() || attempt > 0) return e;
  }
}

int OdbcStatement::Fetch() {
  if (Stale()) return KDB_ERR_IO;
  SQLRETURN rc = SQLFetch(st_);
  if (rc == SQL_NO_DATA) return KDB_ERR_NOT_FOUND;
  return Ok(rc) ? 0 : Fail();
}

int OdbcStatement::GetInt64(int column, int64_t* v) {
  SQLLEN ind = 0;
  *v = 0;
  if (Stale()) return KDB_ERR_IO;
  return Ok(SQLGetData(st_, SQLUSMALLINT(column), SQL_C_SBIGINT, v, sizeof *v, &ind)) ? 0 : Fail();
}

int OdbcStatement::GetBool(int column, bool* v) {
  char text[8] = {0};
  SQLLEN ind = 0;
  if (Stale()) return KDB_ERR_IO;
  if (!Ok(SQLGetData(st_, SQLUSMALLINT(column), SQL_C_CHAR, text, sizeof text, &ind))) return Fail();
  *v = ind != SQL_NULL_DATA && (text[0] == '1' || text[0] == 't' || text[0] == 'T');
  return 0;
}

int OdbcStatement::GetBytes(int column, std::vector<uint8_t>* out, bool* isNull) {
  out->clear();
  if (isNull) *isNull = false;
  if (Stale()) return KDB_ERR_IO;
  uint8_t buffer[4096];
  for (;;) {
    SQLLEN ind = 0;
    SQLRETURN rc = SQLGetData(st_, SQLUSMALLINT(column), SQL_C_BINARY, buffer, sizeof buffer, &ind);
    if (rc == SQL_NO_DATA) return 0;
    if (!Ok(rc)) return Fail();
    if (ind == SQL_NULL_DATA) {
      if (isNull) *isNull = true;
      return 0;
    }
    size_t n = ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof buffer) ? sizeof buffer : size_t(ind);
    out->insert(out->end(), buffer, buffer + n);
    if (rc == SQL_SUCCESS) return 0;
  }
}

int64_t OdbcStatement::Changed() {
  SQLLEN n = 0;
  if (!Stale()) SQLRowCount(st_, &n);
  return int64_t(n);
}

void OdbcStatement::Close() {
  if (!Stale()) SQLFreeStmt(st_, SQL_CLOSE);
}

}  // namespace kdb
