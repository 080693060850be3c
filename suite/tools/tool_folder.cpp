/* tool_folder.cpp - see tool_folder.h. */
#include "tool_folder.h"

#include <cstdio>

#include "tool_exit.h"

int RefuseFileAsFolder(const char* command, const std::string& dir, const char* wanted) {
  const DWORD attributes = GetFileAttributesA(dir.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return kToolExitOk;
  std::fprintf(stderr, "pelloradb %s: %s is a file, not a folder; give %s\n", command,
               dir.c_str(), wanted);
  return kToolExitUsage;
}

DWORD MakeFolderWithParents(const std::string& dir) {
  const DWORD attributes = GetFileAttributesA(dir.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES)
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_DIRECTORY;  // a file in the way
  const size_t cut = dir.find_last_of("\\/");
  // A parent first, unless it is the root of a drive or share ("C:", "\\server\share").
  if (cut != std::string::npos && cut > 0 && dir[cut - 1] != ':' && dir[cut - 1] != '\\' &&
      dir[cut - 1] != '/') {
    if (const DWORD e = MakeFolderWithParents(dir.substr(0, cut))) return e;
  }
  if (CreateDirectoryA(dir.c_str(), nullptr)) return 0;
  const DWORD e = GetLastError();
  return e == ERROR_ALREADY_EXISTS ? 0 : e;
}

std::string SystemErrorText(DWORD error) {
  char text[512] = "";
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           error, 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ' ||
                   text[n - 1] == '.'))
    text[--n] = 0;
  return n ? std::string(text) : "system error " + std::to_string(error);
}
