// Shows the modal driver's probe dialog, or a message box, for a person to look at (the
// screenshot script's "probe-dialog" and "probe-message" scenes). Not a test.
#include <windows.h>

#include <cstring>

static INT_PTR CALLBACK DemoProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SetDlgItemTextA(dlg, 1001, "Smith");
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    EndDialog(dlg, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "message") == 0)
    return MessageBoxA(nullptr, "Delete it?", "Confirm", MB_YESNO | MB_ICONQUESTION) == IDYES ? 0 : 1;
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(100), nullptr, DemoProc, 0) ==
                 IDOK
             ? 0
             : 1;
}
