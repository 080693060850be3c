/* db_session.cpp - see db_session.h. */
#include "db_session.h"

#include "plr.h"

namespace fenwirt {

DbSession::DbSession() {
  char dir[MAX_PATH] = "";
  if (!PlrGetDataDirectory(dir, sizeof dir)) return;
  // 1: ready (or already open for this directory). 2: no database there. Any other answer may
  // mean that this process works on another database already (the host's): use that one.
  if (KDB_InitDataBase(dir) != 2) session_ = KDB_StartSession(1);
}

DbSession::~DbSession() {
  for (KDB_HANDLE h : files_) KDB_CloseFile(h);
  if (session_) KDB_EndSession(session_);
}

KDB_HANDLE DbSession::Open(short file, bool exclusive) {
  if (!session_) return 0;
  for (int attempt = 1;; ++attempt) {
    const KDB_HANDLE h =
        exclusive ? KDB_OpenFileExclusive(session_, file) : KDB_OpenFile(session_, file);
    if (h) {
      files_.push_back(h);
      return h;
    }
    if (Error() != KDB_ERR_EXCLUSIVE || attempt >= kOpenTries) return 0;
    Sleep(kOpenPauseMs);
  }
}

short DbSession::Error() const { return session_ ? KDB_GetLastErrorNum(session_) : 0; }
short DbSession::File() const { return session_ ? KDB_GetLastFileNum(session_) : 0; }

}  // namespace fenwirt
