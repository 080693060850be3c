/*
** today.h - today's day number (calendar.h) from the workstation's local clock.
*/
#pragma once

namespace plr {

long TodayDayNumber();

}  // namespace plr
