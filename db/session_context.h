/*
** session_context.h - the number of the host's current database session, the one piece of
** session state that the error state and the retry rule read. The session operations
** (session.h) set it; nothing here calls the record database, so the dependencies of the access
** layer point one way: session -> retry -> error state -> this.
*/
#ifndef TORVANE_DB_SESSION_CONTEXT_H
#define TORVANE_DB_SESSION_CONTEXT_H

#include "kdb.h"

/* The current session number, 0 = none. */
KDB_SESSION DbCurrentSession();

/* Records `session` as the current one (0 = none). Only the session operations call it. */
void DbSetCurrentSession(KDB_SESSION session);

#endif
