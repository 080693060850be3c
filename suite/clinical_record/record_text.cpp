/* record_text.cpp - see record_text.h. */
#include "record_text.h"

#include <cstdio>

#include "shared/day_numbers.h"

std::string ModuleDateText(long moduleDay) {
  int year = 0, month = 0, day = 0;
  const long date = suite_calendar::FromModuleDay(moduleDay);
  if (moduleDay <= 0 || !suite_calendar::SplitDayNumber(date, &year, &month, &day))
    return "no date";
  char text[24];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", month, day, year);
  return text;
}

std::string PatientLine(long patient) { return "Patient: " + std::to_string(patient); }

std::string DateLine(long moduleDay) {
  return "Date: " + (moduleDay > 0 ? ModuleDateText(moduleDay) : std::string("none"));
}

std::string RecordTitle(long patient) {
  return "Clinical Record - Patient " + std::to_string(patient);
}
