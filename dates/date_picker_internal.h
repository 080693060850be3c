/*
** date_picker_internal.h - what the picker's window procedure (date_picker.cpp) and its input
** handlers (date_picker_input.cpp) share: the one state and the handlers of each message.
*/
#ifndef TORVANE_DATES_DATE_PICKER_INTERNAL_H
#define TORVANE_DATES_DATE_PICKER_INTERNAL_H

#include "date_picker.h"

/* The module-level state of the one picker. */
DatePickerState& PickerState();

/* WM_COMMAND from a child button `id`. */
void PickerOnCommand(HWND picker, int id);
/* WM_LBUTTONDOWN and WM_RBUTTONDOWN at client point (px, py). */
void PickerOnButtonDown(HWND picker, int px, int py);
/* WM_LBUTTONDBLCLK and WM_RBUTTONDBLCLK. */
void PickerOnDoubleClick(HWND picker);
/* WM_KEYDOWN of virtual key `key`. */
void PickerOnKeyDown(HWND picker, WPARAM key);

#endif
