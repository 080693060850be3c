/* day_text.cpp - see day_text.h. */
#include "day_text.h"

#include <cstdio>

#include "shared/day_numbers.h"

std::string DayText(long day) {
  int y = 0, m = 0, d = 0;
  if (!suite_calendar::SplitDayNumber(day, &y, &m, &d)) return "day " + std::to_string(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", m, d, y);
  return text;
}
