/*
** day_number.h - the suite's day numbers for seeding: day 1 = 1 March 1700 in the proleptic
** Gregorian calendar, so a day number is the count of days since 30 December 1899 plus 72988.
*/
#pragma once

#include <cstdint>

/* The day number of a calendar date (month 1-12, day 1-31); no range check. */
constexpr int32_t DayNumber(int year, int month, int day) {
  // Days from 1 March of year 0 (the leap day then ends a year); day 1 = 1 March 1700.
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int32_t fromYear0 = era * 146097 + doe;
  constexpr int32_t kMarch1700 = 1700 * 365 + 1700 / 4 - 1700 / 100 + 1700 / 400;
  return fromYear0 - kMarch1700 + 1;
}

static_assert(DayNumber(1700, 3, 1) == 1);
static_assert(DayNumber(1899, 12, 30) == 72988);
static_assert(DayNumber(1900, 3, 1) - DayNumber(1900, 2, 28) == 1);  /* 1900 is no leap year */
static_assert(DayNumber(2000, 3, 1) - DayNumber(2000, 2, 28) == 2);  /* 2000 is one */

/* Today's day number by the local clock. */
int32_t TodayDayNumber();
/* Splits a day number into year, month and day. */
void SplitDayNumber(int32_t dayNumber, int* year, int* month, int* day);
