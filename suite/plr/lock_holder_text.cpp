/* lock_holder_text.cpp - see lock_holder_text.h. */
#include "lock_holder_text.h"

#include <cstdio>

namespace plr {
namespace {

const std::string& UserOf(const LockHolderParts& h) {
  return !h.name.empty() ? h.name : !h.login.empty() ? h.login : h.windowsUser;
}

}  // namespace

LockHolderParts PartsOf(const KDB_LOCK_HOLDER& h) {
  LockHolderParts p;
  p.name = h.name;
  p.login = h.login;
  p.windowsUser = h.windowsUser;
  p.workstation = h.workstation;
  p.program = h.program;
  /* Seconds since 1970 as a FILETIME (100 ns since 1601), then the local clock's. */
  ULARGE_INTEGER ticks;
  ticks.QuadPart = (ULONGLONG(h.since > 0 ? h.since : 0) + 11644473600ULL) * 10000000ULL;
  FILETIME utc{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME st{};
  FileTimeToSystemTime(&utc, &st);
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &st, &p.since)) p.since = st;
  return p;
}

bool HolderTellable(const LockHolderParts& holder) {
  return !UserOf(holder).empty() && !holder.workstation.empty();
}

std::string ProgramPart(const std::string& program) {
  if (lstrcmpiA(program.c_str(), "torvane.exe") == 0) return "clinical record";
  if (lstrcmpiA(program.c_str(), "pelloradb.exe") == 0) return "database tool";
  return program.empty() ? "unknown program" : program;
}

std::string SinceText(const SYSTEMTIME& since, const SYSTEMTIME& now) {
  char text[32];
  if (since.wYear == now.wYear && since.wMonth == now.wMonth && since.wDay == now.wDay)
    std::snprintf(text, sizeof text, "%02u:%02u", since.wHour, since.wMinute);
  else
    std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u", since.wMonth, since.wDay,
                  since.wYear, since.wHour, since.wMinute);
  return text;
}

std::string ExpandHolder(const std::string& text, const LockHolderParts& holder,
                         const SYSTEMTIME& now) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = i + 1 < text.size() && text[i] == '%' ? text[i + 1] : 0;
    switch (c) {
      case 'N': out += UserOf(holder); break;
      case 'W': out += holder.workstation; break;
      case 'T': out += SinceText(holder.since, now); break;
      case 'P': out += ProgramPart(holder.program); break;
      default: out += text[i]; continue;
    }
    ++i;
  }
  return out;
}

}  // namespace plr
