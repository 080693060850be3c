/*
** text_field.h - a dialog field over an edit control and a text buffer of the caller's.
**
** Layout (i686), after DialogField's 24 bytes: int maxLength_ (the buffer's size, at most 256);
** BOOL required_; short message_ (shown when required and empty). Adds the virtual slot
** SetRequired after Enable.
*/
#ifndef TORVANE_MODULES_LISTBOX_TEXT_FIELD_H
#define TORVANE_MODULES_LISTBOX_TEXT_FIELD_H

#include "dialog_field.h"

constexpr int kMaxTextField = 256;

class TextField : public DialogField {
 public:
  /* `buffer` holds `size` bytes (cut to 1..256): the control takes at most size - 1 characters.
  ** `message` is shown when the field is required and left empty. */
  TextField(PlrDialog* dialog, int control, char* buffer, int size, BOOL required, short message);

  /* Limits the edit to size - 1 characters. */
  void Init() override;
  /* The control's text differs from the buffer's, both without trailing blanks (case matters). */
  BOOL IsChanged() override;
  /* Required and empty (blanks only count as empty): shows the message, FALSE. */
  BOOL Validate() override;
  /* 0: the buffer's text without trailing blanks into the control; 1: the control's text (at
  ** most size - 1 characters) without trailing blanks into the buffer. */
  void Exchange(int direction) override;
  virtual void SetRequired(BOOL on);

  int MaxLength() const { return maxLength_; }
  BOOL Required() const { return required_; }

 private:
  /* The control's text, at most size - 1 characters, trailing blanks removed, into `out`
  ** (kMaxTextField bytes). */
  void ControlText(char* out) const;
  /* The buffer's text (at most size - 1 characters) into `out` (kMaxTextField bytes). */
  void BufferText(char* out) const;

  int maxLength_;
  BOOL required_;
  short message_;
};

#endif
