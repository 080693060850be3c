/*
** rights_exports.cpp - the exported login and rights functions of plr32.dll: login (ordinal
** 23), the rights check with its supervisor override (ordinal 100) and the end of an override
** (PLR_SetOverrideToLoggedIn), and who is logged in (PLR_GetLoggedInUser). The current user
** belongs to this process.
*/
#include <windows.h>

#include <cstring>
#include <string>

#include "accounts.h"
#include "login.h"
#include "login_dialog.h"
#include "kdb.h"
#include "plr.h"

namespace {
/* `text` into `buffer` of `size` bytes, cut to fit and always terminated. */
void CopyOut(const std::string& text, char* buffer, short size) {
  if (!buffer || size <= 0) return;
  const size_t n = text.size() < size_t(size) ? text.size() : size_t(size) - 1;
  memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

/* Makes `user` the logged-in user (0 = nobody) and tells the record database who that is. */
void LogIn(long user) {
  plr::SetLoggedIn(user);
  plr::UserInfo info;
  if (user <= 0 || plr::FindUserByNumber(nullptr, user, &info) != plr::AccountStatus::kOk) {
    KDB_SetLoggedInUser("", "");
    return;
  }
  KDB_SetLoggedInUser(info.login.c_str(), info.display.c_str());
}
}  // namespace

extern "C" {

short WINAPI PlrLogin(HINSTANCE /*instance*/, HWND owner) {
  try {
    LogIn(0);
    plr::LoginForm form = plr::PlainLogin();
    if (!plr::RunLoginDialog(owner, &form) || form.user <= 0 || form.user > 32767) return -1;
    LogIn(form.user);
    return (short)form.user;
  } catch (...) {
    return -1;
  }
}

short WINAPI PlrCheckRight(HWND owner, short right, short /*reserved*/) {
  try {
    if (plr::LoggedInUser() <= 0) return -1;
    if (right < 1) return 0;  // no right has such a number: nobody could override it
    const plr::AccountStatus held = plr::HoldsRight(nullptr, plr::ActingUser(), right);
    if (held == plr::AccountStatus::kOk) return 1;
    if (held != plr::AccountStatus::kNotFound) return 0;  // cannot tell: refused
    plr::LoginForm form = plr::OverrideLogin(right);
    if (!plr::RunLoginDialog(owner, &form)) return 0;
    plr::SetActing(form.user);
    return 1;
  } catch (...) {
    return 0;
  }
}

void WINAPI PLR_SetOverrideToLoggedIn(void) { plr::SetActing(plr::LoggedInUser()); }

long WINAPI PLR_GetLoggedInUser(char* login, short loginSize, char* name, short nameSize) {
  CopyOut("", login, loginSize);
  CopyOut("", name, nameSize);
  try {
    const long user = plr::LoggedInUser();
    if (user <= 0) return 0;
    plr::UserInfo info;
    if (plr::FindUserByNumber(nullptr, user, &info) != plr::AccountStatus::kOk) return -1;
    CopyOut(info.login, login, loginSize);
    CopyOut(info.display, name, nameSize);
    return user;
  } catch (...) {
    return -1;
  }
}

}  // extern "C"
