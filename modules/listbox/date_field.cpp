/*
** date_field.cpp - the date field: an edit control over a day number.
*/
#include "date_field.h"

#include <cstring>

#include "dates.h"
#include "typed_date.h"

namespace {

long LibraryToday() {
  char text[24];
  return DateToday(0, text);
}

}  // namespace

DateField::DateField(PlrDialog* dialog, int control, long* date, BOOL required)
    : DialogField(dialog, control, date), required_(required), today_(LibraryToday) {}

void DateField::Init() {
  if (HWND c = ControlWindow()) SendMessageA(c, EM_LIMITTEXT, kDateFieldChars, 0);
}

void DateField::ControlText(char* out) const {
  out[0] = '\0';
  if (HWND c = ControlWindow()) GetWindowTextA(c, out, maxLength_);
  out[maxLength_ - 1] = '\0';
}

bool DateField::NormaliseControl() {
  HWND c = ControlWindow();
  if (!c) return false;
  char text[12];
  ControlText(text);
  short year = 0, month = 0, day = 0;
  DateSplit(today_ ? today_() : 0, &year, &month, &day);
  char normal[kDateTextSize];
  if (!NormaliseTypedDate(text, year, normal)) return false;
  SetWindowTextA(c, normal);
  return true;
}

LRESULT DateField::HandleMessage(UINT message, WPARAM first, LPARAM) {
  if (message != WM_COMMAND || LOWORD(first) != Control() || HIWORD(first) != EN_KILLFOCUS)
    return 0;
  NormaliseControl();
  return 1;
}

BOOL DateField::IsChanged() {
  const long* date = static_cast<const long*>(Variable());
  const long current = date ? *date : 0;
  char text[12];
  ControlText(text);
  if (TrimTrailingBlanks(text) == 0) return current != 0;
  const long typed = DateFromText(text);
  return typed == 0 || typed != current;
}

BOOL DateField::Fail(short message) {
  ShowFieldMessage(DialogWindow(), message);
  if (HWND c = ControlWindow()) {
    SetFocus(c);
    SendMessageA(c, EM_SETSEL, 0, -1);
  }
  return FALSE;
}

BOOL DateField::Validate() {
  NormaliseControl();
  char text[12];
  ControlText(text);
  const size_t n = std::strlen(text);
  if (n == 8 && text[2] == '/' && text[5] == '/') return Fail(kMsgDateInvalid);
  if (n == 0) return required_ ? Fail(kMsgDateRequired) : TRUE;
  if (std::strcmp(text, " ") == 0) return required_ ? Fail(kMsgDateInvalid) : TRUE;
  return DateFromText(text) ? TRUE : Fail(kMsgDateInvalid);
}

void DateField::Exchange(int direction) {
  long* date = static_cast<long*>(Variable());
  HWND c = ControlWindow();
  if (!date || !c) return;
  if (direction == kToControl) {
    char text[kDateTextSize];
    DateFormat(text, *date);
    SetWindowTextA(c, text);
    return;
  }
  char text[12];
  ControlText(text);
  if (TrimTrailingBlanks(text) == 0) {
    *date = 0;
    return;
  }
  if (const long typed = DateFromText(text)) *date = typed;
}

void DateField::SetRequired(BOOL on) { required_ = on; }
