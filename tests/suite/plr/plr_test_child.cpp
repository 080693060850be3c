/*
** plr_test_child.cpp - a second process for the utility library's tests.
**   plr_test_child claim NAME MS [READY]  claims the instance NAME; exit 1 when another process
**                                  holds it, otherwise creates the file READY (when given),
**                                  holds the claim for MS milliseconds and exits 0
**   plr_test_child touch FILE      creates FILE and exits 0
**   plr_test_child set NAME SECTION KEY VALUE
**                                  writes the integer VALUE as KEY of SECTION into the settings
**                                  file NAME through the library; exit 0 when it was written
*/
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plr.h"

static int Touch(const char* path) {
  FILE* f = fopen(path, "w");
  if (!f) return 3;
  fclose(f);
  return 0;
}

int main(int argc, char** argv) {
  if ((argc == 4 || argc == 5) && strcmp(argv[1], "claim") == 0) {
    if (ExistsPreviousInstance(argv[2])) return 1;
    if (argc == 5 && Touch(argv[4])) return 3;
    Sleep((DWORD)atol(argv[3]));
    return 0;
  }
  if (argc == 3 && strcmp(argv[1], "touch") == 0) return Touch(argv[2]);
  if (argc == 6 && strcmp(argv[1], "set") == 0)
    return PlrWriteIntSetting(argv[3], argv[4], atol(argv[5]), argv[2]) ? 0 : 3;
  return 2;
}
