/*
** choice_field.h - a dialog field over a combo box whose entries carry item data, and a 1- to
** 4-byte variable of the caller's holding the chosen entry's data. An "<ALL>" entry with data 0
** can be put first; the drop-down list can be made wider than the combo box.
**
** Layout (i686), after DialogField's 24 bytes: int size_ (1-4); BOOL allEntry_; int
** extraWidth_ (0 = none); WNDPROC previousProc_; HWND dropDown_; RECT dropRect_; int
** dropWidth_; int state_ (0 settled, 1 measure the drop-down, 2 re-read its position).
*/
#ifndef TORVANE_MODULES_LISTBOX_CHOICE_FIELD_H
#define TORVANE_MODULES_LISTBOX_CHOICE_FIELD_H

#include "dialog_field.h"

extern const char kAllEntryText[];  // "<ALL>"

class ChoiceField : public DialogField {
 public:
  enum State { kSettled = 0, kMeasure = 1, kReposition = 2 };

  /* `variable` has `size` bytes (cut to 1..4). */
  ChoiceField(PlrDialog* dialog, int control, void* variable, int size, BOOL allEntry,
              int extraWidth);

  /* Puts "<ALL>" (data 0) first when asked; with an extra drop-down width, takes over the combo
  ** box's procedure to widen its drop-down list. */
  void Init() override;
  /* WM_MOVE of the dialog: the drop-down's position is read again; answers 0. */
  LRESULT HandleMessage(UINT message, WPARAM first, LPARAM second) override;
  /* Nothing selected: changed when the variable is not 0; otherwise when the selected entry's
  ** data differs from it. */
  BOOL IsChanged() override;
  /* 0: selects the first entry whose data equals the variable (none when no entry does);
  ** 1: the selected entry's data (0 when none) into the variable. */
  void Exchange(int direction) override;

  int State() const { return state_; }
  HWND DropDown() const { return dropDown_; }
  int DropWidth() const { return dropWidth_; }

  /* The combo box procedure's work for WM_CTLCOLORLISTBOX: measure or re-read the drop-down
  ** as the state says, then move it to its place with its width. */
  void PlaceDropDown(HWND dropDown);
  WNDPROC PreviousProc() const { return previousProc_; }

 private:
  DWORD VariableValue() const;
  DWORD SelectedValue(bool* any) const;

  int size_;
  BOOL allEntry_;
  int extraWidth_;
  WNDPROC previousProc_ = nullptr;
  HWND dropDown_ = nullptr;
  RECT dropRect_{};
  int dropWidth_ = 0;
  int state_ = kSettled;
};

#endif
