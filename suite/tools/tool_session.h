/*
** tool_session.h - the practice database as the tool's commands use it: open it in a data
** directory with one administrative session, open its data files, and report a failed library
** call in words an administrator can act on, with the matching exit code.
*/
#pragma once

#include "kdb.h"
#include "tool_exit.h"

#include <string>

class ToolSession {
 public:
  explicit ToolSession(const char* command) : command_(command) {}
  ~ToolSession();
  ToolSession(const ToolSession&) = delete;
  ToolSession& operator=(const ToolSession&) = delete;

  /* Opens the practice database in `dir` and starts a session. Returns kToolExitOk, or
  ** kToolExitNoDatabase after telling the user why and what to do. */
  int Open(const std::string& dir);
  KDB_SESSION Session() const { return session_; }
  /* Opens data file `file` (shared); 0 after a report. */
  KDB_HANDLE OpenFile(short file);
  /* The session's last error number. */
  short LastError() const { return KDB_GetLastErrorNum(session_); }
  /* Reports that `what` failed with the session's last error (or `error`, read before a later
  ** call replaced it) and returns kToolExitFailure. */
  int Fail(const std::string& what) const { return Fail(what, LastError()); }
  int Fail(const std::string& what, short error) const;
  /* Prints "pelloradb COMMAND: text" to stderr. */
  void Say(const std::string& text) const;

 private:
  const char* command_;
  std::string dir_;
  KDB_SESSION session_ = 0;
};

/* Adds `record` to the open file; on failure reports `what` and returns false. */
bool AddRecord(const ToolSession& db, KDB_HANDLE file, void* record, const char* what);
