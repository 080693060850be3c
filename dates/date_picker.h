/*
** date_picker.h - the calendar date picker: a modeless pop-up of window class "LB_Calendar"
** that shows one month, lets the user pick a day with the month buttons, the mouse and the
** arrow keys, and posts the chosen day number to its owner as WM_COMMAND 1124 (lParam = the day
** number). Cancelling posts nothing. One picker exists at a time; its state is module-level.
*/
#ifndef TORVANE_DATES_DATE_PICKER_H
#define TORVANE_DATES_DATE_PICKER_H

#include <windows.h>

#include "date_picker_ids.h"
#include "date_picker_layout.h"

/* The picker's state, readable by callers and tests (DatePickerCurrent). */
struct DatePickerState {
  HWND window = nullptr;  // the open picker; none when closed
  HWND owner = nullptr;   // receives the result
  HWND ok = nullptr, cancel = nullptr, previous = nullptr, next = nullptr;  // child buttons
  short year = 0, month = 0;  // the month on show
  short selectedDay = 0;      // highlighted day of that month
  long initialDate = 0;       // the date opened with (today when opened with 0)
  short warnIfEarlier = 0;    // non-zero: accepting a day before initialDate asks first
  bool acceptOnDoubleClick = false;  // the last press hit a day or the bottom row's free part
  HFONT font = nullptr;              // 9-point "Arial Bold", weight 600
  HPEN whitePen = nullptr, greyPen = nullptr;
  PickerMetrics metrics;        // cell sizes and the text height from the caption font
  bool classRegistered = false; // "LB_Calendar" is registered for the rest of the run
};

/* Opens the picker owned by `owner` on the month of `date` (today for 0) with that day selected.
** `instance` registers the class and creates the windows. Returns 1 when the pop-up was opened;
** 0, changing nothing, when a picker is already open, when the month is outside January 1970 to
** December 2099, or when the pop-up cannot be created. The result arrives later, posted. */
int OpenDatePicker(HWND owner, HINSTANCE instance, long date, short warnIfEarlier);

/* The picker's current state (window null when none is open). */
const DatePickerState& DatePickerCurrent();

#endif
