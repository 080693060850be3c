/*
** today.cpp - today's day number from the local clock.
*/
#include "today.h"

#include <windows.h>

#include "calendar.h"

namespace plr {

long TodayDayNumber() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return DayNumber(now.wYear, now.wMonth, now.wDay);
}

}  // namespace plr
