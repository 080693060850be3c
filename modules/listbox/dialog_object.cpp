/*
** dialog_object.cpp - the dialog object: binding to its dialog window, the field registry and
** the operations over all fields.
*/
#include "dialog_object.h"

#include <new>

#include "shared/guarded_window.h"

PlrDialog::~PlrDialog() = default;

INT_PTR PlrDialog::OnInitDialog() {
  InitFields();
  ExchangeFields(kToControl);
  return TRUE;
}

void PlrDialog::OnOK(int code) {
  if (!ValidateFields()) return;
  ExchangeFields(kFromControl);
  EndDialogOnce(code);
}

void PlrDialog::OnCancel(int code) { EndDialogOnce(code); }

INT_PTR PlrDialog::DialogProc(UINT message, WPARAM first, LPARAM second) {
  return DispatchToFields(message, first, second);
}

INT_PTR PlrDialog::Run(HINSTANCE instance, const char* name, HWND owner) {
  // Through the shared dialog procedure: a handler that fails ends the dialog with -1, as one
  // that could not be shown.
  return guarded::RunModal(instance, name, owner, "dialog object", -1,
                           [this](HWND dialog, UINT message, WPARAM first, LPARAM second) {
                             if (message == WM_INITDIALOG) second = reinterpret_cast<LPARAM>(this);
                             return BindingMessage(dialog, message, first, second);
                           });
}

void PlrDialog::EndDialogOnce(INT_PTR result) {
  if (window_ && !ended_) EndDialog(window_, result);
  ended_ = TRUE;
}

int PlrDialog::AddField(DialogField* field) {
  if (!field) return 0;
  try {
    registry_.emplace(fieldCount_ + 1, FieldRef(field));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return ++fieldCount_;
}

DialogField* PlrDialog::Field(int number) {
  const auto it = registry_.find(number);
  return it == registry_.end() ? nullptr : it->second.get();
}

void PlrDialog::InitFields() {
  for (auto& [number, field] : registry_) field->Init();
}

INT_PTR PlrDialog::DispatchToFields(UINT message, WPARAM first, LPARAM second) {
  for (auto& [number, field] : registry_) {
    if (!(field->Flags() & kFieldMessages)) continue;
    const LRESULT answer = field->HandleMessage(message, first, second);
    if (answer) return answer;
  }
  if (message == WM_CLOSE) {
    OnCancel(IDCANCEL);
    return 1;
  }
  if (message == WM_COMMAND && LOWORD(first) == IDOK) {
    OnOK(IDOK);
    return 1;
  }
  if (message == WM_COMMAND && LOWORD(first) == IDCANCEL) {
    OnCancel(IDCANCEL);
    return 1;
  }
  return 0;
}

bool PlrDialog::AnyFieldChanged() {
  for (auto& [number, field] : registry_)
    if ((field->Flags() & kFieldChanged) && field->IsChanged()) return true;
  return false;
}

bool PlrDialog::ValidateFields() {
  for (auto& [number, field] : registry_) {
    if (!(field->Flags() & kFieldValidated)) continue;
    if (!field->Validate()) {
      if (HWND control = field->ControlWindow()) SetFocus(control);
      return false;
    }
  }
  return true;
}

void PlrDialog::ExchangeFields(int direction) {
  const DWORD bit = direction == kToControl ? kFieldToControl : kFieldFromControl;
  for (auto& [number, field] : registry_)
    if (field->Flags() & bit) field->Exchange(direction);
}

DialogField* PlrDialog::FieldOfControl(HWND control) {
  if (!window_ || !control) return nullptr;
  for (auto& [number, field] : registry_)
    if (GetDlgItem(window_, field->Control()) == control) return field.get();
  return nullptr;
}

PlrDialog* DialogObjectOf(HWND dialog) {
  return reinterpret_cast<PlrDialog*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

INT_PTR PlrDialog::BindingMessage(HWND dialog, UINT message, WPARAM first, LPARAM second) {
  if (message == WM_INITDIALOG) {
    PlrDialog* object = reinterpret_cast<PlrDialog*>(second);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, second);
    if (!object) return TRUE;
    object->window_ = dialog;
    object->ended_ = FALSE;
    return object->OnInitDialog();
  }
  PlrDialog* object = DialogObjectOf(dialog);
  if (!object) return 0;
  const INT_PTR answer = object->DialogProc(message, first, second);
  if (message == WM_NCDESTROY && object->window_ == dialog) {
    // The object outlives its dialog: it keeps no handle of a window that is gone.
    object->window_ = nullptr;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
  }
  return answer;
}
