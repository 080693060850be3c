/*
** month_end_checks.h - the ledger's checks of the computer's date against its own records before
** month-end work: the month last closed by the month-end run should be the month before today's,
** and today should lie within 45 days after the date the suite keeps on its recorded-date record
** of the procedure history (the record dated 1 January 2100).
**
** When no month-end closing exists at all, the previous month counts as not closed: the checks
** say so (state 1, the "NOT been run" message, message 6115), since month-end has never been run.
*/
#ifndef TORVANE_LEDGER_MONTH_END_CHECKS_H
#define TORVANE_LEDGER_MONTH_END_CHECKS_H

#include <windows.h>

#include <cstdint>

#define DATE_CHECK_CAPTION "Pellora Date Check"
#define DATE_CHECK_ALREADY_RUN "Month_End for this month has already been run. Verify your System Date!!!"
#define DATE_CHECK_NOT_RUN "Month_End has NOT been run for previous month."

/* Month-end states. */
enum {
  MONTH_END_LATER_CLOSED = -1, /* a closing exists for today's month or a later one */
  MONTH_END_PREVIOUS_CLOSED = 0,
  MONTH_END_NOT_CLOSED = 1 /* the previous month is not closed (or the lookup failed) */
};

/* Messages of the utility library's table the checks show. */
enum {
  MSG_RECORDED_DATE_UNREADABLE = 3030,
  MSG_SYSTEM_DATE_SUSPECT = 6113,
  MSG_MONTH_END_ALREADY_RUN = 6114,
  MSG_MONTH_END_NOT_RUN = 6115
};

/* Days after the recorded date within which today is believed. */
constexpr long kRecordedDateSlack = 45;

/* The state for today's `year` and `month` and the month last closed (year and month as the
** month-end record holds them, read unsigned). */
short CompareWithClosing(short year, short month, uint16_t closingYear, uint16_t closingMonth);

/* The month-end state on `today` from the last closing (GetLastMonthEnd; its database errors are
** shown there, owned by `window`). 1 also when the lookup failed or no closing exists. */
short MonthEndState(HWND window, long today);

/* 1 when the previous month is closed; otherwise 0, after the warning "Month_End for this month
** has already been run..." (warning icon) or "Month_End has NOT been run for previous month."
** (information icon) owned by `window`, or silently when the lookup failed. */
short MonthEndDateCheck(HWND window, long today);

/* The date kept on the procedure history's recorded-date record (the last record of index 63
** whose date is 1 January 2100) into `*date`, 0 when there is none; returns 1. Returns 0 when
** the history file cannot be opened (the open was reported) or after a database error, shown as
** message 3030 owned by `window`. */
short LastRecordedDate(HWND window, long* date);

/* The messages SystemDateChecks shows, in order, for a month-end state, today and the recorded
** date (0 = none): 6114 for a later closing, else 6113 when today is before the recorded date or
** more than 45 days after it; then 6115 when the previous month is not closed. */
struct DateCheckMessages {
  int count;
  short numbers[2];
};
DateCheckMessages SystemDateMessages(short state, long today, long recorded);

/* Once a day per workstation (the utility library's ordinals 42 and 41, kind 1): reads the
** recorded date and the month-end state for today and shows the messages of SystemDateMessages
** (ordinal 20, kind 6, owned by `window`). Always returns 1. */
short SystemDateChecks(HWND window);

#endif
