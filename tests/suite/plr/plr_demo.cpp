/*
** plr_demo.cpp - shows one of plr32.dll's dialogs for a screenshot (not a test):
**   plr_demo login            the login dialog, centred on a small owner window
**   plr_demo message N KIND   message N of the suite's table with kind KIND
**   plr_demo locked FILE      the record-locked prompt for data file FILE
*/
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "plr.h"

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "login") == 0) {
    HWND owner = CreateWindowExA(0, "STATIC", "Pellora Clinical Record", WS_OVERLAPPEDWINDOW |
                                 WS_VISIBLE, 100, 80, 640, 480, nullptr, nullptr, nullptr, nullptr);
    return PlrLogin(GetModuleHandleA(nullptr), owner) > 0 ? 0 : 1;
  }
  if (argc == 4 && strcmp(argv[1], "message") == 0)
    return PlrMessage(nullptr, (short)atoi(argv[3]), (short)atoi(argv[2]), 42, 19, MB_OKCANCEL);
  if (argc == 3 && strcmp(argv[1], "locked") == 0) return PlrRecordLocked(nullptr, (short)atoi(argv[2]));
  return 2;
}
