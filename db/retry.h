/*
** retry.h - the retry settings for lock conflicts and the retry rule.
**
** When a library call ends with error 42 (record locked by another user) it is made again, after
** a busy pause, up to the configured number of attempts: at most max(attempts, 1) calls with one
** pause before each repeat. Settings "RETRY" (default 10) and "PAUSE" (milliseconds, default 0,
** at most 200) of section "PLCTREEM"; attempts are cut so that one series waits at most about
** two seconds.
*/
#ifndef TORVANE_DB_RETRY_H
#define TORVANE_DB_RETRY_H

#include "error_state.h"

enum { DB_LOCKED = 42 };

/* Reads RETRY and PAUSE from the suite's settings and applies the two-second budget. */
void DbLoadRetrySettings();

/* Busy-waits the configured pause on a monotonic clock (no sleep, no yield). Returns 1. */
short DbPause();

/* The settings in force: attempts (10 until first loaded) and pause in ms (0 until loaded). */
long DbRetryAttempts();
long DbRetryPause();

/* One step of the retry rule after a library call: records the current session's last result
** and says whether to call again (result 42, `*attempt` + 1 below the attempts, pause made). */
bool DbRetryAfterCall(long* attempt);

/* The retry rule around `call`, which makes one library call: repeats it while the rule says so,
** then takes last error and last file from the library. Returns the last result number. */
template <class Call>
short DbCallWithRetry(Call call) {
  long attempt = 0;
  do {
    call();
  } while (DbRetryAfterCall(&attempt));
  DbTakeLibraryErrorAndFile();
  return DbLastResult();
}

#endif
