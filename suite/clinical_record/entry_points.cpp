/*
** entry_points.cpp - ClMain, ClUpdate and ClDestroy, the exports of ORVALLE.DLL (see
** clinical_record.h). No C++ exception leaves them: a failure inside answers 0.
**
** A date that is not a day of the suite's calendar in the module's count arrives as no date (0),
** so the record opens as of today rather than as of a day the calendar does not have.
**
** A patient handed over before ClMain (the host passes hand-offs on while its login dialog is
** still open) is kept and opened when ClMain comes, so that the latest hand-off always wins.
*/
#include "clinical_record.h"

#include "module_text.h"
#include "record_window.h"
#include "shared/day_numbers.h"
#include "trace.h"

namespace {

struct HandedOver {
  bool held = false;
  long patient = 0;
  long date = 0;
} g_handedOver;

/* `date` as the record takes it: 0 (no date) for a number that is no day of the calendar. */
long DayOrNone(long date) { return suite_calendar::IsModuleDay(date) ? date : 0; }

}  // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    SetModuleInstance(module);
    DisableThreadLibraryCalls(module);
  }
  return TRUE;
}

extern "C" long WINAPI ClMain(HWND host, long patient, long date, void* services) {
  TraceLine("ClMain host=%08lX patient=%ld date=%ld services=%08lX",
            static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(host)), patient, date,
            static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(services)));
  long shown = 0;
  date = DayOrNone(date);
  try {
    if (g_handedOver.held && !OpenRecord()) {
      patient = g_handedOver.patient;
      date = g_handedOver.date;
      TraceLine("ClMain opens the handed-over patient=%ld date=%ld", patient, date);
    }
    g_handedOver = HandedOver{};
    if (OpenRecordWindow(ModuleInstance(), services, patient, date)) {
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
  date = DayOrNone(date);
  try {
    if (patient <= 0) {
      result = 0;  // no patient to show: the record stays as it is
    } else if (OpenRecord()) {
      result = ShowRecordPatient(patient, date) ? 1 : 0;
    } else {
      g_handedOver = HandedOver{true, patient, date};
      result = 1;
    }
  } catch (...) {
    result = 0;
  }
  TraceLine("ClUpdate host=%08lX flag=%ld patient=%ld date=%ld result=%ld",
            static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(host)), flag, patient, date,
            result);
  return result;
}

extern "C" long WINAPI ClDestroy(HWND host) {
  long result = 0;
  try {
    result = CloseRecord() ? 1 : 0;
  } catch (...) {
    result = 0;
  }
  TraceLine("ClDestroy host=%08lX result=%ld",
            static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(host)), result);
  return result;
}
