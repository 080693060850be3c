// Shows the calendar date picker over a small owner window, for the screenshot script:
//   picker_demo.exe [YYYY MM DD]     (default 15 June 2007)
// Prints the chosen day number and its text (nothing when cancelled) and ends when the picker
// closes.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "date_picker.h"
#include "dates.h"

namespace {

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == IDM_PICKER_RESULT) {
    char text[20];
    printf("chosen %ld %s\n", static_cast<long>(lp), DateFormat(text, static_cast<long>(lp)));
    fflush(stdout);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  short y = 2007, m = 6, d = 15;
  if (__argc >= 4) {
    y = static_cast<short>(atoi(__argv[1]));
    m = static_cast<short>(atoi(__argv[2]));
    d = static_cast<short>(atoi(__argv[3]));
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "PickerDemoOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, wc.lpszClassName, "Picker demo", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               40, 40, 480, 420, nullptr, nullptr, instance, nullptr);
  if (!owner || !OpenDatePicker(owner, instance, DateMake(y, m, d), 0)) {
    fprintf(stderr, "the picker did not open\n");
    return 1;
  }
  MSG msg;
  while (DatePickerCurrent().window && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);  // the result
  DestroyWindow(owner);
  return 0;
}
