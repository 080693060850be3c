/*
** date_text.cpp - display text of day numbers and the readers of typed dates (forms listed in
** date_text.h).
*/
#include "date_text.h"

#include <cstdio>
#include <cstring>

#include "shared/day_numbers.h"

namespace plr {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == '/' || c == '-' || c == '.'; }

/* Reads `min`..`max` digits at *p into *value and advances; false when there are fewer. */
bool Digits(const char*& p, int min, int max, int* value) {
  int n = 0, v = 0;
  while (n < max && IsDigit(p[n])) v = v * 10 + (p[n++] - '0');
  if (n < min) return false;
  p += n;
  *value = v;
  return true;
}

/* The text between leading and trailing blanks, copied into `out` (false when too long). */
bool Trimmed(const char* text, char* out, size_t size) {
  if (!text) return false;
  while (*text == ' ' || *text == '\t') ++text;
  size_t n = strlen(text);
  while (n && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
  if (n >= size) return false;
  memcpy(out, text, n);
  out[n] = 0;
  return true;
}

/* Whether `s` has the shape of `pattern`, where 'd' stands for a digit and any other character
** for itself. */
bool Matches(const char* s, const char* pattern) {
  for (; *pattern; ++s, ++pattern)
    if (*pattern == 'd' ? !IsDigit(*s) : *s != *pattern) return false;
  return *s == 0;
}

int Number(const char* s, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

/* "M/D/Y..." with `yearDigits` digits of year; the separator is the same both times. */
bool ReadSeparated(const char* s, int yearDigits, TypedDate* d) {
  const char* p = s;
  if (!Digits(p, 1, 2, &d->month) || !IsSeparator(*p)) return false;
  const char sep = *p++;
  if (!Digits(p, 1, 2, &d->day) || *p++ != sep) return false;
  return Digits(p, yearDigits, yearDigits, &d->year) && *p == 0;
}

}  // namespace

void FormatDisplayDate(long date, char* out) {
  int y, m, d;
  if (!suite_calendar::SplitDayNumber(date, &y, &m, &d)) {
    *out = 0;
    return;
  }
  snprintf(out, 11, "%02d/%02d/%04d", m, d, y);
}

bool ReadDate4(const char* text, TypedDate* date) {
  char s[16];
  if (!Trimmed(text, s, sizeof s)) return false;
  TypedDate d{};
  bool read;
  if (Matches(s, "dddddddd")) {
    d = {Number(s + 4, 4), Number(s, 2), Number(s + 2, 2)};
    read = true;
  } else if (Matches(s, "dddd-dd-dd")) {
    d = {Number(s, 4), Number(s + 5, 2), Number(s + 8, 2)};
    read = true;
  } else {
    read = ReadSeparated(s, 4, &d);
  }
  if (!read || suite_calendar::DayNumber(d.year, d.month, d.day) == 0) return false;
  *date = d;
  return true;
}

bool ReadDate2(const char* text, TypedDate* date) {
  char s[16];
  if (!Trimmed(text, s, sizeof s)) return false;
  TypedDate d{};
  if (Matches(s, "dddddd"))
    d = {Number(s + 4, 2), Number(s, 2), Number(s + 2, 2)};
  else if (!ReadSeparated(s, 2, &d))
    return false;
  // Leap years of the two centuries the caller may choose agree, except for 00 (2000 leap).
  const int leapProbe = 2000 + d.year;
  if (d.day < 1 || d.day > suite_calendar::DaysInMonth(leapProbe, d.month)) return false;
  *date = {1900 + d.year, d.month, d.day};
  return true;
}

}  // namespace plr
