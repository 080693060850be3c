/* library_search.cpp - see library_search.h. */
#include "library_search.h"

#include <windows.h>

void RestrictLibrarySearch() {
  typedef BOOL(WINAPI * SetDefaultDirsFn)(DWORD flags);
  const DWORD kSearchDefaultDirs = 0x00001000; /* LOAD_LIBRARY_SEARCH_DEFAULT_DIRS */
  auto setDefaultDirs = reinterpret_cast<SetDefaultDirsFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories")));
  if (setDefaultDirs && setDefaultDirs(kSearchDefaultDirs)) return;
  SetDllDirectoryA("");
}
