/*
** login.cpp - the login state of this process and the check of one login try (see login.h).
*/
#include "login.h"

#include "accounts.h"
#include "right_names.h"

namespace plr {
namespace {

long g_loggedIn = 0;
long g_acting = 0;

std::string TriesLeft(int failures) {
  const int left = kLoginTries - failures;
  return left == 1 ? " One try left." : " " + std::to_string(left) + " tries left.";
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
  long user = 0;
  AccountStatus s = CheckLogin(nullptr, login, password, &user);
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
  switch (s) {
    case AccountStatus::kInvalid: break;  // message set above
    case AccountStatus::kDisabled: form->message = "This user may no longer log in."; break;
    case AccountStatus::kNoDatabase:
      form->message = "The practice database cannot be reached.";
      break;
    case AccountStatus::kDatabaseError:
      form->message = "The user file could not be read (database error " +
                      std::to_string(AccountError()) + ").";
      break;
    case AccountStatus::kHashFailed:
      form->message = "The password could not be checked (system error).";
      break;
    default: form->message = "The user name or password is wrong."; break;
  }
  ++form->failures;
  if (form->failures >= kLoginTries) return LoginStep::kGiveUp;
  form->message += TriesLeft(form->failures);
  return LoginStep::kTryAgain;
}

long LoggedInUser() { return g_loggedIn; }
long ActingUser() { return g_acting; }
void SetLoggedIn(long user) { g_loggedIn = g_acting = user; }
void SetActing(long user) { g_acting = user; }

}  // namespace plr
