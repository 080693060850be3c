/*
** dialog_field.h - the field object of the dialog fields: one per control of a dialog object
** (dialog_object.h), knowing its control, the caller's variable behind it, how to copy between
** the two in either direction, whether the user changed it, and how to check it.
**
** Fields are reference-counted and deleted through their virtual destructor when the last
** reference goes; create them with new: the constructor registers the field in its dialog under
** the next field number, and the registry's reference keeps it. Callers that keep a field beyond
** the dialog object hold a FieldRef.
**
** Layout (i686), after the vtable pointer:
**   offset  4  LONG        refs_      references held by the registry and by callers
**   offset  8  DWORD       flags_     kFieldMessages | kFieldToControl | kFieldFromControl |
**                                     kFieldChanged | kFieldValidated, all set at creation
**   offset 12  PlrDialog*  dialog_
**   offset 16  WORD        control_   the control's identifier in the dialog
**   offset 20  void*       variable_  the caller's variable
**   (24 bytes)
** Virtual slots, in this order: destructor, Init, (no arguments, does nothing), HandleMessage,
** IsChanged, Validate, Exchange, Enable; the text and date fields add SetRequired, the list
** field SetColumns.
*/
#ifndef TORVANE_MODULES_LISTBOX_DIALOG_FIELD_H
#define TORVANE_MODULES_LISTBOX_DIALOG_FIELD_H

#include <windows.h>

#include <cstddef>

class PlrDialog;

enum : DWORD {
  kFieldMessages = 0x01,     // receives the dialog's messages
  kFieldToControl = 0x02,    // copied to the control (exchange direction 0)
  kFieldFromControl = 0x04,  // copied from the control (exchange direction 1)
  kFieldChanged = 0x08,      // asked whether changed
  kFieldValidated = 0x10,    // validated
  kFieldAll = 0x1F
};

/* Exchange directions. */
enum : int { kToControl = 0, kFromControl = 1 };

class DialogField {
 public:
  DialogField(PlrDialog* dialog, int control, void* variable);
  virtual ~DialogField() = default;
  DialogField(const DialogField&) = delete;
  DialogField& operator=(const DialogField&) = delete;

  virtual void Init();
  virtual void Reserved();
  /* A dialog message offered to the field; non-zero = taken, and the dialog's answer. */
  virtual LRESULT HandleMessage(UINT message, WPARAM first, LPARAM second);
  virtual BOOL IsChanged();
  virtual BOOL Validate();
  virtual void Exchange(int direction);
  /* Enables or disables the control. */
  virtual void Enable(BOOL on);

  void AddRef() { ++refs_; }
  void Release() {
    if (--refs_ == 0) delete this;
  }

  DWORD Flags() const { return flags_; }
  void SetFlags(DWORD flags) { flags_ = flags; }
  int Control() const { return control_; }
  PlrDialog* Dialog() const { return dialog_; }
  /* The control's window in the open dialog, or null. */
  HWND ControlWindow() const;
  /* The dialog window, or null. */
  HWND DialogWindow() const;

 protected:
  void* Variable() const { return variable_; }

 private:
  LONG refs_ = 0;
  DWORD flags_ = kFieldAll;
  PlrDialog* dialog_;
  WORD control_;
  void* variable_;
};
static_assert(sizeof(void*) != 4 || sizeof(DialogField) == 24, "the field's layout");

/* A counted reference to a field. */
class FieldRef {
 public:
  FieldRef() = default;
  explicit FieldRef(DialogField* field) : field_(field) {
    if (field_) field_->AddRef();
  }
  FieldRef(const FieldRef& other) : FieldRef(other.field_) {}
  FieldRef& operator=(const FieldRef& other) {
    FieldRef copy(other);
    DialogField* mine = field_;
    field_ = copy.field_;
    copy.field_ = mine;
    return *this;
  }
  ~FieldRef() {
    if (field_) field_->Release();
  }
  DialogField* get() const { return field_; }
  DialogField* operator->() const { return field_; }

 private:
  DialogField* field_ = nullptr;
};

/* Shows the suite's message `number` as an error (kind 6), owned by `owner`, with OK. */
void ShowFieldMessage(HWND owner, short number);

/* `text` without trailing blanks, in place. Returns its new length. */
size_t TrimTrailingBlanks(char* text);

#endif
