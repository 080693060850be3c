/*
** date_text.cpp - reading a date the user typed: the library parses the text, the host builds
** the day number from the parts (0 for an impossible combination).
*/
#include "dates.h"

#include "plr.h"

long DateFromText(const char* text) {
  if (text == nullptr || text[0] == '\0') return 0;
  char normal[12] = {};  // the library's normalised text; not used by the host
  short day = 0, month = 0, year = 0;
  const short ok = PLR_fmtDateString2000(normal, text, 0, &day, &month, &year);
  if ((ok & 0xFFFF) == 0) return 0;
  return DateMake(year, month, day);
}
