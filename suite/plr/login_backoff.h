/*
** login_backoff.h - how long a user waits after wrong passwords: the rule the account code
** applies to the count and time stored with each user (user_record.h), so that the wait holds
** across processes and restarts and guessing a password online stays slow.
**
** The first kFreeFailures wrong passwords in a row cost nothing (typing errors). After the n-th,
** for n from 3 to kLockFailures - 1, the next try waits 2^(n-2) seconds (2, 4, ... 128); from the
** kLockFailures-th on, the user is locked for kLockSeconds after each wrong password. A try
** during a wait is refused before its password is looked at and does not count.
** A successful login or an administrator's "user enable" (or new password) clears the count.
** At most 10 tries in the first four minutes, then one per 15 minutes.
*/
#pragma once
#include <cstdint>
#include <string>

namespace plr {

constexpr int kFreeFailures = 2;
constexpr int kLockFailures = 10;
constexpr long kLockSeconds = 15 * 60;

/* Seconds the next try must wait after `failures` wrong passwords in a row. */
long BackoffSeconds(int failures);
/* True when `failures` wrong passwords lock the user (rather than make it wait briefly). */
inline bool LockedAfter(int failures) { return failures >= kLockFailures; }
/* Seconds still to wait at `now` after `failures` wrong passwords, the last at `last` (both
** seconds since 1970); 0 when a try may be made. A last failure ahead of the clock (the
** clock was put back) leaves the whole wait to come. */
long WaitLeft(int failures, uint32_t last, uint32_t now);
/* The system clock in seconds since 1 January 1970 UTC. */
uint32_t ClockSeconds();

/* "1 second", "8 seconds". */
std::string CountOf(long n, const char* unit);
/* What a user is told whose try was refused: wait `seconds` before the next try, or (`locked`)
** locked for that long, rounded up to minutes. */
std::string WaitMessage(long seconds, bool locked);

}  // namespace plr
