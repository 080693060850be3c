/* main_window.cpp - see main_window.h. */
#include "main_window.h"

#include "condition_gathering.h"
#include "dates.h"
#include "host_names.h"
#include "host_state.h"
#include "hand_off.h"
#include "lock_state.h"
#include "module_binding.h"
#include "perio_data.h"
#include "plr.h"
#include "records/condition_summary.h"
#include "records/perio_summary.h"
#include "resource_ids.h"
#include "service_table.h"
#include "session.h"
#include "windows_session_end.h"

namespace {

bool LoggedInWithRight(HWND window) {
  if (PlrLogin(Host().instance, window) == -1) return false;
  return PlrCheckRight(window, PLR_RIGHT_CLINICAL_RECORD, 0) > 0;
}

/* Developer command 130: the provider pick service with an empty 40-byte buffer. */
void RunProviderPick(HWND window) {
  auto pick = reinterpret_cast<ClPickProviderFn>(ServiceTable()[CL_SLOT_PICK_PROVIDER]);
  char provider[40] = {};
  if (pick) pick(window, provider);
}

/* Developer command 131: the exam selection for the current patient. */
void RunExamSelection(HWND window) {
  auto select = reinterpret_cast<ClSelectExamFn>(ServiceTable()[CL_SLOT_SELECT_EXAM]);
  if (select) select(window, Host().patient);
}

/* Developer command 132: condition gathering for the current patient as of today. */
void RunConditionGathering(HWND window) {
  uint8_t summary[condition_summary::kSize] = {};
  char today[24] = {};
  GatherProcData(window, Host().patient, DateToday(0, today), summary);
}

/* Developer command 133: the periodontal summary for the current patient as of today. */
void RunPerioSummary(HWND window) {
  uint8_t summary[perio_summary::kSize] = {};
  char today[24] = {};
  GetPerioData(window, Host().patient, DateToday(0, today), summary);
}

void OnCommand(HWND window, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDC_HOST_START: RunClinicalRecord(window); break;
    case IDC_HOST_PROVIDER: RunProviderPick(window); break;
    case IDC_HOST_EXAMS: RunExamSelection(window); break;
    case IDC_HOST_CONDITION: RunConditionGathering(window); break;
    case IDC_HOST_PERIO: RunPerioSummary(window); break;
    default: break;
  }
}

void OnPaint(HWND window) {
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  EndPaint(window, &ps);
}

LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: PostMessageA(window, WM_COMMAND, IDC_HOST_START, 0); return 0;
    case WM_COMMAND: OnCommand(window, wParam); return 0;
    case WM_PAINT: OnPaint(window); return 0;
    case WM_SIZE: return 0;
    case WM_DESTROY: EndHost(); return 0;
    case WM_QUERYENDSESSION: return MayWindowsSessionEnd();
    case WM_ENDSESSION: EndWithWindowsSession(wParam != 0); return 0;
    case kCloseRequestMessage: RequestClose(window); return 0;
    case kHandOffMessage: ReceiveHandOff(window, Host().mapping, wParam); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dispatch(window, message, wParam, lParam);
}

guarded::GuardedWindow* HostWindowObject() {
  // One hidden main window per process.
  static guarded::WindowFunction<decltype(&HostWindowProc)> object("Torvane", HostWindowProc);
  return &object;
}

void RunClinicalRecord(HWND window) {
  if (LoggedInWithRight(window)) {
    PLR_SetOverrideToLoggedIn();
    FillServiceTable();
    DbSetLockMode(KDB_LOCK_PLAIN);
    DbSetLockMode(KDB_LOCK_SUSPEND);
    CallClMain(window, Host().patient, DateToModule(Host().date), ServiceTable());
    DbSetLockMode(KDB_LOCK_END);
  }
  DestroyWindow(window);
}

void ReceiveHandOff(HWND window, HANDLE mapping, WPARAM flag) {
  long patient = 0, date = 0;
  const bool read = ReadHandOff(mapping, &patient, &date);
  /* Read once for this message: the start that wrote it may go, and the next one write. */
  if (Host().channel.read) SetEvent(Host().channel.read);
  if (!read) return;
  if (CallClUpdate(window, static_cast<long>(flag), patient, DateToModule(date)))
    Host().patient = patient;
}

void RequestClose(HWND window) { CallClDestroy(window); }

void EndHost() {
  Host().window = nullptr;
  DbEndSession();
  PostQuitMessage(0);
}
