/*
** record_demo.cpp - opens the clinical-record window of ORVALLE.DLL for patient 1001 on
** 18 December 2026, through the host's own binding, for a screenshot (not a test). It ends
** when the window is closed.
*/
#include <windows.h>

#include "dates.h"
#include "module_binding.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (!BindClinicalRecord()) return 1;
  const long shown = CallClMain(nullptr, 1001, DateToModule(DateMake(2026, 12, 18)), nullptr);
  ReleaseClinicalRecord();
  return shown ? 0 : 1;
}
