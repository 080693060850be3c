/*
** login.cpp - the login state of this process and the check of one login try (see login.h).
*/
#include "login.h"

#include "accounts.h"
#include "login_backoff.h"
#include "right_names.h"

namespace plr {
namespace {

long g_loggedIn = 0;
long g_acting = 0;

std::string TriesLeft(int failures) {
  const int left = kLoginTries - failures;
  return left == 1 ? " One try left." : " " + std::to_string(left) + " tries left.";
}

/* Why a checked try was refused, in words. */
std::string RefusalMessage(AccountStatus s) {
  switch (s) {
    case AccountStatus::kDisabled:
      return "This user may no longer log in. Ask the practice's administrator.";
    case AccountStatus::kNoDatabase: return "The practice database cannot be reached.";
    case AccountStatus::kDatabaseError:
      return "The user file could not be read (database error " + std::to_string(AccountError()) +
             ").";
    case AccountStatus::kHashFailed: return "The password could not be checked (system error).";
    default: return "The user name or password is wrong.";
  }
}

}  // namespace

LoginForm PlainLogin() {
  LoginForm f;
  f.caption = "Pellora Login";
  f.prompt = "Enter your user name and password.";
  return f;
}

LoginForm OverrideLogin(int right) {
  LoginForm f;
  f.caption = "Pellora Supervisor Override";
  f.prompt = "You do not hold the right for this: " + RightLabel(right) +
             ". A user who holds it may log in to allow it.";
  f.right = right;
  return f;
}

LoginStep SubmitLogin(LoginForm* form, const std::string& login, const std::string& password) {
  long user = 0, wait = 0;
  AccountStatus s = CheckLogin(nullptr, login, password, &user, &wait);
  if (s == AccountStatus::kWaiting || s == AccountStatus::kLocked) {
    // Refused before the password was looked at: it uses none of the dialog's tries.
    form->message = WaitMessage(wait, s == AccountStatus::kLocked);
    return LoginStep::kTryAgain;
  }
  if (s == AccountStatus::kOk && form->right) {
    s = HoldsRight(nullptr, user, form->right);
    if (s == AccountStatus::kNotFound) {
      form->message = login + " does not hold that right: " + RightLabel(form->right) + ".";
      s = AccountStatus::kInvalid;
    }
  }
  if (s == AccountStatus::kOk) {
    form->user = user;
    form->message.clear();
    return LoginStep::kAccepted;
  }
  if (s != AccountStatus::kInvalid) form->message = RefusalMessage(s);  // kInvalid: set above
  ++form->failures;
  if (form->failures >= kLoginTries) return LoginStep::kGiveUp;
  // A wrong password that starts a wait or a lock says so at once; a lock leaves no use for
  // the dialog's other tries.
  if (wait >= kLockSeconds) {
    form->message += " " + WaitMessage(wait, true);
    return LoginStep::kTryAgain;
  }
  if (wait) form->message += " Wait " + CountOf(wait, "second") + " before the next try.";
  form->message += TriesLeft(form->failures);
  return LoginStep::kTryAgain;
}

long LoggedInUser() { return g_loggedIn; }
long ActingUser() { return g_acting; }
void SetLoggedIn(long user) { g_loggedIn = g_acting = user; }
void SetActing(long user) { g_acting = user; }

}  // namespace plr
