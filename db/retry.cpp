/*
** retry.cpp - retry settings, the busy pause and the repeat decision of the retry rule.
*/
#include "retry.h"

#include <windows.h>

#include "kdb.h"
#include "plr.h"
#include "session_context.h"

namespace {

const char kSection[] = "PLCTREEM";
const long kMaxPause = 200;     /* ms */
const long long kBudget = 2000; /* ms of waiting per series of repeats */

long g_attempts = 10;
long g_pause = 0;

/* Milliseconds on a monotonic clock: a wall clock set back during a pause must not stretch it. */
long long NowMs() {
  LARGE_INTEGER freq, now;
  QueryPerformanceFrequency(&freq);
  QueryPerformanceCounter(&now);
  return now.QuadPart * 1000 / freq.QuadPart;
}

}  // namespace

void DbLoadRetrySettings() {
  long attempts = PlrGetIntSetting(kSection, "RETRY", 10);
  long pause = PlrGetIntSetting(kSection, "PAUSE", 0);
  if (pause > kMaxPause) pause = kMaxPause;
  /* 64-bit product: a large RETRY must not wrap around and escape the budget. */
  if (pause > 0 && (long long)attempts * pause > kBudget) attempts = (long)(kBudget / pause);
  g_attempts = attempts;
  g_pause = pause;
}

short DbPause() {
  if (g_pause <= 0) return 1;
  const long long start = NowMs();
  while (NowMs() - start < g_pause) {
  }
  return 1;
}

long DbRetryAttempts() { return g_attempts; }
long DbRetryPause() { return g_pause; }

bool DbRetryAfterCall(long* attempt) {
  short result = KDB_GetLastResultNum(DbCurrentSession());
  DbSetErrorState(result, DbLastError(), DbLastFile());
  if (result != DB_LOCKED) return false;
  ++*attempt;
  return *attempt < g_attempts && DbPause() != 0;
}
