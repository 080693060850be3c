/*
** day_text.h - a day number of the suite's calendar as the tool prints it.
*/
#pragma once

#include <string>

/* "MM/DD/YYYY", or "day N" for a number outside the calendar. */
std::string DayText(long day);
