/*
** calendar.cpp - day-number arithmetic on the proleptic Gregorian calendar.
**
** Counting from a March-based year makes the leap day the last day of its year, so a date's
** offset inside its 400-year era is a closed formula (no month tables, no loops).
*/
#include "calendar.h"

namespace plr {
namespace {

/* Days from 1 March of year 0 (proleptic) to the date, for a valid month and day. */
long DaysFromMarchZero(long year, int month, int day) {
  if (month <= 2) year -= 1;                           // January and February end the March year
  const long era = year / 400;                         // years here are never negative
  const long yearOfEra = year - era * 400;             // 0..399
  const int marchMonth = (month + 9) % 12;             // March = 0 ... February = 11
  const long dayOfYear = (153 * marchMonth + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra;
}

/* Days from 1 March of year 0 to 1 March 1700, minus one: day 1 is 1 March 1700. */
const long kOriginOffset = DaysFromMarchZero(1700, 3, 1) - 1;

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

long DayNumber(int year, int month, int day) {
  if (year < 1700 || year > 9999 || day < 1 || day > DaysInMonth(year, month)) return 0;
  const long n = DaysFromMarchZero(year, month, day) - kOriginOffset;
  return n >= kFirstDay ? n : 0;  // January and February 1700 lie before day 1
}

bool SplitDayNumber(long date, int* year, int* month, int* day) {
  if (date < kFirstDay || date > kLastDay) {
    *year = *month = *day = 0;
    return false;
  }
  const long z = date + kOriginOffset;  // days since 1 March of year 0
  const long era = z / 146097;
  const long dayOfEra = z - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int marchMonth = (int)((5 * dayOfYear + 2) / 153);
  *day = (int)(dayOfYear - (153 * marchMonth + 2) / 5 + 1);
  *month = marchMonth < 10 ? marchMonth + 3 : marchMonth - 9;
  *year = (int)(era * 400 + yearOfEra + (*month <= 2 ? 1 : 0));
  return true;
}

int WeekDayOf(long date) {
  if (date < kFirstDay || date > kLastDay) return 0;
  // Day 1 (1 March 1700) was a Monday, week day 2.
  return (int)(date % 7) + 1;
}

}  // namespace plr
