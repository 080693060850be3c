/*
** login.h - the login of this process: who is logged in, who acts (after a supervisor
** override), and the check behind each press of OK in the login dialog.
**
** A login dialog allows three tries; each failed try says why in the dialog (a wrong user name
** and a wrong password get the same words) and clears the password. A try refused because the
** user must wait after wrong passwords (login_backoff.h) uses none of them. A supervisor
** override is a login whose user must also hold the right asked for.
*/
#pragma once
#include <string>

namespace plr {

constexpr int kLoginTries = 3;

/* What one login dialog works on. */
struct LoginForm {
  std::string caption;  /* dialog caption */
  std::string prompt;   /* the line above the fields */
  int right = 0;        /* 0 = a plain login; else the right the user must hold */
  int failures = 0;
  long user = 0;        /* the user accepted */
  std::string message;  /* why the last try failed, "" before the first */
  bool ended = false;   /* accepted or given up: later presses are ignored */
};

enum class LoginStep { kAccepted, kTryAgain, kGiveUp };

/* The form of a plain login and of a supervisor override for `right`. */
LoginForm PlainLogin();
LoginForm OverrideLogin(int right);
/* Checks one try (login name and password as typed) against the practice's users. */
LoginStep SubmitLogin(LoginForm* form, const std::string& login, const std::string& password);

/* The user logged in (0 = nobody) and the user acting for rights checks. */
long LoggedInUser();
long ActingUser();
/* A new login (0 = nobody logged in any more); the override ends with it. */
void SetLoggedIn(long user);
void SetActing(long user);

}  // namespace plr
