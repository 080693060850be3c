/*
** entry_points.cpp - ClMain, ClUpdate and ClDestroy, the exports of ORVALLE.DLL (see
** clinical_record.h). No C++ exception leaves them: a failure inside answers 0.
*/
#include "clinical_record.h"

#include "record_window.h"
#include "trace.h"

namespace {
HINSTANCE g_module = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = module;
    DisableThreadLibraryCalls(module);
  }
  return TRUE;
}

extern "C" long WINAPI ClMain(HWND host, long patient, long date, void* services) {
  TraceLine("ClMain host=%08lX patient=%ld date=%ld services=%08lX",
            static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(host)), patient, date,
            static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(services)));
  long shown = 0;
  try {
    if (OpenRecordWindow(g_module, patient, date)) {
      shown = 1;
      RunRecordLoop();
    }
  } catch (...) {
    CloseRecord();
  }
  TraceLine("ClMain returns");
  return shown;
}

extern "C" long WINAPI ClUpdate(HWND host, long flag, long patient, long date) {
  long result = 0;
  try {
    result = ShowRecordPatient(patient, date) ? 1 : 0;
  } catch (...) {
    result = 0;
  }
  TraceLine("ClUpdate host=%08lX flag=%ld patient=%ld date=%ld result=%ld",
            static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(host)), flag, patient, date,
            result);
  return result;
}

extern "C" long WINAPI ClDestroy(HWND host) {
  long result = CloseRecord() ? 1 : 0;
  TraceLine("ClDestroy host=%08lX result=%ld",
            static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(host)), result);
  return result;
}
