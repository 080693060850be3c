/*
** session.cpp - start-up of the record database and the host's current session.
*/
#include "session.h"

#include <windows.h>

#include "error_state.h"
#include "plr.h"
#include "retry.h"

namespace {
KDB_SESSION g_session;
const short kDataDirSize = 260;
}  // namespace

short DbInitialise() {
  char dir[kDataDirSize] = {0};
  PlrGetDataDirectory(dir, kDataDirSize);
  short r = KDB_InitDataBase(dir);
  if (r == 2) {
    PLR_DBFindErr(GetDesktopWindow());
    return 0;
  }
  if (r != 1) return 0;
  return DbStartSession() == 0 ? 1 : 0;
}

short DbStartSession() {
  g_session = KDB_StartSession(1);
  if (g_session == 0) return DbFailNoSession();
  DbTakeLibraryState();
  DbLoadRetrySettings();
  return DbLastResult();
}

short DbEndSession() {
  if (g_session == 0) return DbFailNoSession();
  KDB_EndSession(g_session);
  g_session = 0;
  DbSetErrorState(0, 0, 0);
  return 0;
}

KDB_SESSION DbCurrentSession() { return g_session; }

void DbUseSession(KDB_SESSION session) {
  g_session = session;
  DbLoadRetrySettings();
}
