/*
** date_field.h - a dialog field over an edit control and a day number of the caller's (a 32-bit
** long; 0 = no date). The typed text is normalised when the edit loses the focus; a two-digit
** year is placed by the sliding century window of today's year.
**
** Layout (i686), after DialogField's 24 bytes: BOOL required_; int maxLength_ (11: ten
** characters and the NUL); TodayFn today_ (where today's day number comes from). Adds the
** virtual slot SetRequired after Enable.
*/
#ifndef TORVANE_MODULES_LISTBOX_DATE_FIELD_H
#define TORVANE_MODULES_LISTBOX_DATE_FIELD_H

#include "dialog_field.h"

/* Messages of the utility library's table shown by the date field. */
enum : short {
  kMsgDateRequired = 9046,  // a required date is empty
  kMsgDateInvalid = 9047    // the date cannot be read
};

/* Today's day number. */
typedef long (*TodayFn)();

class DateField : public DialogField {
 public:
  DateField(PlrDialog* dialog, int control, long* date, BOOL required);

  /* Limits the edit to 10 characters. */
  void Init() override;
  /* EN_KILLFOCUS of the edit: normalises its text (shown when that succeeds); taken (1). */
  LRESULT HandleMessage(UINT message, WPARAM first, LPARAM second) override;
  /* Empty text = day 0; an unreadable text counts as changed; otherwise the day numbers differ. */
  BOOL IsChanged() override;
  /* Normalises, then: a two-digit year left unplaced -> 9047; empty -> 9046 when required;
  ** one blank -> 9047 when required; otherwise valid when the text reads as a date, else 9047.
  ** A failure gives the edit the focus and selects its text. */
  BOOL Validate() override;
  /* 0: the day number's display text into the edit; 1: the edit's text into the day number (0
  ** when empty; unchanged when it cannot be read). */
  void Exchange(int direction) override;
  virtual void SetRequired(BOOL on);

  /* Where today's day number comes from (the utility library's today by default). */
  void SetToday(TodayFn today) { today_ = today; }
  /* Normalises the edit's text as on leaving it; true when it could. */
  bool NormaliseControl();

 private:
  /* The edit's text (at most 10 characters) into `out` (12 bytes). */
  void ControlText(char* out) const;
  BOOL Fail(short message);

  BOOL required_;
  int maxLength_ = 11;
  TodayFn today_;
};

#endif
