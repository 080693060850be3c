/*
** typed_date.cpp - normalising typed dates with the sliding century window.
*/
#include "typed_date.h"

#include <cstring>

#include "dates.h"
#include "plr.h"

int PlaceTwoDigitYear(int yy, int currentYear) {
  // For the years 1900-2079 this is the limit rule (current year mod 100 + 20) mod 100; unlike
  // that rule it keeps sliding from 2080 on, where the rule would put every year in the 1900s.
  int year = currentYear - currentYear % 100 + yy;
  if (year > currentYear + 19)
    year -= 100;
  else if (year < currentYear - 80)
    year += 100;
  return year;
}

bool HasTwoDigitYear(const char* text) {
  const size_t n = std::strlen(text);
  return n == 6 || (n == 8 && text[2] == '/' && text[5] == '/');
}

bool NormaliseTypedDate(const char* text, int currentYear, char* out) {
  out[0] = '\0';
  if (!text) return false;
  char t[kDateFieldChars + 1];
  const char* p = text;
  while (*p == ' ') ++p;
  size_t n = strnlen(p, kDateFieldChars);
  std::memcpy(t, p, n);
  t[n] = '\0';
  while (n > 0 && t[n - 1] == ' ') t[--n] = '\0';

  char normal[kDateTextSize] = {};
  short day = 0, month = 0, year = 0;
  if (HasTwoDigitYear(t)) {
    if (!(PLR_fmtDateString1900(normal, t, 0, &day, &month, &year) & 0xFFFF)) return false;
    const int yy = year - 1900;
    if (yy < 0 || yy > 99) return false;
    const long date = DateMake(static_cast<short>(PlaceTwoDigitYear(yy, currentYear)), month, day);
    if (!date) return false;
    DateFormat(out, date);
    return out[0] != '\0';
  }
  if (!(PLR_fmtDateString2000(normal, t, 0, &day, &month, &year) & 0xFFFF)) return false;
  normal[kDateTextSize - 1] = '\0';
  std::memcpy(out, normal, std::strlen(normal) + 1);
  return true;
}
