/*
** checks.h - debug assertions of the record library's invariants, compiled into the test builds
** (KDB_CHECKS, the build option TORVANE_CHECKS) and out of every other build.
**
** KDB_ASSERT(expression): when the expression is false, the file, line and expression go to the
** debugger's output and to standard error, and the process aborts, so that a test sees a crash
** instead of a library that goes on from a state its contracts exclude. Without KDB_CHECKS the
** expression is not evaluated.
*/
#pragma once

#if defined(KDB_CHECKS)

namespace kdb {
[[noreturn]] void AssertionFailed(const char* file, int line, const char* expression);
}  // namespace kdb

#define KDB_ASSERT(expression) \
  ((expression) ? (void)0 : ::kdb::AssertionFailed(__FILE__, __LINE__, #expression))

#else

#define KDB_ASSERT(expression) ((void)0)

#endif
