/*
** chrono_dates.h - an independent calendar for the date tests: C++20 <chrono> civil dates and
** the suite's day numbers (day 1 = 1 March 1700) computed from them, never from the library.
*/
#pragma once
#include <chrono>

namespace cal {
using namespace std::chrono;

inline constexpr sys_days kOrigin = sys_days{year{1700} / March / 1};

/* The suite's day number of a chrono date. */
inline long DayNumber(const year_month_day& ymd) {
  return static_cast<long>((sys_days{ymd} - kOrigin).count()) + 1;
}
inline long DayNumber(sys_days d) { return static_cast<long>((d - kOrigin).count()) + 1; }

inline year_month_day Ymd(int y, int m, int d) {
  return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
}
inline short Y(const year_month_day& d) { return static_cast<short>(static_cast<int>(d.year())); }
inline short M(const year_month_day& d) { return static_cast<short>(static_cast<unsigned>(d.month())); }
inline short D(const year_month_day& d) { return static_cast<short>(static_cast<unsigned>(d.day())); }
}  // namespace cal
