/*
** date_text.h - the suite's date texts: the display format and the reader of typed dates.
**
** Display format: "MM/DD/YYYY" (10 characters), "" for no date.
**
** The four-digit-year reader accepts, with optional blanks before and after:
**   M/D/YYYY  with one or two digits for month and day, "/", "-" or "." as separator (the same
**             one both times): "1/5/2007", "01/05/2007", "1-5-2007", "01.05.2007"
**   MMDDYYYY  eight digits without separators: "01052007"
**   YYYY-MM-DD the ISO form with "-" and two-digit month and day: "2007-01-05"
** and rejects everything else: other characters, trailing text, a two-digit year, a month or day
** that the date does not have (31 April, 29 February of a common year), and dates outside
** 1 March 1700 - 31 December 9999.
**
** The two-digit-year reader accepts "M/D/YY" (separators as above) and "MMDDYY" and reports the
** year as 1900 + YY. The caller chooses the century afterwards, so 29 February is accepted for
** every YY divisible by 4 (00 included: 2000 is a leap year).
*/
#pragma once

namespace plr {

struct TypedDate {
  int year, month, day;
};

/* The display text of a day number into `out` (>= 11 bytes; "" for 0 or an invalid number). */
void FormatDisplayDate(long date, char* out);
/* Reads a typed date with a four-digit year. True with the parts in *date when it is a date. */
bool ReadDate4(const char* text, TypedDate* date);
/* Reads a typed date with a two-digit year; date->year is 1900 + YY. */
bool ReadDate2(const char* text, TypedDate* date);

}  // namespace plr
