/*
** recent_exports.cpp - the exported recent-patients store of plr32.dll (ordinals 43, 44, 46):
** three entries per user, newest first, kept in the practice database (data file 905). The
** entries belong to the logged-in user; with nobody logged in they belong to user 0.
*/
#include <windows.h>

#include <cstring>

#include "accounts.h"
#include "login.h"
#include "plr.h"

extern "C" {

short WINAPI PlrRecentGet(short entry, long* id, char* line) {
  if (id) *id = 0;
  if (line) *line = 0;
  try {
    std::vector<plr::RecentEntry> entries;
    if (plr::RecentList(nullptr, plr::LoggedInUser(), &entries) != plr::AccountStatus::kOk ||
        entry < 1 || (size_t)entry > entries.size())
      return 0;
    const plr::RecentEntry& e = entries[entry - 1];
    if (id) *id = e.patient;
    if (line) {
      const size_t n = e.line.size() < 102 ? e.line.size() : 102;
      memcpy(line, e.line.data(), n);
      line[n] = 0;
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

short WINAPI PlrRecentAdd(const char* line, long id) {
  try {
    return plr::RecentAdd(nullptr, plr::LoggedInUser(), id, line ? line : "") ==
                   plr::AccountStatus::kOk
               ? 1
               : 0;
  } catch (...) {
    return 0;
  }
}

short WINAPI PlrRecentRemove(short entry) {
  try {
    return plr::RecentRemove(nullptr, plr::LoggedInUser(), entry) == plr::AccountStatus::kOk ? 1
                                                                                              : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
