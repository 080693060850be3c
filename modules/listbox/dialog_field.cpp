/*
** dialog_field.cpp - the base behaviour of a dialog field and the helpers the kinds share.
*/
#include "dialog_field.h"

#include <cstring>

#include "dialog_object.h"
#include "plr.h"

DialogField::DialogField(PlrDialog* dialog, int control, void* variable)
    : dialog_(dialog), control_(static_cast<WORD>(control)), variable_(variable) {
  if (dialog_) dialog_->AddField(this);
}

void DialogField::Init() {}
void DialogField::Reserved() {}
LRESULT DialogField::HandleMessage(UINT, WPARAM, LPARAM) { return 0; }
BOOL DialogField::IsChanged() { return FALSE; }
BOOL DialogField::Validate() { return TRUE; }
void DialogField::Exchange(int) {}

void DialogField::Enable(BOOL on) {
  if (HWND control = ControlWindow()) EnableWindow(control, on);
}

HWND DialogField::DialogWindow() const { return dialog_ ? dialog_->Window() : nullptr; }

HWND DialogField::ControlWindow() const {
  HWND dialog = DialogWindow();
  return dialog ? GetDlgItem(dialog, control_) : nullptr;
}

void ShowFieldMessage(HWND owner, short number) {
  PlrMessage(owner, PLR_MSG_ERROR, number, 0, 0, 0);
}

size_t TrimTrailingBlanks(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
  return n;
}
