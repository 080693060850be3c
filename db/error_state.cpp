/*
** error_state.cpp - the process-wide database error state and its three rules.
*/
#include "error_state.h"

#include "kdb.h"
#include "session_context.h"

namespace {
short g_lastResult;
short g_lastError;
short g_lastFile;
}  // namespace

short DbLastResult() { return g_lastResult; }
short DbLastError() { return g_lastError; }
short DbLastFile() { return g_lastFile; }

void DbSetErrorState(short result, short error, short file) {
  g_lastResult = result;
  g_lastError = error;
  g_lastFile = file;
}

short DbFailNoSession() {
  DbSetErrorState(DB_NO_SESSION, DB_NO_SESSION, 0);
  return DB_NO_SESSION;
}

short DbFailNotOpen(short file) {
  DbSetErrorState(DB_NOT_OPEN, DB_NOT_OPEN, file);
  return DB_NOT_OPEN;
}

short DbTakeLibraryState() {
  g_lastResult = KDB_GetLastResultNum(DbCurrentSession());
  DbTakeLibraryErrorAndFile();
  return g_lastResult;
}

void DbTakeLibraryErrorAndFile() {
  KDB_SESSION s = DbCurrentSession();
  g_lastError = KDB_GetLastErrorNum(s);
  g_lastFile = KDB_GetLastFileNum(s);
}
