/* record_text.cpp - see record_text.h. */
#include "record_text.h"

#include <cstdio>

namespace {
/* Days from 30 December 1899 to 1 January 1970. */
constexpr long kModuleDayOfUnixEpoch = 25569;

struct CivilDate {
  long year;
  int month;
  int day;
};

/* Proleptic Gregorian date of a count of days since 1 January 1970 (eras of 400 years). */
CivilDate CivilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}
}  // namespace

std::string ModuleDateText(long moduleDay) {
  if (moduleDay <= 0) return "no date";
  CivilDate d = CivilFromDays(moduleDay - kModuleDayOfUnixEpoch);
  char text[24];
  std::snprintf(text, sizeof text, "%02d/%02d/%04ld", d.month, d.day, d.year);
  return text;
}

std::string PatientLine(long patient) { return "Patient: " + std::to_string(patient); }

std::string DateLine(long moduleDay) {
  return "Date: " + (moduleDay > 0 ? ModuleDateText(moduleDay) : std::string("none"));
}

std::string RecordTitle(long patient) {
  return "Clinical Record - Patient " + std::to_string(patient);
}
