/* trace.cpp - see trace.h. Each line is written with its own open and close, so that a reader
** sees it at once and the file is never held open. */
#include "trace.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

void TraceLine(const char* format, ...) {
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("ORVALLE_TRACE", path, sizeof path);
  if (n == 0 || n >= sizeof path) return;
  char line[256];
  va_list args;
  va_start(args, format);
  int len = std::vsnprintf(line, sizeof line - 2, format, args);
  va_end(args);
  if (len < 0) return;
  if (len > static_cast<int>(sizeof line) - 3) len = sizeof line - 3;
  line[len++] = '\r';
  line[len++] = '\n';
  HANDLE f = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(f, line, static_cast<DWORD>(len), &written, nullptr);
  CloseHandle(f);
}
