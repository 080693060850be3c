/* command_line.cpp - see command_line.h. */
#include "command_line.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

/* Reads one decimal number at `p` (blanks before it are skipped) as "%ld" does, into *value,
** and moves `p` past it. False, with nothing read, when no number stands there. */
bool ReadNumber(const char*& p, long* value) {
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(p, &end, 10);
  if (end == p) return false;
  p = end;
  // "torvane.exe %lu %lu" of a hand-off writes a negative number as its unsigned 32-bit
  // pattern, which stands for the same 32-bit value; a number wider than 32 bits is unreadable.
  if (errno == ERANGE || n < INT32_MIN || n > static_cast<long long>(UINT32_MAX))
    *value = 0;
  else
    *value = static_cast<int32_t>(static_cast<uint32_t>(n));
  return true;
}

}  // namespace

bool ReadCommandLine(const char* commandLine, long* patient, long* date) {
  if (!commandLine || !*commandLine) return false;
  char buffer[kCommandLineChars + 1];
  std::strncpy(buffer, commandLine, kCommandLineChars);
  buffer[kCommandLineChars] = 0;
  long first = 0, second = 0;
  const char* p = buffer;
  if (ReadNumber(p, &first)) ReadNumber(p, &second);
  *patient = first;
  *date = second;
  return true;
}
