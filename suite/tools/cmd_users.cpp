/*
** cmd_users.cpp - the user and rights commands of pelloradb.exe:
**   user-add DIR LOGIN "Display Name"   a new user; the password comes from standard input
**   user-password DIR LOGIN             a new password for a user, from standard input
**   user-disable DIR LOGIN              the user may no longer log in (the record stays)
**   rights DIR LOGIN grant|revoke N...  gives or takes rights by number
**   users DIR                           lists the users and their rights (never a hash)
**
** A password is never taken from the command line. On a console it is typed twice without
** echo; from a pipe or file the first line is the password.
*/
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "accounts.h"
#include "tool_command.h"
#include "tool_exit.h"
#include "tool_session.h"

namespace {

int RunUserAdd(int argc, char** argv);
int RunUserPassword(int argc, char** argv);
int RunUserDisable(int argc, char** argv);
int RunRights(int argc, char** argv);
int RunUsers(int argc, char** argv);

const ToolCommand kUserAdd = {"user-add", "DIR LOGIN \"Display Name\"",
                              "adds a user who may log in; the password is read from standard "
                              "input (typed twice without echo on a console)",
                              RunUserAdd};
const ToolCommand kUserPassword = {"user-password", "DIR LOGIN",
                                   "sets a new password for a user, read from standard input",
                                   RunUserPassword};
const ToolCommand kUserDisable = {"user-disable", "DIR LOGIN",
                                  "stops a user from logging in (the user's record stays)",
                                  RunUserDisable};
const ToolCommand kRights = {"rights", "DIR LOGIN grant|revoke RIGHT...",
                             "gives a user rights by number, or takes them away", RunRights};
const ToolCommand kUsers = {"users", "DIR", "lists the users and their rights", RunUsers};
ToolCommandRegistrar r1(kUserAdd), r2(kUserPassword), r3(kUserDisable), r4(kRights), r5(kUsers);

/* One line from a console without echo, after `prompt` on stderr. */
bool ReadConsoleSecret(HANDLE in, const char* prompt, std::string* out) {
  DWORD mode = 0;
  GetConsoleMode(in, &mode);
  std::fprintf(stderr, "%s", prompt);
  SetConsoleMode(in, (mode & ~ENABLE_ECHO_INPUT) | ENABLE_LINE_INPUT);
  char buffer[300];
  DWORD n = 0;
  const BOOL ok = ReadConsoleA(in, buffer, sizeof buffer - 1, &n, nullptr);
  SetConsoleMode(in, mode);
  std::fprintf(stderr, "\n");
  if (!ok) return false;
  out->assign(buffer, n);
  SecureZeroMemory(buffer, sizeof buffer);
  while (!out->empty() && (out->back() == '\n' || out->back() == '\r')) out->pop_back();
  return true;
}

/* The first line of a pipe or file. */
bool ReadPipedLine(std::string* out) {
  char buffer[300];
  if (!std::fgets(buffer, sizeof buffer, stdin)) return false;
  out->assign(buffer);
  SecureZeroMemory(buffer, sizeof buffer);
  while (!out->empty() && (out->back() == '\n' || out->back() == '\r')) out->pop_back();
  return true;
}

/* The new password from standard input; false after saying why there is none. */
bool ReadNewPassword(const char* command, std::string* password) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  bool ok;
  if (GetConsoleMode(in, &mode)) {
    std::string again;
    ok = ReadConsoleSecret(in, "Password: ", password) &&
         ReadConsoleSecret(in, "Password again: ", &again);
    if (ok && again != *password) {
      std::fprintf(stderr, "pelloradb %s: the two passwords differ; nothing was changed\n",
                   command);
      return false;
    }
  } else {
    ok = ReadPipedLine(password);
  }
  if (!ok || password->empty()) {
    std::fprintf(stderr,
                 "pelloradb %s: no password on standard input; type it, or pipe it in as the "
                 "first line (never on the command line)\n",
                 command);
    return false;
  }
  return true;
}

/* The exit code for an account operation's status, after saying what went wrong. */
int Report(const char* command, const std::string& login, plr::AccountStatus s) {
  using plr::AccountStatus;
  const char* what = nullptr;
  int code = kToolExitFailure;
  switch (s) {
    case AccountStatus::kOk:
      return kToolExitOk;
    case AccountStatus::kNotFound:
      what = "there is no such user";
      break;
    case AccountStatus::kDuplicate:
      what = "a user with this login name exists already";
      break;
    case AccountStatus::kInvalid:
      what =
          "not allowed: login names have 1-20 characters, display names up to 40, passwords "
          "1-256, rights are 1-32767";
      code = kToolExitUsage;
      break;
    case AccountStatus::kNoDatabase:
      what = "the practice database cannot be opened";
      code = kToolExitNoDatabase;
      break;
    case AccountStatus::kDatabaseError: {
      const short e = plr::AccountError();
      std::fprintf(stderr, "pelloradb %s: %s: database error %d (%s)\n", command, login.c_str(), e,
                   KdbErrorText(e));
      return kToolExitFailure;
    }
    case AccountStatus::kHashFailed:
      what = "the system could not make the password hash";
      break;
    default:
      what = "failed";
      break;
  }
  std::fprintf(stderr, "pelloradb %s: %s: %s\n", command, login.c_str(), what);
  return code;
}

int RunUserAdd(int argc, char** argv) {
  if (argc != 4)
    return ToolUsage(kUserAdd, "expected the data folder, a login name and a display name");
  ToolSession db(kUserAdd.name);
  if (int e = db.Open(argv[1])) return e;
  std::string password;
  if (!ReadNewPassword(kUserAdd.name, &password)) return kToolExitFailure;
  long number = 0;
  const plr::AccountStatus s = plr::AddUser(argv[1], argv[2], argv[3], password, &number);
  SecureZeroMemory(&password[0], password.size());
  if (s != plr::AccountStatus::kOk) return Report(kUserAdd.name, argv[2], s);
  std::printf(
      "added user %s (number %ld); grant rights with \"pelloradb rights %s %s grant "
      "N...\"\n",
      argv[2], number, argv[1], argv[2]);
  return kToolExitOk;
}

int RunUserPassword(int argc, char** argv) {
  if (argc != 3) return ToolUsage(kUserPassword, "expected the data folder and a login name");
  ToolSession db(kUserPassword.name);
  if (int e = db.Open(argv[1])) return e;
  plr::UserInfo user;
  plr::AccountStatus s = plr::FindUser(argv[1], argv[2], &user);
  if (s != plr::AccountStatus::kOk) return Report(kUserPassword.name, argv[2], s);
  std::string password;
  if (!ReadNewPassword(kUserPassword.name, &password)) return kToolExitFailure;
  s = plr::SetPassword(argv[1], argv[2], password);
  SecureZeroMemory(&password[0], password.size());
  if (s != plr::AccountStatus::kOk) return Report(kUserPassword.name, argv[2], s);
  std::printf("new password set for %s\n", argv[2]);
  return kToolExitOk;
}

int RunUserDisable(int argc, char** argv) {
  if (argc != 3) return ToolUsage(kUserDisable, "expected the data folder and a login name");
  ToolSession db(kUserDisable.name);
  if (int e = db.Open(argv[1])) return e;
  const plr::AccountStatus s = plr::SetActive(argv[1], argv[2], false);
  if (s != plr::AccountStatus::kOk) return Report(kUserDisable.name, argv[2], s);
  std::printf("%s may no longer log in\n", argv[2]);
  return kToolExitOk;
}

/* A right number 1-32767 from text; 0 when it is not one. */
int RightNumber(const char* text) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  return end != text && *end == 0 && n >= 1 && n <= 32767 ? (int)n : 0;
}

int RunRights(int argc, char** argv) {
  if (argc < 5)
    return ToolUsage(kRights, "expected the data folder, a login name, grant or revoke and rights");
  const bool grant = std::strcmp(argv[3], "grant") == 0;
  if (!grant && std::strcmp(argv[3], "revoke") != 0)
    return ToolUsage(kRights, "say grant or revoke");
  std::vector<int> rights;
  for (int i = 4; i < argc; ++i) {
    const int r = RightNumber(argv[i]);
    if (!r) return ToolUsage(kRights, "rights are numbers from 1 to 32767");
    rights.push_back(r);
  }
  ToolSession db(kRights.name);
  if (int e = db.Open(argv[1])) return e;
  plr::UserInfo user;
  plr::AccountStatus s = plr::FindUser(argv[1], argv[2], &user);
  if (s != plr::AccountStatus::kOk) return Report(kRights.name, argv[2], s);
  for (int r : rights) {
    s = grant ? plr::GrantRight(argv[1], user.number, r)
              : plr::RevokeRight(argv[1], user.number, r);
    if (s == plr::AccountStatus::kNotFound) {
      std::printf("%s did not hold right %d\n", argv[2], r);
      continue;
    }
    if (s != plr::AccountStatus::kOk) return Report(kRights.name, argv[2], s);
    std::printf("%s right %d %s %s\n", grant ? "granted" : "revoked", r, grant ? "to" : "from",
                argv[2]);
  }
  return kToolExitOk;
}

int RunUsers(int argc, char** argv) {
  if (argc != 2) return ToolUsage(kUsers, "expected the data folder");
  ToolSession db(kUsers.name);
  if (int e = db.Open(argv[1])) return e;
  std::vector<plr::UserInfo> users;
  plr::AccountStatus s = plr::ListUsers(argv[1], &users);
  if (s != plr::AccountStatus::kOk) return Report(kUsers.name, "users", s);
  for (const plr::UserInfo& u : users) {
    std::vector<int> rights;
    s = plr::ListRights(argv[1], u.number, &rights);
    if (s != plr::AccountStatus::kOk) return Report(kUsers.name, u.login, s);
    std::string list;
    for (int r : rights) list += (list.empty() ? "" : " ") + std::to_string(r);
    std::printf("%5ld  %-20s  %-40s  %-8s  rights: %s\n", u.number, u.login.c_str(),
                u.display.c_str(), u.active ? "active" : "disabled",
                list.empty() ? "none" : list.c_str());
  }
  if (users.empty())
    std::printf("no users; add one with \"pelloradb user-add %s LOGIN \\\"Name\\\"\"\n", argv[1]);
  return kToolExitOk;
}

}  // namespace
