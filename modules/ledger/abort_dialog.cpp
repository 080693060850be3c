/* abort_dialog.cpp - see abort_dialog.h. The window procedure only dispatches; the layout
** arithmetic is abort_layout's. */
#include "abort_dialog.h"

#include <cstring>

#include "abort_layout.h"
#include "ledger_ids.h"
#include "plr.h"
#include "shared/guarded_window.h"

namespace {

/* Placement codes handed to the utility library: 10 centres on the owner, 11 leaves it. */
constexpr short kPlaceCentred = 10;
constexpr short kPlaceAsIs = 11;
constexpr UINT_PTR kRepaintTimer = 1;
constexpr UINT kRepaintPeriodMs = 2000;

struct AbortState {
  HWND window = nullptr;
  HWND owner = nullptr;
  bool aborted = false;
  short buttonSetting = 1;
  short placement = kPlaceAsIs;
  char title[32] = ABORT_DEFAULT_TITLE;
  char question[80] = ABORT_DEFAULT_QUESTION;
  char caption[40] = ABORT_DEFAULT_CAPTION;
};
AbortState g;

template <size_t N>
void CopyCut(char (&to)[N], const char* from) {
  const size_t n = from ? strnlen(from, N - 1) : 0;
  if (n) std::memcpy(to, from, n);
  to[n] = 0;
}

void OnInit(HWND window) {
  g.window = window;
  PlrPlaceDialog(window, g.owner, g.placement);
  SetWindowTextA(window, g.title);
  CopyCut(g.question, ABORT_DEFAULT_QUESTION);
  CopyCut(g.caption, ABORT_DEFAULT_CAPTION);
  SetTimer(window, kRepaintTimer, kRepaintPeriodMs, nullptr);
}

void OnTimer(HWND window) {
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

void OnAbortButton(HWND window) {
  if (MessageBoxA(window, g.question, g.caption, MB_ICONINFORMATION | MB_OKCANCEL) != IDOK)
    return;
  g.aborted = true;
  DestroyWindow(window);
}

void OnDestroy(HWND window) {
  KillTimer(window, kRepaintTimer);
  if (g.window == window) g.window = nullptr;
}

INT_PTR AbortMessage(HWND window, UINT message, WPARAM wp, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: OnInit(window); return TRUE;
    case WM_TIMER:
      if (wp == kRepaintTimer) OnTimer(window);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) != IDC_ABORT_BUTTON || HIWORD(wp) != BN_CLICKED) return FALSE;
      OnAbortButton(window);
      return TRUE;
    case WM_DESTROY: OnDestroy(window); return TRUE;
    default: return FALSE;
  }
}

RECT ClientRectOf(HWND window, int id);
void Place(HWND control, const RECT& r);

/* Widens the abort button, about its centre, so that its caption has a margin on both sides
** ("Stop after this patient" touched the edges of the template's width), no wider than the
** window's client area allows. */
void FitButtonToCaption(HWND window) {
  HWND button = GetDlgItem(window, IDC_ABORT_BUTTON);
  char caption[128] = {};
  GetWindowTextA(button, caption, sizeof caption);
  HDC dc = GetDC(button);
  const HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(button, WM_GETFONT, 0, 0));
  RECT text{0, 0, 0, 0};
  DrawTextA(dc, caption, -1, &text, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  RECT margin{0, 0, 8, 7};  // dialog units: inside the button, and at the window's edges
  MapDialogRect(window, &margin);
  RECT client, r = ClientRectOf(window, IDC_ABORT_BUTTON);
  GetClientRect(window, &client);
  const int wanted = text.right + 2 * margin.right;
  const int widest = client.right - 2 * margin.bottom;
  const int width = wanted > widest ? widest : wanted;
  if (width <= r.right - r.left) return;
  const int centre = (r.left + r.right) / 2;
  r.left = centre - width / 2;
  r.right = r.left + width;
  Place(button, r);
}

short Open(HWND owner, HINSTANCE instance, const char* name, const char* title,
           const char* buttonText, short mode) {
  if (g.window) {  // one window at a time: the earlier one goes, its owner usable again
    HWND earlierOwner = g.owner;
    DestroyWindow(g.window);
    if (earlierOwner) EnableWindow(earlierOwner, TRUE);
  }
  g.aborted = false;
  g.owner = owner;
  g.placement = mode == 1 ? kPlaceCentred : kPlaceAsIs;
  CopyCut(g.title, title && *title ? title : ABORT_DEFAULT_TITLE);
  // One window at a time, so one dialog object serves them all; a failing window is destroyed,
  // and the caller's close enables its owner again.
  static guarded::DialogFunction<decltype(&AbortMessage)> abortDialog("Abort", -1, AbortMessage);
  HWND window = guarded::CreateModeless(instance, name, owner, abortDialog);
  if (!window) {
    CloseAbortDialog(owner);
    return 0;
  }
  EnableAbortButton(g.buttonSetting);
  if (buttonText && *buttonText) {
    SetDlgItemTextA(window, IDC_ABORT_BUTTON, buttonText);
    FitButtonToCaption(window);
  }
  if (owner) EnableWindow(owner, FALSE);
  return 1;
}

RECT ClientRectOf(HWND window, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(window, id), &r);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Place(HWND control, const RECT& r) {
  SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

short OpenAbortDialog(HWND owner, HINSTANCE instance, const char* title, short mode) {
  return Open(owner, instance, IDD_ABORT_ABORT, title, nullptr, mode);
}

short OpenAbortDialogWithButton(HWND owner, HINSTANCE instance, const char* title,
                                const char* buttonText, short mode) {
  return Open(owner, instance, IDD_ABORT_ABORT3, title, buttonText, mode);
}

void CloseAbortDialog(HWND owner) {
  if (owner) EnableWindow(owner, TRUE);
  if (!g.aborted && g.window) DestroyWindow(g.window);
  g.window = nullptr;
}

void SetProgressLine(const char* text, short line) {
  if (g.window)
    SetDlgItemTextA(g.window, line == 0 ? IDC_ABORT_LINE1 : IDC_ABORT_LINE2, text ? text : "");
}

void SetAbortConfirmation(const char* text, const char* caption) {
  CopyCut(g.question, text);
  CopyCut(g.caption, caption);
}

void EnableAbortButton(short flag) {
  g.buttonSetting = flag;
  if (!g.window) return;
  HWND button = GetDlgItem(g.window, IDC_ABORT_BUTTON);
  EnableWindow(button, flag != 0);
  ShowWindow(button, flag ? SW_SHOW : SW_HIDE);
}

void GrowAbortDialog(int extraWidth, int extraHeight) {
  if (!g.window) return;
  AbortLayout now{};
  GetWindowRect(g.window, &now.window);
  now.button = ClientRectOf(g.window, IDC_ABORT_BUTTON);
  now.line1 = ClientRectOf(g.window, IDC_ABORT_LINE1);
  now.line2 = ClientRectOf(g.window, IDC_ABORT_LINE2);
  const AbortLayout grown = GrownAbortLayout(now, extraWidth, extraHeight);
  SetWindowPos(g.window, nullptr, 0, 0, grown.window.right - grown.window.left,
               grown.window.bottom - grown.window.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Place(GetDlgItem(g.window, IDC_ABORT_BUTTON), grown.button);
  Place(GetDlgItem(g.window, IDC_ABORT_LINE1), grown.line1);
  Place(GetDlgItem(g.window, IDC_ABORT_LINE2), grown.line2);
}

short PumpMessages() {
  MSG msg;
  for (int i = 0; i < kAbortPumpLimit && !g.aborted; ++i) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
    if (g.window && IsDialogMessageA(g.window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return g.aborted ? 0 : 1;
}

short AbortRequested() {
  PumpMessages();
  return g.aborted ? 1 : 0;
}

HWND AbortDialogWindow() { return g.window; }
