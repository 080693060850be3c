/*
** date_arith.cpp - month lengths, shifting a broken-down date by days, weeks, months or years,
** and shifting or anchoring a day number.
**
** Year, month and day are worked on as 16-bit signed values. Every loop is bounded: a shift by
** days first checks that day + amount stays within 16 bits, so the month-stepping loops run at
** most about 1100 times; a month outside 1-12 never indexes the month-length table (such input,
** a negative amount and a result year outside 16 bits leave the date unchanged).
*/
#include "dates.h"
#include "shared/day_numbers.h"

namespace {

bool Fits16(long long v) { return v >= -32768 && v <= 32767; }

/* Steps `months` months on (back when negative); false when the year would leave 16 bits. */
bool StepMonths(short& year, short& month, long long months) {
  const suite_calendar::YearMonth to = suite_calendar::StepMonths(year, month, months);
  if (!Fits16(to.year)) return false;
  year = static_cast<short>(to.year);
  month = static_cast<short>(to.month);
  return true;
}

/* Shift by days. False when the working values would leave 16 bits. */
bool ShiftDays(short& year, short& month, short& day, bool forward, long long amount) {
  const long long moved = forward ? day + amount : day - amount;
  if (!Fits16(moved)) return false;
  day = static_cast<short>(moved);
  if (forward) {
    while (day > DateDaysInMonth(year, month)) {
      day = static_cast<short>(day - DateDaysInMonth(year, month));
      if (!StepMonths(year, month, 1)) return false;
    }
  } else {
    while (day < 1) {
      if (!StepMonths(year, month, -1)) return false;
      day = static_cast<short>(day + DateDaysInMonth(year, month));
    }
  }
  return true;
}

/* Shift by months, then the day rule: a day past the new month's end spills into the next. */
bool ShiftMonths(short& year, short& month, short& day, bool forward, long long amount) {
  if (!StepMonths(year, month, forward ? amount : -amount)) return false;
  const short length = DateDaysInMonth(year, month);
  if (day > length) {
    day = static_cast<short>(day - length);
    if (!StepMonths(year, month, 1)) return false;
  }
  return true;
}

/* Shift by years. Forward from 29 February moves to 1 March unless the amount is a multiple of
** 4; back keeps month and day (DateAdjust corrects an impossible 29 February). */
bool ShiftYears(short& year, short& month, short& day, bool forward, long long amount) {
  const long long newYear = forward ? year + amount : year - amount;
  if (!Fits16(newYear)) return false;
  year = static_cast<short>(newYear);
  if (forward && month == 2 && day == 29 && amount % 4 != 0) {
    month = 3;
    day = 1;
  }
  return true;
}

}  // namespace

short DateDaysInMonth(short year, short month) {
  return static_cast<short>(suite_calendar::DaysInMonth(year, month));
}

short DateShiftParts(short year, short month, short day, short* outYear, short* outMonth,
                     short* outDay, short forward, long amount, short unit) {
  short y = year, m = month, d = day;
  long long count = amount;
  if (unit == DATE_WEEKS) {
    count *= 7;
    unit = DATE_DAYS;
  }
  bool shifted = false;
  if (month >= 1 && month <= 12 && count >= 0) {
    switch (unit) {
      case DATE_DAYS: shifted = ShiftDays(y, m, d, forward != 0, count); break;
      case DATE_MONTHS: shifted = ShiftMonths(y, m, d, forward != 0, count); break;
      case DATE_YEARS: shifted = ShiftYears(y, m, d, forward != 0, count); break;
      default: break;
    }
  }
  if (!shifted) {
    y = year;
    m = month;
    d = day;
  }
  if (outYear) *outYear = y;
  if (outMonth) *outMonth = m;
  if (outDay) *outDay = d;
  return 1;
}

long DateAdjust(long date, short forward, short kind, long amount) {
  if (date == 0) return 0;
  short year = 0, month = 0, day = 0;
  DateSplit(date, &year, &month, &day);
  switch (kind) {
    case DATE_YEAR_START: return DateMake(year, 1, 1);
    case DATE_MONTH_START:
    case DATE_MONTH_FIRST: return DateMake(year, month, 1);
    case DATE_MONTH_END: return DateMake(year, month, DateDaysInMonth(year, month));
    default: break;
  }
  short y = year, m = month, d = day;
  if (kind == DATE_WEEK_START) {
    DateShiftParts(year, month, day, &y, &m, &d, 0, DateWeekDay(year, month, day) - 1, DATE_DAYS);
  } else if (kind >= DATE_DAYS && kind <= DATE_YEARS) {
    DateShiftParts(year, month, day, &y, &m, &d, forward, amount, kind);
  }
  long result = DateMake(y, m, d);
  if (result == 0 && m == 2 && d == 29) result = DateMake(y, 2, 28);
  return result;
}
