/*
** main.cpp - the process entry of torvane.exe. The suite starts it with "patient date" (a suite
** day number); everything else is start_up.h. No C++ exception leaves the entry.
*/
#include <windows.h>

#include "start_up.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int /*show*/) {
  // Libraries load from the program's folder and the system's, never from the current folder,
  // which whoever starts the host chooses.
  SetDllDirectoryA("");
  try {
    return RunHost(instance, previous, commandLine);
  } catch (...) {
    return kExitStartFailed;
  }
}
