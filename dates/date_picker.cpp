/*
** date_picker.cpp - the calendar date picker's window: opening it (font, pens, place, class,
** pop-up and buttons), its window procedure, painting and closing. Input: date_picker_input.cpp;
** geometry: date_picker_layout.cpp; what is painted: date_picker_paint.cpp.
*/
#include "date_picker.h"

#include "dates.h"
#include "date_picker_internal.h"
#include "date_picker_paint.h"
#include "shared/guarded_window.h"

#include <initializer_list>

namespace {

const char kClassName[] = "LB_Calendar";

DatePickerState g_picker;

void DeleteGdiObjects(DatePickerState& s) {
  if (s.font) DeleteObject(s.font);
  if (s.whitePen) DeleteObject(s.whitePen);
  if (s.greyPen) DeleteObject(s.greyPen);
  s.font = nullptr;
  s.whitePen = s.greyPen = nullptr;
}

/* Caption font, pens and the sizes of "X", measured on the owner's display context. */
void CreateGdiObjects(HWND owner, DatePickerState& s) {
  HDC dc = GetDC(owner);
  s.font = CreateFontA(-MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, 600, 0, 0, 0, 0, 0,
                       0, 0, 0, "Arial Bold");
  HGDIOBJ previous = SelectObject(dc, s.font);
  SIZE x{};
  GetTextExtentPoint32A(dc, "X", 1, &x);
  SelectObject(dc, previous);
  ReleaseDC(owner, dc);
  s.whitePen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  s.greyPen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  s.metrics = PickerMetricsFrom(x.cx, x.cy);
}

LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

/* The picker's window object: one picker at a time, whose state is the process's picker. */
guarded::WindowFunction<decltype(&Dispatch)> g_pickerWindow("date picker", Dispatch);

bool RegisterPickerClass(HINSTANCE instance) {
  if (g_picker.classRegistered) return true;
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = guarded::WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kClassName;
  g_picker.classRegistered =
      RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return g_picker.classRegistered;
}

HWND CreateButton(HWND picker, HINSTANCE instance, const char* caption, int id) {
  const DatePickerState& s = g_picker;
  RECT client{};
  GetClientRect(picker, &client);
  const RECT r = PickerButtonRect(s.metrics, client, id);
  HWND button = CreateWindowExA(0, "BUTTON", caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                r.left, r.top, r.right - r.left, r.bottom - r.top, picker,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                                nullptr);
  if (button) {
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), FALSE);
    ShowWindow(button, SW_SHOWNA);
    UpdateWindow(button);
  }
  return button;
}

void OnPaint(HWND hwnd) {
  DatePickerState& s = g_picker;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  HGDIOBJ previous = SelectObject(dc, s.font);
  SIZE xx{};
  GetTextExtentPoint32A(dc, "XX", 2, &xx);
  const short length = DateDaysInMonth(s.year, s.month);
  if (s.selectedDay > length) s.selectedDay = length;
  char title[32];
  PickerTitle(DateMonthName(s.month), s.year, title, sizeof title);
  static PickerPaintPlan plan;  // one picker, one thread: no need for 8 KB on the stack
  PickerPlanPaint(s.metrics, xx.cx, title, DateWeekDay(s.year, s.month, 1), length,
                  s.selectedDay, &plan);
  PickerDrawPlan(dc, plan, s.whitePen, s.greyPen);
  SelectObject(dc, previous);
  EndPaint(hwnd, &ps);
  for (HWND button : {s.ok, s.cancel, s.previous, s.next}) {
    if (!button) continue;
    InvalidateRect(button, nullptr, FALSE);
    UpdateWindow(button);
  }
}

void OnDestroy() {
  DatePickerState& s = g_picker;
  s.window = s.ok = s.cancel = s.previous = s.next = nullptr;
}

LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
    case WM_SIZE: return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_COMMAND: PickerOnCommand(hwnd, LOWORD(wp)); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      PickerOnButtonDown(hwnd, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: PickerOnDoubleClick(hwnd); return 0;
    case WM_KEYDOWN: PickerOnKeyDown(hwnd, wp); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    /* The buttons are destroyed after the picker's WM_DESTROY and paint with its font until
    ** then: the font and pens go once they are gone. */
    case WM_NCDESTROY: DeleteGdiObjects(g_picker); return DefWindowProcA(hwnd, msg, wp, lp);
    default: return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

}  // namespace

DatePickerState& PickerState() { return g_picker; }

const DatePickerState& DatePickerCurrent() { return g_picker; }

int OpenDatePicker(HWND owner, HINSTANCE instance, long date, short warnIfEarlier) {
  DatePickerState& s = g_picker;
  if (s.window) return 0;
  char today[24] = {};
  const long initial = date != 0 ? date : DateToday(0, today);
  short year = 0, month = 0, day = 0;
  DateSplit(initial, &year, &month, &day);
  if (!PickerMonthOpens(year, month)) return 0;
  if (!RegisterPickerClass(instance)) return 0;

  CreateGdiObjects(owner, s);
  RECT ownerRect{};
  if (!owner || !GetWindowRect(owner, &ownerRect)) GetWindowRect(GetDesktopWindow(), &ownerRect);
  const POINT at = PickerPosition(s.metrics, ownerRect, OwnerScreen(owner));
  const SIZE size =
      PickerWindowSize(s.metrics, GetSystemMetrics(SM_CYCAPTION), GetSystemMetrics(SM_CYFRAME));

  // The state is in place before the window exists: creation already sends it messages.
  s.owner = owner;
  s.year = year;
  s.month = month;
  s.selectedDay = day;
  s.initialDate = initial;
  s.warnIfEarlier = warnIfEarlier;
  s.acceptOnDoubleClick = false;
  HWND picker = CreateWindowExA(0, kClassName, "Select Date", WS_POPUP | WS_VISIBLE | WS_CAPTION,
                                at.x, at.y, size.cx, size.cy, owner, nullptr, instance,
                                &g_pickerWindow);
  if (!picker) {
    DeleteGdiObjects(s);
    return 0;
  }
  s.window = picker;
  s.ok = CreateButton(picker, instance, "OK", IDC_PICKER_OK);
  s.cancel = CreateButton(picker, instance, "Cancel", IDC_PICKER_CANCEL);
  s.previous = CreateButton(picker, instance, "<<", IDC_PICKER_PREVIOUS);
  s.next = CreateButton(picker, instance, ">>", IDC_PICKER_NEXT);
  return 1;
}
