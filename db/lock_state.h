/*
** lock_state.h - the lock commands of the current session and the four lock-state operations with
** which services bracket reads that must not lock and writes that must.
**
** Lock commands (KDB_LOCK_... of kdb.h): 0 end locking and release every lock, 2 plain locking,
** 5 suspend, 6 resume to plain locking, 7, 8 and 14 resume to states 4, 3 and 11.
*/
#ifndef TORVANE_DB_LOCK_STATE_H
#define TORVANE_DB_LOCK_STATE_H

/* Applies lock command `command` to the current session (KDB_LKISAM). Returns the last result
** number: 0 = applied, 12 = no session, otherwise the library's error. */
short DbSetLockMode(short command);

/* The current session's lock state (KDB_GetLockMode); the error state is taken from the library.
** No session check is made: without a session the library's answer for session 0 is returned. */
short DbReadLockState();

/* Suspends locking when a locking state (2, 3, 4, 11) is in force. Returns the state before. */
short SuspendLocking();
/* Undoes SuspendLocking: `state` is what it returned. */
void ResumeLocking(short state);

/* Puts plain locking (state 2) in force for a write that follows. Returns the state before. */
short BeginUpdate();
/* Undoes BeginUpdate: `state` is what it returned; when locking had been off every lock goes. */
void EndUpdate(short state);

#endif
