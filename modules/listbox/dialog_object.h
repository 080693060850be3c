/*
** dialog_object.h - a dialog object that binds a modal dialog to a set of field objects, one per
** control (dialog_field.h). The object is the dialog's creation parameter; its fields see the
** dialog's messages first; it treats OK, Cancel and closing itself.
**
** A dialog object lives longer than its modal dialog: fields are created against it before the
** dialog runs, initialised in OnInitDialog, exchange data with the caller's variables as the
** dialog opens and when it is accepted, and are released with the object's registry.
**
** Layout (i686), after the vtable pointer: HWND window_ (set when the dialog opens); BOOL
** ended_; int fieldCount_ (the highest field number given out; fields are numbered 1, 2, 3 ...
** in the order they are created); the field registry (field number -> counted reference).
** Virtual slots, in this order: destructor, OnInitDialog, OnOK, OnCancel, DialogProc.
*/
#ifndef TORVANE_MODULES_LISTBOX_DIALOG_OBJECT_H
#define TORVANE_MODULES_LISTBOX_DIALOG_OBJECT_H

#include <windows.h>

#include <map>

#include "dialog_field.h"

class PlrDialog {
 public:
  PlrDialog() = default;
  virtual ~PlrDialog();  // releases the registry's references
  PlrDialog(const PlrDialog&) = delete;
  PlrDialog& operator=(const PlrDialog&) = delete;

  /* The answer to WM_INITDIALOG. Here: InitFields, ExchangeFields(0), TRUE. */
  virtual INT_PTR OnInitDialog();
  /* Here: ValidateFields, then ExchangeFields(1) and EndDialogOnce(code). */
  virtual void OnOK(int code);
  /* Here: EndDialogOnce(code). */
  virtual void OnCancel(int code);
  /* Every message after WM_INITDIALOG. Here: DispatchToFields. */
  virtual INT_PTR DialogProc(UINT message, WPARAM first, LPARAM second);

  /* Runs the dialog of template `name` of `instance` owned by `owner` with this object; the
  ** result of the dialog box (-1 when it could not be shown). */
  INT_PTR Run(HINSTANCE instance, const char* name, HWND owner);

  /* Ends the dialog with `result` once: when there is a dialog window and it has not been ended.
  ** Marks it ended. */
  void EndDialogOnce(INT_PTR result);
  /* Gives `field` the next number and keeps a reference to it; the number (0 when the registry
  ** cannot take it). Called by every field's constructor. */
  int AddField(DialogField* field);
  /* Init of every field, by number. */
  void InitFields();
  /* Offers the message to every field that receives messages, by number; the first non-zero
  ** answer is the answer. When no field takes it: WM_CLOSE -> OnCancel(2); WM_COMMAND from OK
  ** (1) -> OnOK(1), from Cancel (2) -> OnCancel(2), each answering 1; anything else 0. */
  INT_PTR DispatchToFields(UINT message, WPARAM first, LPARAM second);
  /* True at the first field asked whether changed whose IsChanged is true. */
  bool AnyFieldChanged();
  /* Validates the fields that are validated, by number: the first that fails gets the keyboard
  ** focus and the answer is false; true when all pass. */
  bool ValidateFields();
  /* Direction 0: every field copied to its control; 1: every field copied from it. */
  void ExchangeFields(int direction);
  /* The field whose control is `control`, or null. */
  DialogField* FieldOfControl(HWND control);
  /* Field number `number`, or null. */
  DialogField* Field(int number);

  HWND Window() const { return window_; }
  bool Ended() const { return ended_ != FALSE; }
  int FieldCount() const { return fieldCount_; }

  /* The message handler of every such dialog (the object is WM_INITDIALOG's parameter), run
  ** by Run through the shared dialog procedure. */
  static INT_PTR BindingMessage(HWND dialog, UINT message, WPARAM first, LPARAM second);

 private:
  HWND window_ = nullptr;
  BOOL ended_ = FALSE;
  int fieldCount_ = 0;
  std::map<int, FieldRef> registry_;
};

/* The dialog object of dialog window `dialog` (its user data), or null. */
PlrDialog* DialogObjectOf(HWND dialog);

#endif
