/* day_number.cpp - today's day number and the split of a day number (see day_number.h). */
#include "day_number.h"

#include <windows.h>

int32_t TodayDayNumber() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return DayNumber(now.wYear, now.wMonth, now.wDay);
}

void SplitDayNumber(int32_t dayNumber, int* year, int* month, int* day) {
  // Inverse of DayNumber: count from 1 March of year 0.
  constexpr int32_t kMarch1700 = 1700 * 365 + 1700 / 4 - 1700 / 100 + 1700 / 400;
  const int32_t z = dayNumber - 1 + kMarch1700;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  *day = doy - (153 * mp + 2) / 5 + 1;
  *month = mp < 10 ? mp + 3 : mp - 9;
  *year = yoe + era * 400 + (*month <= 2 ? 1 : 0);
}
