/* command_line.cpp - see command_line.h. */
#include "command_line.h"

#include <cstdio>
#include <cstring>

bool ReadCommandLine(const char* commandLine, long* patient, long* date) {
  if (!commandLine || !*commandLine) return false;
  char buffer[kCommandLineChars + 1];
  std::strncpy(buffer, commandLine, kCommandLineChars);
  buffer[kCommandLineChars] = 0;
  long first = 0, second = 0;
  std::sscanf(buffer, "%ld %ld", &first, &second);
  *patient = first;
  *date = second;
  return true;
}
