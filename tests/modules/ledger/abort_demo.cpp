// Shows the progress and abort window over a small owner window, for the screenshot script:
//   abort_demo.exe            the plain window, centred on its owner, with the aging rebuild's
//                             progress lines
//   abort_demo.exe named      the window with a named button, grown by 60 x 16 pixels
// Ends when the user confirms the abort or closes the owner.
#include <windows.h>

#include <cstring>

#include "abort_dialog.h"

namespace {

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const bool named = __argc >= 2 && std::strcmp(__argv[1], "named") == 0;
  WNDCLASSA wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "AbortDemoOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, wc.lpszClassName, "Pellora Ledger", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               40, 40, 560, 400, nullptr, nullptr, instance, nullptr);
  const short opened =
      named ? OpenAbortDialogWithButton(owner, instance, "Recall List", "&Stop after this patient", 1)
            : OpenAbortDialog(owner, instance, "Aging Rebuild", 1);
  if (!owner || !opened) return 1;
  if (named) {
    GrowAbortDialog(60, 16);
    SetProgressLine("Patient 1010 of 1061", 0);
    SetProgressLine("Chen, Robert K - recall due 06/14, two reminders sent", 1);
  } else {
    SetProgressLine("pass 2", 0);
    SetProgressLine("1234", 1);
  }
  while (PumpMessages() && IsWindow(owner)) WaitMessage();
  CloseAbortDialog(owner);
  DestroyWindow(owner);
  return 0;
}
