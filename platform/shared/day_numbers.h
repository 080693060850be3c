/*
** day_numbers.h - the suite's calendar, shared by the utility library, the host, the
** clinical-record module and the database tool: day numbers, month lengths, month stepping and
** the clinical-record module's count. Header-only; nothing here calls the system but
** TodayDayNumber.
**
** Day 1 is 1 March 1700 in the proleptic Gregorian calendar; consecutive days have consecutive
** numbers; 0 means no date. Dates run from 1 March 1700 to 31 December 9999 (kFirstDay to
** kLastDay); a number outside them is no date wherever it comes from. The clinical-record
** module counts the same days 72988 lower (its day 0 is 30 December 1899).
*/
#pragma once

#include <windows.h>

namespace suite_calendar {

constexpr long kFirstDay = 1;       /* 1 March 1700 */
constexpr long kLastDay = 3031453;  /* 31 December 9999 */
constexpr long kModuleDayOffset = 72988;
/* The same two days as the clinical-record module counts them. */
constexpr long kFirstModuleDay = kFirstDay - kModuleDayOffset; /* -72987 */
constexpr long kLastModuleDay = kLastDay - kModuleDayOffset;   /* 2958465 */

/* Whether `date` is a day of the calendar (0, no date, is not). */
constexpr bool IsDayNumber(long date) { return date >= kFirstDay && date <= kLastDay; }
/* Whether the module's `moduleDay` is a day of the calendar (its 0 counts, 30 December 1899). */
constexpr bool IsModuleDay(long moduleDay) {
  return moduleDay >= kFirstModuleDay && moduleDay <= kLastModuleDay;
}

/* Whether `year` is a Gregorian leap year (any year, negative ones included). */
constexpr bool IsLeapYear(long year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

/* Days of `month` (1-12) in `year`; 0 for a month outside 1-12. */
constexpr int DaysInMonth(long year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

/* A month of a year; what StepMonths gives. */
struct YearMonth {
  long long year;
  int month; /* 1-12 */
};

/* The month `months` after month `month` (1-12) of `year`; before it when `months` is negative.
** The caller checks that the year it gets fits where it goes. */
constexpr YearMonth StepMonths(long long year, int month, long long months) {
  const long long t = month - 1 + months;
  long long years = t / 12, rest = t % 12;
  if (rest < 0) {
    rest += 12;
    --years;
  }
  return {year + years, static_cast<int>(rest) + 1};
}

namespace detail {
/* Days from 1 March of year 0 to the date: counting from a March-based year makes the leap day
** the last day of its year, so a date's place in its 400-year era is a closed formula. Years here
** are never negative. */
constexpr long DaysFromMarchZero(long year, int month, int day) {
  if (month <= 2) year -= 1;  // January and February end the March year
  const long era = year / 400;
  const long yearOfEra = year - era * 400;  // 0..399
  const int marchMonth = (month + 9) % 12;  // March = 0 ... February = 11
  const long dayOfYear = (153 * marchMonth + 2) / 5 + day - 1;
  return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
}
/* Day 1 is 1 March 1700. */
constexpr long kOriginOffset = DaysFromMarchZero(1700, 3, 1) - 1;
}  // namespace detail

/* Day number of a date; 0 when the parts are not a date between kFirstDay and kLastDay. */
constexpr long DayNumber(int year, int month, int day) {
  if (year < 1700 || year > 9999 || day < 1 || day > DaysInMonth(year, month)) return 0;
  const long n = detail::DaysFromMarchZero(year, month, day) - detail::kOriginOffset;
  return n >= kFirstDay ? n : 0;  // January and February 1700 lie before day 1
}

/* Splits a day number into its parts. Returns false, with all three parts 0, outside
** kFirstDay..kLastDay. */
constexpr bool SplitDayNumber(long date, int* year, int* month, int* day) {
  if (date < kFirstDay || date > kLastDay) {
    *year = *month = *day = 0;
    return false;
  }
  const long z = date + detail::kOriginOffset;  // days since 1 March of year 0
  const long era = z / 146097;
  const long dayOfEra = z - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int marchMonth = static_cast<int>((5 * dayOfYear + 2) / 153);
  *day = static_cast<int>(dayOfYear - (153 * marchMonth + 2) / 5 + 1);
  *month = marchMonth < 10 ? marchMonth + 3 : marchMonth - 9;
  *year = static_cast<int>(era * 400 + yearOfEra + (*month <= 2 ? 1 : 0));
  return true;
}

/* 1 = Sunday ... 7 = Saturday for a valid day number; 0 otherwise. */
constexpr int WeekDayOf(long date) {
  if (date < kFirstDay || date > kLastDay) return 0;
  return static_cast<int>(date % 7) + 1;  // day 1 (1 March 1700) was a Monday
}

/* The clinical-record module's day number of `date`, and back. 0 (no date) stays 0, and so
** becomes every number that is not a day of the calendar: the range is checked before the
** offset is applied, so no number overflows. */
constexpr long ToModuleDay(long date) { return IsDayNumber(date) ? date - kModuleDayOffset : 0; }
constexpr long FromModuleDay(long moduleDay) {
  return moduleDay != 0 && IsModuleDay(moduleDay) ? moduleDay + kModuleDayOffset : 0;
}

/* Today's day number by the workstation's local clock. */
inline long TodayDayNumber() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return DayNumber(now.wYear, now.wMonth, now.wDay);
}

static_assert(DayNumber(1700, 3, 1) == 1 && DayNumber(1700, 2, 28) == 0);
static_assert(DayNumber(1899, 12, 30) == kModuleDayOffset);
static_assert(DayNumber(9999, 12, 31) == kLastDay);
static_assert(WeekDayOf(DayNumber(1899, 12, 30)) == 7);  // a Saturday
static_assert(kFirstModuleDay == -72987 && kLastModuleDay == 2958465);

}  // namespace suite_calendar
