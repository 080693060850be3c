/*
** date_picker_ids.h - control identifiers and the result command of the calendar date picker.
*/
#ifndef TORVANE_DATES_DATE_PICKER_IDS_H
#define TORVANE_DATES_DATE_PICKER_IDS_H

enum {
  IDC_PICKER_OK = 1,         // "OK": accepts the selected day (as Enter)
  IDC_PICKER_CANCEL = 2,     // "Cancel": closes without a result (as Escape)
  IDC_PICKER_PREVIOUS = 210, // "<<": the month before
  IDC_PICKER_NEXT = 211,     // ">>": the month after
  IDM_PICKER_RESULT = 1124,  // WM_COMMAND posted to the owner; lParam = the chosen day number
  PICKER_EARLIER_MESSAGE = 6042  // suite message asking before an earlier day is accepted
};

#endif
