/*
** login_backoff.cpp - the wait after wrong passwords (see login_backoff.h).
*/
#include "login_backoff.h"

#include <windows.h>

namespace plr {

long BackoffSeconds(int failures) {
  if (failures <= kFreeFailures) return 0;
  if (LockedAfter(failures)) return kLockSeconds;
  return 1L << (failures - kFreeFailures);
}

long WaitLeft(int failures, uint32_t last, uint32_t now) {
  const long wait = BackoffSeconds(failures);
  if (wait == 0) return 0;
  if (last > now) return wait;
  const uint32_t passed = now - last;
  return passed >= (uint32_t)wait ? 0 : wait - (long)passed;
}

uint32_t ClockSeconds() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const uint64_t ticks = (uint64_t)ft.dwHighDateTime << 32 | ft.dwLowDateTime;
  // 100-ns ticks since 1601 to seconds since 1970.
  return (uint32_t)((ticks - 116444736000000000ULL) / 10000000ULL);
}

std::string CountOf(long n, const char* unit) {
  return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

std::string WaitMessage(long seconds, bool locked) {
  if (locked)
    return "This user is locked for " + CountOf((seconds + 59) / 60, "minute") +
           " after too many wrong passwords. An administrator can unlock it with "
           "pelloradb user enable.";
  return "Too many wrong passwords: wait " + CountOf(seconds, "second") + " before the next try.";
}

}  // namespace plr
