/*
** session_context.cpp - the current session number (see session_context.h).
*/
#include "session_context.h"

namespace {
KDB_SESSION g_session;
}  // namespace

KDB_SESSION DbCurrentSession() { return g_session; }

void DbSetCurrentSession(KDB_SESSION session) { g_session = session; }
