/*
** choice_field.cpp - the choice field: a combo box over a small integer variable, with an
** optional "<ALL>" entry and a widened drop-down list.
*/
#include "choice_field.h"

#include <cstring>

#include "dialog_object.h"
#include "shared/guarded_window.h"

const char kAllEntryText[] = "<ALL>";

namespace {

LRESULT CALLBACK ChoiceProc(HWND combo, UINT message, WPARAM first, LPARAM second) {
  PlrDialog* dialog = DialogObjectOf(GetParent(combo));
  ChoiceField* field =
      dialog ? dynamic_cast<ChoiceField*>(dialog->FieldOfControl(combo)) : nullptr;
  if (!field || !field->PreviousProc()) return 0;
  const WNDPROC previous = field->PreviousProc();
  static bool failed = false;  // reported once
  // Under the shared guard: a message the field failed on still reaches the combo box.
  return guarded::Message(
      "choice field", message, &failed,
      [&] {
        if (message == WM_CTLCOLORLISTBOX) field->PlaceDropDown(reinterpret_cast<HWND>(second));
        return CallWindowProcA(previous, combo, message, first, second);
      },
      [&] { return CallWindowProcA(previous, combo, message, first, second); });
}

}  // namespace

ChoiceField::ChoiceField(PlrDialog* dialog, int control, void* variable, int size, BOOL allEntry,
                         int extraWidth)
    : DialogField(dialog, control, variable),
      size_(size < 1 ? 1 : size > 4 ? 4 : size),
      allEntry_(allEntry),
      extraWidth_(extraWidth) {}

void ChoiceField::Init() {
  HWND c = ControlWindow();
  if (!c) return;
  if (allEntry_) {
    const LRESULT i = SendMessageA(c, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(kAllEntryText));
    if (i >= 0) SendMessageA(c, CB_SETITEMDATA, static_cast<WPARAM>(i), 0);
  }
  if (extraWidth_) {
    state_ = kMeasure;
    previousProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ChoiceProc)));
  }
}

LRESULT ChoiceField::HandleMessage(UINT message, WPARAM, LPARAM) {
  if (message == WM_MOVE) state_ = kReposition;
  return 0;
}

DWORD ChoiceField::VariableValue() const {
  DWORD value = 0;
  if (const void* v = Variable()) std::memcpy(&value, v, static_cast<size_t>(size_));
  return value;
}

DWORD ChoiceField::SelectedValue(bool* any) const {
  *any = false;
  HWND c = ControlWindow();
  if (!c) return 0;
  const LRESULT sel = SendMessageA(c, CB_GETCURSEL, 0, 0);
  if (sel < 0) return 0;
  *any = true;
  const LRESULT data = SendMessageA(c, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
  return data == CB_ERR ? 0 : static_cast<DWORD>(data);
}

BOOL ChoiceField::IsChanged() {
  bool any = false;
  const DWORD selected = SelectedValue(&any);
  return any ? selected != VariableValue() : VariableValue() != 0;
}

void ChoiceField::Exchange(int direction) {
  HWND c = ControlWindow();
  if (!c) return;
  if (direction == kToControl) {
    const DWORD value = VariableValue();
    const int n = static_cast<int>(SendMessageA(c, CB_GETCOUNT, 0, 0));
    int found = -1;
    for (int i = 0; i < n && found < 0; ++i)
      if (static_cast<DWORD>(SendMessageA(c, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == value)
        found = i;
    SendMessageA(c, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    return;
  }
  void* v = Variable();
  if (!v) return;
  bool any = false;
  const DWORD selected = SelectedValue(&any);
  std::memcpy(v, &selected, static_cast<size_t>(size_));
}

void ChoiceField::PlaceDropDown(HWND dropDown) {
  if (state_ == kMeasure || state_ == kReposition) {
    dropDown_ = dropDown;
    GetWindowRect(dropDown, &dropRect_);
    if (state_ == kMeasure) dropWidth_ = dropRect_.right - dropRect_.left + extraWidth_;
    state_ = kSettled;
  }
  if (dropDown_)
    SetWindowPos(dropDown_, nullptr, dropRect_.left, dropRect_.top, dropWidth_,
                 dropRect_.bottom - dropRect_.top, SWP_NOZORDER | SWP_NOACTIVATE);
}
