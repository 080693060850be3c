/*
** text_field.cpp - the text field: an edit control over a bounded text buffer.
*/
#include "text_field.h"

#include <cstring>

TextField::TextField(PlrDialog* dialog, int control, char* buffer, int size, BOOL required,
                     short message)
    : DialogField(dialog, control, buffer),
      maxLength_(size < 1 ? 1 : size > kMaxTextField ? kMaxTextField : size),
      required_(required),
      message_(message) {}

void TextField::Init() {
  if (HWND c = ControlWindow()) SendMessageA(c, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_ - 1), 0);
}

void TextField::ControlText(char* out) const {
  out[0] = '\0';
  if (HWND c = ControlWindow()) GetWindowTextA(c, out, maxLength_);
  out[maxLength_ - 1] = '\0';
  TrimTrailingBlanks(out);
}

void TextField::BufferText(char* out) const {
  const char* buffer = static_cast<const char*>(Variable());
  const size_t n = buffer ? strnlen(buffer, static_cast<size_t>(maxLength_ - 1)) : 0;
  if (n) std::memcpy(out, buffer, n);
  out[n] = '\0';
}

BOOL TextField::IsChanged() {
  char control[kMaxTextField], buffer[kMaxTextField];
  ControlText(control);
  BufferText(buffer);
  TrimTrailingBlanks(buffer);  // the blanks of a padded variable are never shown, so not a change
  return std::strcmp(control, buffer) != 0;
}

BOOL TextField::Validate() {
  char text[kMaxTextField];
  ControlText(text);
  if (text[0] || !required_) return TRUE;
  ShowFieldMessage(DialogWindow(), message_);
  return FALSE;
}

void TextField::Exchange(int direction) {
  char text[kMaxTextField];
  if (direction == kToControl) {
    BufferText(text);
    TrimTrailingBlanks(text);
    if (HWND c = ControlWindow()) SetWindowTextA(c, text);
    return;
  }
  char* buffer = static_cast<char*>(Variable());
  if (!buffer) return;
  ControlText(text);
  std::memcpy(buffer, text, std::strlen(text) + 1);
}

void TextField::SetRequired(BOOL on) { required_ = on; }
