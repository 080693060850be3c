/* tool_session.cpp - see tool_session.h. */
#include "tool_session.h"

#include <cstdio>

const char* KdbErrorText(short error) {
  switch (error) {
    case KDB_OK: return "no error";
    case KDB_ERR_MEMORY: return "out of memory or disk full";
    case KDB_ERR_BUSY: return "the database is busy with another writer";
    case KDB_ERR_ARGUMENT: return "a record or key argument is out of range";
    case KDB_ERR_NO_FILE: return "the file is not in the data dictionary";
    case KDB_ERR_NO_SESSION: return "no such session";
    case KDB_ERR_CHECK_INDEX: return "the index needs checking";
    case KDB_ERR_READ_ONLY: return "the database is read-only";
    case KDB_ERR_BAD_HANDLE: return "not an open file";
    case KDB_ERR_NO_CURRENT: return "no current record";
    case KDB_ERR_NOT_OPEN: return "file not open";
    case KDB_ERR_LOCKED: return "the record is locked by another user";
    case KDB_ERR_EXCLUSIVE: return "the file is opened exclusively elsewhere";
    case KDB_ERR_DUPLICATE: return "a record with that key already exists";
    case KDB_ERR_DAMAGED: return "the database is damaged or not a practice database";
    case KDB_ERR_NEWER: return "the database was made by a newer version";
    case KDB_ERR_NOT_FOUND: return "no such record";
    case KDB_ERR_RESTART_SET: return "the set must be started again";
    default: return "unlisted error";
  }
}

ToolSession::~ToolSession() {
  if (session_) KDB_EndSession(session_);
}

void ToolSession::Say(const std::string& text) const {
  std::fprintf(stderr, "pelloradb %s: %s\n", command_, text.c_str());
}

int ToolSession::Open(const std::string& dir) {
  dir_ = dir;
  const short ready = KDB_InitDataBase(dir.c_str());
  if (ready == 2) {
    Say("there is no practice database in " + dir + "; create one with \"pelloradb create " +
        dir + "\" or give the right folder");
    return kToolExitNoDatabase;
  }
  if (ready != 1) {
    Say("the practice database in " + dir + " cannot be opened (result " +
        std::to_string(ready) + "): it is damaged, not a practice database, or made by a newer " +
        "version; run \"pelloradb check " + dir + "\" and restore it from a backup if need be");
    return kToolExitNoDatabase;
  }
  session_ = KDB_StartSession(2);
  if (!session_) {
    Say("no database session could be started on " + dir + "; close other programs and retry");
    return kToolExitNoDatabase;
  }
  return kToolExitOk;
}

KDB_HANDLE ToolSession::OpenFile(short file) {
  const KDB_HANDLE handle = KDB_OpenFile(session_, file);
  if (!handle) Fail("opening data file " + std::to_string(file));
  return handle;
}

int ToolSession::Fail(const std::string& what) const {
  const short error = LastError();
  Say(what + " failed: error " + std::to_string(error) + " (" + KdbErrorText(error) + ")" +
      (error == KDB_ERR_LOCKED || error == KDB_ERR_BUSY || error == KDB_ERR_EXCLUSIVE
           ? "; close the other programs using the database and retry"
           : error == KDB_ERR_MEMORY ? "; free disk space and retry" : ""));
  return kToolExitFailure;
}

bool AddRecord(const ToolSession& db, KDB_HANDLE file, void* record, const char* what) {
  if (KDB_AddRec(file, record)) return true;
  db.Fail(std::string("adding ") + what);
  return false;
}
