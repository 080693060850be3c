/*
** resource_client.h - what resource_client.dll reports after using the host's resource list
** control (see resource_client.cpp); shared with the test that loads it.
*/
#pragma once

#include <windows.h>

#include <cstdint>

struct ResourceClientReport {
  int32_t found;       /* bit 0 fill, bit 1 sort, bit 2 free found by name */
  int32_t fillResult;  /* providers and staff, any class */
  int32_t fillPopped;  /* argument bytes the callee removed */
  int32_t sortResult;  /* by ID, descending */
  int32_t sortPopped;
  int32_t rowsFilled;
  char firstId[8];     /* the first row after the sort */
  int32_t freePopped;
  int32_t rowsLeft;    /* rows after DeleteListControlData */
};

typedef void(__cdecl* RunResourceClientFn)(HWND owner, HWND list, ResourceClientReport* out);
