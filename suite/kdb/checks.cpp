/* checks.cpp - see checks.h (test builds only). */
#include "checks.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace kdb {

void AssertionFailed(const char* file, int line, const char* expression) {
  char text[1024];
  std::snprintf(text, sizeof text, "PLRDB32: assertion failed at %s:%d: %s\n", file, line,
                expression);
  OutputDebugStringA(text);
  std::fputs(text, stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace kdb
