/* signer.cpp - see signer.h. */
#include "signer.h"

#include <windows.h>

#include "plr.h"

namespace fenwirt {

Signer CurrentSigner() {
  char login[21] = "", name[41] = "";
  Signer s;
  s.user = PLR_GetLoggedInUser(login, sizeof login, name, sizeof name);
  s.login = login;
  s.name = name;
  return s;
}

std::string Workstation() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? std::string(name, size) : std::string();
}

void LocalNow(long* date, long* seconds) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  *date = PLR_DateIn(short(now.wYear), short(now.wMonth), short(now.wDay));
  *seconds = now.wHour * 3600L + now.wMinute * 60L + now.wSecond;
}

std::string DateText(long date, const std::string& none) {
  if (!date) return none;
  char text[24] = "";
  PLR_FormatNDate2000(text, date);
  return text;
}

}  // namespace fenwirt
