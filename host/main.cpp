/*
** main.cpp - the process entry of torvane.exe. The suite starts it with "patient date" (a suite
** day number); everything else is start_up.h. No C++ exception leaves the entry.
*/
#include <windows.h>

#include "library_search.h"
#include "start_up.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int /*show*/) {
  RestrictLibrarySearch();
  try {
    return RunHost(instance, previous, commandLine);
  } catch (...) {
    return kExitStartFailed;
  }
}
