/*
** dates.h - the host's one date module: day numbers, broken-down dates, date arithmetic, typed
** dates and the conversion to the clinical-record module's day numbers.
**
** A day number is the utility library's count of days (0 = no date; consecutive days have
** consecutive numbers; a later day has a larger number). A broken-down date is year (full),
** month (1-12) and day (1-31) as 16-bit signed values. Week days run 1 = Sunday ... 7 = Saturday.
** Every other part of the host reaches the library's dates only through this header.
*/
#ifndef TORVANE_DATES_DATES_H
#define TORVANE_DATES_DATES_H

#include "shared/day_numbers.h"

/* Days between the suite's count and the clinical-record module's count. */
using suite_calendar::kModuleDayOffset;

/* Units of DateShiftParts and the shifting kinds 0-3 of DateAdjust. */
enum DateUnit : short { DATE_DAYS = 0, DATE_WEEKS = 1, DATE_MONTHS = 2, DATE_YEARS = 3 };

/* Anchoring kinds 4-8 of DateAdjust. */
enum DateAnchor : short {
  DATE_YEAR_START = 4,   // 1 January of the date's year
  DATE_MONTH_START = 5,  // first day of the date's month
  DATE_WEEK_START = 6,   // the Sunday on or before the date
  DATE_MONTH_END = 7,    // last day of the date's month
  DATE_MONTH_FIRST = 8   // first day of the date's month (as 5)
};

/* ---- forwarding to the utility library (date_forward.cpp) ---- */

/* Day number of year, month, day; 0 when they are not a date. */
long DateMake(short year, short month, short day);
/* Splits `date` into *year, *month, *day (0, 0, 0 for a date of 0 or below). */
void DateSplit(long date, short* year, short* month, short* day);
/* Today's day number. Mode 0: the number only; mode 2: also today's display text into `text`
** (at least 24 bytes). Callers pass a buffer in every call. */
long DateToday(short mode, char* text);
/* The display text of `date` into `text` (at least 20 bytes; "" for 0). Returns `text`. */
char* DateFormat(char* text, long date);
/* Week day of a date, 1 = Sunday ... 7 = Saturday; 0 when it is not a date. */
short DateWeekDay(short year, short month, short day);
/* The name of `month` in this module's one 20-byte buffer ("" for a month outside 1-12). The next
** call overwrites it: copy the name out before calling again. */
char* DateMonthName(short month);

/* ---- arithmetic (date_arith.cpp) ---- */

/* Number of days of `month` in `year` (Gregorian leap years). 0 for a month outside 1-12. */
short DateDaysInMonth(short year, short month);
/* Shifts year, month, day by `amount` units (DateUnit; forward when `forward` is non-zero, back
** when it is 0) and writes the result to *outYear, *outMonth, *outDay. Always returns 1.
** Month shifts spill a day past the new month's end into the following month (31 January + 1
** month = 3 March in a common year); a year shift forward from 29 February gives 1 March unless
** the amount is a multiple of 4. The date is written unchanged when the unit is unknown, and also
** when the input cannot be shifted safely: a month outside 1-12, a negative amount, or a result
** that leaves the 16-bit range of the working day or year. */
short DateShiftParts(short year, short month, short day, short* outYear, short* outMonth,
                     short* outDay, short forward, long amount, short unit);
/* Day number of `date` shifted (kinds 0-3, as DateShiftParts units 0-3) or anchored (kinds 4-8,
** DateAnchor; `forward` and `amount` are ignored). An impossible 29 February becomes 28 February.
** Returns 0 for a date of 0 and whenever the result is not a date (e.g. past the library's
** years). An unknown kind, and a shift DateShiftParts refuses (a negative amount, an amount too
** large for its 16-bit working values), give `date` itself. */
long DateAdjust(long date, short forward, short kind, long amount);

/* ---- typed dates (date_text.cpp) ---- */

/* Day number of a date the user typed, as the library reads it; 0 when `text` is empty, missing
** or not a date. An empty text never reaches the library. */
long DateFromText(const char* text);

/* ---- the clinical-record module's day numbers (date_module.cpp) ---- */

/* Module day number of `date` (72988 lower); 0, and any number that is not a day of the
** library's calendar, gives 0 (no date). */
long DateToModule(long date);
/* Day number of the module's `date` (72988 higher); 0, and any number that is not a day of the
** calendar in the module's count, gives 0. */
long DateFromModule(long date);

#endif
