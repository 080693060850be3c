/* version_text.cpp - see version_text.h. */
#include "version_text.h"

#include <ctime>

#include "shared/day_numbers.h"

const char* VersionChangeName(short operation) {
  switch (operation) {
    case KDBA_REWRITE: return "rewrite";
    case KDBA_DELETE: return "delete";
    case KDBA_RESTORE: return "restore";
  }
  return "change";
}

std::string VersionTime(LONGLONG seconds) {
  const time_t t = time_t(seconds);
  const tm* local = std::localtime(&t);
  char text[32] = "?";
  if (local) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
  return text;
}

std::string VersionWho(const KDBA_VERSION& v) {
  std::string who = *v.login ? v.login : "no suite user";
  if (*v.login && *v.userName) who += std::string(" (") + v.userName + ")";
  return "by " + who + ", workstation " + v.workstation + ", Windows user " + v.windowsUser +
         ", program " + v.program;
}

long long VersionLocalSeconds(LONGLONG seconds) {
  const time_t t = time_t(seconds);
  const tm* local = std::localtime(&t);
  if (!local) return 0;
  const long day = suite_calendar::DayNumber(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday);
  return day * 86400LL + local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec;
}
