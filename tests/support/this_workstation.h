/*
** this_workstation.h - the computer name the suite records as the workstation.
*/
#pragma once
#include <windows.h>

#include <string>

inline std::string ThisWorkstation() {
  char name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? std::string(name, size) : "";
}
