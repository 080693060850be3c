/*
** date_module.cpp - conversion between the suite's day numbers and the clinical-record module's,
** which count the same days 72988 lower. A 0 that stands for no date is never shifted, and a
** number outside the calendar becomes 0 (shared/day_numbers.h).
*/
#include "dates.h"

long DateToModule(long date) { return suite_calendar::ToModuleDay(date); }

long DateFromModule(long date) { return suite_calendar::FromModuleDay(date); }
