/*
** ledger_session.h - the database session the ledger's record reads run under: the host's
** current session, or a session of their own while the current one reports access mode 1.
** The reads open and close their files themselves, so nothing of the host's file table is used.
*/
#ifndef TORVANE_LEDGER_LEDGER_SESSION_H
#define TORVANE_LEDGER_LEDGER_SESSION_H

#include "kdb.h"

class LedgerSession {
 public:
  /* `alwaysOwn`: start a session of its own whatever the current one is. */
  explicit LedgerSession(bool alwaysOwn = false);
  ~LedgerSession();
  LedgerSession(const LedgerSession&) = delete;
  LedgerSession& operator=(const LedgerSession&) = delete;
  /* The session to use; 0 when none could be had. */
  KDB_SESSION id() const { return session_; }

 private:
  KDB_SESSION session_ = 0;
  bool own_ = false;
};

/* An open data file of a session, closed when it goes out of scope; 0 when the open failed. */
class LedgerFile {
 public:
  LedgerFile(KDB_SESSION session, short file)
      : handle_(session ? KDB_OpenFile(session, file) : 0) {}
  ~LedgerFile() {
    if (handle_) KDB_CloseFile(handle_);
  }
  LedgerFile(const LedgerFile&) = delete;
  LedgerFile& operator=(const LedgerFile&) = delete;
  KDB_HANDLE handle() const { return handle_; }

 private:
  KDB_HANDLE handle_;
};

/* A started set, ended when it goes out of scope. */
class LedgerSet {
 public:
  explicit LedgerSet(KDB_SET set) : set_(set) {}
  ~LedgerSet() {
    if (set_) KDB_EndSet(set_);
  }
  LedgerSet(const LedgerSet&) = delete;
  LedgerSet& operator=(const LedgerSet&) = delete;
  KDB_SET id() const { return set_; }

 private:
  KDB_SET set_;
};

#endif
