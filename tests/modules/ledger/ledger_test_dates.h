/*
** ledger_test_dates.h - dates of the ledger's tests written as "YYYY-MM-DD": the day number the
** utility library gives for such a text, and the text of a day number ("0" for no date).
*/
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dates.h"

/* Day number of "YYYY-MM-DD"; "0" is no date. */
inline long Day(const std::string& text) {
  if (text == "0") return 0;
  return DateMake(static_cast<short>(std::atoi(text.c_str())),
                  static_cast<short>(std::atoi(text.c_str() + 5)),
                  static_cast<short>(std::atoi(text.c_str() + 8)));
}

/* "YYYY-MM-DD" of a day number, "0" for 0. */
inline std::string DayText(long date) {
  if (date == 0) return "0";
  short y = 0, m = 0, d = 0;
  DateSplit(date, &y, &m, &d);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}
