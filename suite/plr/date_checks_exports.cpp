/*
** date_checks_exports.cpp - the ledger's date-check markers of plr32.dll (ordinals 41, 42).
**
** "The checks of kind K were made today on this workstation" is kept in the practice's settings
** file, section [DATECHECKS], key "<computer name>.<K>", as the day number of the day they were
** made: the settings file is shared by the workstations of a practice, so each workstation has
** its own key, and a marker of an earlier day simply no longer counts.
*/
#include <windows.h>

#include <string>

#include "plr.h"
#include "settings.h"
#include "shared/day_numbers.h"

namespace {

const char kSection[] = "DATECHECKS";

std::string MarkerKey(short kind) {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
  DWORD size = sizeof name;
  if (!GetComputerNameA(name, &size)) lstrcpyA(name, "WORKSTATION");
  return std::string(name) + "." + std::to_string(kind);
}

}  // namespace

extern "C" {

short WINAPI PlrDateChecksDone(HWND /*owner*/, short kind) {
  try {
    const std::string file = plr::SettingsFile(PLR_SETTINGS_NAME);
    const long day = plr::ReadIntSetting(file, kSection, MarkerKey(kind).c_str(), 0);
    return day != 0 && day == suite_calendar::TodayDayNumber() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

short WINAPI PlrMarkDateChecks(HWND /*owner*/, short kind, short done) {
  try {
    const std::string file = plr::SettingsFile(PLR_SETTINGS_NAME);
    const std::string key = MarkerKey(kind);
    if (!done) return plr::RemoveSetting(file, kSection, key.c_str()) ? 1 : 0;
    const std::string today = std::to_string(suite_calendar::TodayDayNumber());
    return plr::WriteTextSetting(file, kSection, key.c_str(), today.c_str()) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
