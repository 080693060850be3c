/*
** odbc_connection.h - what the server store and the server database code share: a connection
** to a PostgreSQL database through ODBC, the server's conditions as library error numbers,
** prepared statements with bound parameters, and reading their rows.
**
** Only the undecorated ODBC entry points are called (ANSI by default): some ODBC managers have
** the `...A` names as stubs.
**
** A connection the server ended (a restart, an administrator's termination) or the network
** cut is "lost": the owner's recovery (SetRecovery) connects again and brings back what the
** old connection held. A statement that meets a lost connection where running it again is
** harmless (outside a transaction, first in a write transaction, or in a read-only one) runs
** again once on the new connection; inside a write transaction that already changed something
** it fails, and the transaction with it. A statement prepared on the old connection is
** prepared again, with its parameters bound again, at its next execution.
*/
#pragma once

#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "connection_text.h"

namespace kdb {

constexpr int kServerLockWaitMs = 3000; /* longest wait for another writer */
/* The longest a recovery waits for the server to come back, in all its tries. */
constexpr DWORD kReconnectMs = 30000;

/* The kinds of transaction a connection can be in. */
enum class Transaction { None, Read, Write };

class OdbcConnection {
 public:
  OdbcConnection() = default;
  ~OdbcConnection();
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  /* Connects with `connection` (the driver's keywords). Without a password in it, the one the
  ** credential store keeps for its server, port, database and role is given to the driver.
  ** 8 when the server cannot be reached, 94 when it refused the login; either way the server's
  ** (or the driver's) own words are kept for ServerMessage (server_login.h). */
  int Connect(const std::string& connection);
  /* Ends the connection (if any) and connects again, in automatic commit: every statement
  ** prepared before is prepared again at its next execution. */
  int Reconnect(const std::string& connection);
  /* After Reconnect: the transaction that was open begins again (with nothing run yet); a read
  ** transaction's snapshot is a new one. */
  int Resume();
  SQLHDBC dbc() const { return dbc_; }
  /* Rises with each new connection: a statement prepared at another generation is stale. */
  unsigned generation() const { return generation_; }
  /* Whether the connection was found lost (and not connected again since). */
  bool lost() const { return lost_; }
  /* What the owner runs to connect again and restore what the connection held; 0 or the error
  ** (8 when the server stayed away). Not run from inside itself. */
  void SetRecovery(int (*recover)(void*), void* context) {
    recover_ = recover;
    recoverContext_ = context;
  }
  /* Before a statement runs on a lost connection: recovers, when running the statement on a
  ** new connection is harmless; 0 when it may run (again), else the error to give. */
  int Heal();
  /* The transaction open now, and whether a statement of it has run. */
  Transaction transaction() const { return transaction_; }
  /* Counts a statement that ran in the open transaction. */
  void Ran() {
    if (transaction_ != Transaction::None) ++ran_;
  }
  /* Runs SQL without parameters, discarding any rows; with `rows`, the rows of two integer
  ** columns of its results go there. */
  int Exec(const std::string& sql, std::vector<std::pair<int64_t, int64_t>>* rows = nullptr);
  /* Turns the connection's automatic commit off (a transaction of kind `kind`) or on again. */
  int Autocommit(bool on, Transaction kind = Transaction::Write);
  /* Ends the open transaction. */
  int End(bool commit);
  /* A read transaction (one repeatable-read, read-only snapshot of the database), begun by a
  ** statement of its own with automatic commit left on: `after` ends the read transaction open
  ** before in the same round trip, so a snapshot is renewed in one. */
  int BeginRead(bool after) { return BeginRead(after, nullptr, nullptr); }
  /* The same, and `then` run in the new snapshot in the same round trip: its rows of two
  ** integer columns into `rows`. */
  int BeginRead(bool after, const char* then, std::vector<std::pair<int64_t, int64_t>>* rows);
  /* Ends the read transaction (nothing to send when the connection is lost: it went with it). */
  void EndRead();
  /* A write transaction, begun as a read transaction is, with automatic commit left on: BEGIN
  ** travels with `first`, the transaction's first statement (run again on a new connection
  ** when the connection was found lost), whose rows of two integer columns go into `rows`.
  ** Every later statement belongs to a transaction that changed something. */
  int BeginWrite(const std::string& first, std::vector<std::pair<int64_t, int64_t>>* rows);
  /* Ends the write transaction: its COMMIT (never sent twice), or its ROLLBACK (nothing to
  ** send when the connection is lost). */
  int EndWrite(bool commit);
  /* The error number of the last failure of `handle` (a statement or this connection). */
  int Error(SQLSMALLINT type, SQLHANDLE handle);
#if defined(KDB_CHECKS)
  /* A test's fault in place of the statement about to be sent (fault_hooks.h): 0 none, else
  ** its error, with the connection marked lost when the fault is a lost connection. */
  int InjectedFault();
#endif

 private:
  void Close();
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  unsigned generation_ = 0;
  bool lost_ = false;
  bool recovering_ = false;
  Transaction transaction_ = Transaction::None;
  int ran_ = 0;
  int (*recover_)(void*) = nullptr;
  void* recoverContext_ = nullptr;
};

/* A prepared statement: parameters are bound per execution (they must stay valid until it). */
class OdbcStatement {
 public:
  OdbcStatement() = default;
  ~OdbcStatement();
  OdbcStatement(const OdbcStatement&) = delete;
  OdbcStatement& operator=(const OdbcStatement&) = delete;

  int Prepare(OdbcConnection* c, const std::string& sql);
  void BindBytes(int n, const uint8_t* p, int length);
  void BindInt64(int n, const int64_t* v);
  void BindInt32(int n, const int32_t* v);
  /* Runs it; rows are then read with Fetch. */
  int Execute();
  /* 0 a row, 101 no more rows. */
  int Fetch();
  int GetInt64(int column, int64_t* v);
  /* A binary column; `isNull` tells a NULL (when not null, may be 0). */
  int GetBytes(int column, std::vector<uint8_t>* out, bool* isNull = nullptr);
  /* A boolean column. */
  int GetBool(int column, bool* v);
  /* Rows affected by the last execution. */
  int64_t Changed();
  /* Ends the current result (the statement stays prepared). */
  void Close();

 private:
  int Fail();
  /* Prepares sql_ on the connection as it is now, with the parameters bound so far. */
  int Renew();
  void Bind(int n);
  /* Whether st_ is gone: never prepared, or prepared on an earlier connection. */
  bool Stale() const;
  OdbcConnection* c_ = nullptr;
  SQLHSTMT st_ = SQL_NULL_HSTMT;
  unsigned generation_ = 0; /* of the connection st_ was prepared on */
  std::string sql_;
  /* By parameter number (at most 15): how each was bound, so it can be bound again. */
  struct Parameter {
    SQLSMALLINT cType = 0, sqlType = 0;
    SQLULEN size = 0;
    void* value = nullptr;
    SQLLEN bufferLength = 0;
  };
  Parameter parameters_[16] = {};
  SQLLEN lengths_[16] = {};
};

}  // namespace kdb
