/*
** date_forward.cpp - the forwarding operations of the date module: each passes its arguments to
** the utility library's date function unchanged and returns its result.
*/
#include "dates.h"

#include "plr.h"

long DateMake(short year, short month, short day) { return PLR_DateIn(year, month, day); }

void DateSplit(long date, short* year, short* month, short* day) {
  PLR_DateOut(date, year, month, day);
}

long DateToday(short mode, char* text) { return PLR_SysDate(mode, text); }

char* DateFormat(char* text, long date) { return PLR_FormatNDate2000(text, date); }

short DateWeekDay(short year, short month, short day) { return PLR_week_day(year, month, day); }

char* DateMonthName(short month) {
  static char name[20];
  PLR_getmonth_name(month, name);
  return name;
}
