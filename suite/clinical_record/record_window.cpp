/* record_window.cpp - see record_window.h. The window procedure only dispatches; the texts come
** from record_text.h. */
#include "record_window.h"

#include "record_text.h"

namespace {

const char kClassName[] = "OrvalleClinicalRecord";
enum { ID_HEADING = 100, ID_PATIENT = 101, ID_DATE = 102 };

struct RecordState {
  HWND window = nullptr;
  HFONT font = nullptr;
  long patient = 0;
  long date = 0;
};
RecordState g_record;

void CreateLabel(HWND parent, HINSTANCE instance, int id, int y, const char* text, HFONT font) {
  HWND label = CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_LEFT, 24, y, 380,
                               28, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               instance, nullptr);
  SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void UpdateTexts(HWND window) {
  SetWindowTextA(window, RecordTitle(g_record.patient).c_str());
  SetDlgItemTextA(window, ID_PATIENT, PatientLine(g_record.patient).c_str());
  SetDlgItemTextA(window, ID_DATE, DateLine(g_record.date).c_str());
}

void OnCreate(HWND window) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
  g_record.font = CreateFontA(-22, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_SWISS, "Arial");
  CreateLabel(window, instance, ID_HEADING, 12, "Pellora Clinical Record",
              static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  CreateLabel(window, instance, ID_PATIENT, 40, "", g_record.font);
  CreateLabel(window, instance, ID_DATE, 76, "", g_record.font);
  HWND close = CreateWindowExA(0, "BUTTON", "Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                               BS_DEFPUSHBUTTON, 24, 124, 100, 30, window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), instance,
                               nullptr);
  SendMessageA(close, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  UpdateTexts(window);
}

void OnDestroy() {
  g_record.window = nullptr;
  if (g_record.font) DeleteObject(g_record.font);
  g_record.font = nullptr;
}

LRESULT CALLBACK RecordProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_COMMAND: if (LOWORD(wp) == IDCANCEL) DestroyWindow(window); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    default: return DefWindowProcA(window, message, wp, lp);
  }
}

bool RegisterRecordClass(HINSTANCE module) {
  WNDCLASSA wc{};
  if (GetClassInfoA(module, kClassName, &wc)) return true;
  wc.lpfnWndProc = RecordProc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

HWND OpenRecordWindow(HINSTANCE module, long patient, long date) {
  if (g_record.window || !RegisterRecordClass(module)) return nullptr;
  g_record.patient = patient;
  g_record.date = date;
  g_record.window = CreateWindowExA(0, kClassName, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                    CW_USEDEFAULT, 440, 220, nullptr, nullptr, module, nullptr);
  if (!g_record.window) return nullptr;
  ShowWindow(g_record.window, SW_SHOWNORMAL);
  UpdateWindow(g_record.window);
  SetForegroundWindow(g_record.window);
  return g_record.window;
}

HWND OpenRecord() { return g_record.window; }

bool ShowRecordPatient(long patient, long date) {
  if (!g_record.window) return false;
  g_record.patient = patient;
  g_record.date = date;
  UpdateTexts(g_record.window);
  return true;
}

bool CloseRecord() {
  if (!g_record.window) return false;
  DestroyWindow(g_record.window);
  return true;
}

void RunRecordLoop() {
  while (g_record.window) {
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      CloseRecord();
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (got == -1) {
      CloseRecord();
      return;
    }
    if (IsDialogMessageA(g_record.window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
