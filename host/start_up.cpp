/* start_up.cpp - see start_up.h. */
#include "start_up.h"

#include "command_line.h"
#include "hand_off.h"
#include "hand_off_channel.h"
#include "host_names.h"
#include "host_state.h"
#include "main_window.h"
#include "module_binding.h"
#include "plr.h"
#include "resource_ids.h"
#include "session.h"

namespace {

/* Another copy holds the claim. It makes its window only after the database is ready, and ends
** after its window has gone, so a start at either moment waits (bounded) rather than dropping its
** patient: for the window, to hand the patient over as of this process's start; or for the claim
** to come free, and then this process is the running copy (false). After the wait with neither,
** that copy is stuck before its window (a report of the database waiting for the user) and the
** patient is dropped, as when no copy could take it. */
bool HandToRunningCopy(long patient, long date) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND running = FindWindowA(kHostClassName, nullptr)) {
      HandOffPatientAsOf(running, patient, date, 1, ProcessStartTime());
      return true;
    }
    if (!ExistsPreviousInstance(kInstanceClaimName)) return false;
    if (GetTickCount() - start >= kHandOffWaitMs) return true;
    Sleep(kHandOffPollMs);
  }
}

/* The running copy holds the channel of later starts for its life; its own start counts as the
** newest so far, so that a start made before it (which lost the race for the claim) does not
** replace its patient. */
void OpenChannelAsRunningCopy(HandOffChannel* channel) {
  OpenHandOffChannel(channel);
  HandOffLock lock(*channel, kHandOffWaitMs);
  RecordStart(*channel, ProcessStartTime());
}

int RunMessageLoop() {
  MSG msg;
  BOOL got;
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) return kExitStartFailed;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void ReleaseHost() {
  if (ClinicalRecordLoaded()) ReleaseClinicalRecord();
  if (Host().mapping) CloseHandle(Host().mapping);
  Host().mapping = nullptr;
  CloseHandOffChannel(&Host().channel);
}

}  // namespace

int RegisterHostClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = guarded::WindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, IDI_TORVANE);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszMenuName = IDM_WELLSCR;
  wc.lpszClassName = kHostClassName;
  return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

int CreateHostWindow(HINSTANCE instance, int /*show*/) {
  Host().instance = instance;
  if (!DbInitialise()) return 0;
  Host().session = DbCurrentSession();
  BindClinicalRecord();
  HWND window = CreateWindowExA(0, kHostClassName, kHostTitle, WS_CAPTION | WS_SYSMENU, 50, 50,
                                480, 300, nullptr, nullptr, instance, HostWindowObject());
  Host().window = window;
  if (!window) {
    DbEndSession();
    return 0;
  }
  ShowWindow(window, SW_HIDE);
  UpdateWindow(window);
  return 1;
}

int RunHost(HINSTANCE instance, HINSTANCE previous, const char* commandLine) {
  HostState& host = Host();
  if (!ReadCommandLine(commandLine, &host.patient, &host.date)) return 0;
  if (ExistsPreviousInstance(kInstanceClaimName) && HandToRunningCopy(host.patient, host.date))
    return 0;
  host.mapping = CreateHandOffMapping();
  OpenChannelAsRunningCopy(&host.channel);
  const bool registered = previous || RegisterHostClass(instance);
  int code = registered && CreateHostWindow(instance, SW_HIDE) ? RunMessageLoop() : kExitStartFailed;
  ReleaseHost();
  return code;
}
