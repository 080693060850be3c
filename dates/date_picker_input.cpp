/*
** date_picker_input.cpp - what the calendar date picker does on its buttons, mouse presses and
** keys: moving the month and the selection, accepting a day (with the optional question before
** an earlier day) and cancelling.
*/
#include "dates.h"
#include "date_picker_internal.h"

#include "plr.h"

namespace {

short FirstWeekDay(const DatePickerState& s) { return DateWeekDay(s.year, s.month, 1); }

/* Inverts the cell of `day` of the month on show directly on the window. */
void InvertDay(HWND picker, short day) {
  const DatePickerState& s = PickerState();
  int row = 0, column = 0;
  PickerDayPlace(day, FirstWeekDay(s), &row, &column);
  RECT cell = PickerCellRect(s.metrics, row, column);
  HDC dc = GetDC(picker);
  if (!dc) return;
  InvertRect(dc, &cell);
  ReleaseDC(picker, dc);
}

void ClampSelectedDay(DatePickerState& s) {
  const short length = DateDaysInMonth(s.year, s.month);
  if (s.selectedDay > length) s.selectedDay = length;
}

/* Moves the selection by `delta` days, into the next or previous month when it crosses. */
void MoveSelection(HWND picker, long delta) {
  DatePickerState& s = PickerState();
  const long current = DateMake(s.year, s.month, s.selectedDay);
  if (current == 0) return;  // a month beyond the library's years: nothing to move from
  short year = 0, month = 0, day = 0;
  DateSplit(current + delta, &year, &month, &day);
  if (month < 1) return;  // moved off the library's first day
  if (year != s.year || month != s.month) {
    s.year = year;
    s.month = month;
    s.selectedDay = day;
    InvalidateRect(picker, nullptr, FALSE);
    return;
  }
  InvertDay(picker, s.selectedDay);
  s.selectedDay = day;
  InvertDay(picker, s.selectedDay);
  s.acceptOnDoubleClick = true;
}

/* Enter: posts the selected day to the owner and closes, unless it is no date or the user
** declines the question before an earlier day. */
void Accept(HWND picker) {
  DatePickerState& s = PickerState();
  const long chosen = DateMake(s.year, s.month, s.selectedDay);
  if (chosen == 0) return;
  if (s.warnIfEarlier != 0 && chosen < s.initialDate) {
    const int answer = PlrMessage(picker, PLR_MSG_ERROR, PICKER_EARLIER_MESSAGE, 0, 0, MB_OKCANCEL);
    if (answer == IDCANCEL) return;
    if (s.window != picker) return;  // closed while the question was open (owner destroyed)
  }
  PostMessageA(s.owner, WM_COMMAND, MAKEWPARAM(IDM_PICKER_RESULT, 0), static_cast<LPARAM>(chosen));
  DestroyWindow(picker);
}

}  // namespace

void PickerOnCommand(HWND picker, int id) {
  DatePickerState& s = PickerState();
  switch (id) {
    case IDC_PICKER_PREVIOUS:
    case IDC_PICKER_NEXT:
      PickerStepMonth(&s.year, &s.month, id == IDC_PICKER_NEXT ? 1 : -1);
      ClampSelectedDay(s);
      InvalidateRect(picker, nullptr, FALSE);
      SetFocus(picker);
      break;
    case IDC_PICKER_OK:
    case IDC_PICKER_CANCEL:
      SendMessageA(picker, WM_KEYDOWN, id == IDC_PICKER_OK ? VK_RETURN : VK_ESCAPE, 0);
      if (IsWindow(picker)) SetFocus(picker);
      break;
    default: break;
  }
}

void PickerOnButtonDown(HWND picker, int px, int py) {
  DatePickerState& s = PickerState();
  const PickerHit hit =
      PickerHitTest(s.metrics, px, py, FirstWeekDay(s), DateDaysInMonth(s.year, s.month));
  switch (hit.kind) {
    case PICKER_HIT_BUTTON_ROW: s.acceptOnDoubleClick = true; break;
    case PICKER_HIT_DAY:
      InvertDay(picker, s.selectedDay);
      s.selectedDay = hit.day;
      InvertDay(picker, s.selectedDay);
      s.acceptOnDoubleClick = true;
      break;
    case PICKER_HIT_NOTHING: s.acceptOnDoubleClick = false; break;
  }
}

void PickerOnDoubleClick(HWND picker) {
  if (PickerState().acceptOnDoubleClick) SendMessageA(picker, WM_KEYDOWN, VK_RETURN, 0);
}

void PickerOnKeyDown(HWND picker, WPARAM key) {
  switch (key) {
    case VK_LEFT: MoveSelection(picker, -1); break;
    case VK_RIGHT: MoveSelection(picker, 1); break;
    case VK_UP: MoveSelection(picker, -7); break;
    case VK_DOWN: MoveSelection(picker, 7); break;
    case VK_RETURN: Accept(picker); break;
    case VK_ESCAPE: DestroyWindow(picker); break;
    default: break;
  }
}
