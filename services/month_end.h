/*
** month_end.h - the month last closed by the suite's month-end run, for the note editor and the
** ledger's date checks.
*/
#ifndef TORVANE_SERVICES_MONTH_END_H
#define TORVANE_SERVICES_MONTH_END_H

#include <windows.h>

/* Message shown when the month-end closings cannot be read. */
enum { MSG_MONTH_END_UNREADABLE = 3224 };

/* Reads the last month-end closing (the month-end file's last record at or below type 1, year
** 9999, month 0) into `record` (a month-end record buffer). Returns 1 when the last record is a
** closing; -1 when there is none (no record, or the last one is of another type), without a
** message; 0 when the file could not be opened (the open was reported) or after any other
** database error, which is shown as message 3224 owned by `window`. A caller that has the
** month-end file open keeps its place: its current record is current again afterwards; the
** file is closed only when this call opened it. */
short GetLastMonthEnd(HWND window, void* record);

#endif
