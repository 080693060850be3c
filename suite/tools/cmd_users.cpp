/*
** cmd_users.cpp - the user and rights commands of pelloradb.exe:
**   user add DIR LOGIN ["Display Name"]  a new user; the password comes from standard input
**   user passwd DIR LOGIN                a new password for a user, from standard input
**   user disable DIR LOGIN               the user may no longer log in (the record stays)
**   user enable DIR LOGIN                a disabled user may log in again
**   user list DIR                        lists the users and their rights (never a hash)
**   grant DIR LOGIN RIGHT...             gives rights by number
**   revoke DIR LOGIN RIGHT...            takes rights away
**
** A password is never taken from the command line. On a console it is typed twice without
** echo; from a pipe or file the first line is the password.
*/
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "accounts.h"
#include "command_group.h"
#include "password_input.h"
#include "right_names.h"
#include "tool_accounts.h"
#include "tool_command.h"
#include "tool_exit.h"
#include "tool_session.h"

namespace {

int RunUserAdd(int argc, char** argv);
int RunUserPasswd(int argc, char** argv);
int RunUserDisable(int argc, char** argv);
int RunUserEnable(int argc, char** argv);
int RunUserList(int argc, char** argv);
int RunGrant(int argc, char** argv);
int RunRevoke(int argc, char** argv);

const ToolCommand kUserAdd = {"user add", "DIR LOGIN [\"Display Name\"]",
                              "adds a user who may log in; the password is read from standard "
                              "input (typed twice without echo on a console)",
                              RunUserAdd};
const ToolCommand kUserPasswd = {"user passwd", "DIR LOGIN",
                                 "sets a new password for a user, read from standard input",
                                 RunUserPasswd};
const ToolCommand kUserDisable = {"user disable", "DIR LOGIN",
                                  "stops a user from logging in (the user's record stays)",
                                  RunUserDisable};
const ToolCommand kUserEnable = {"user enable", "DIR LOGIN",
                                 "lets a disabled user log in again", RunUserEnable};
const ToolCommand kUserList = {"user list", "DIR",
                               "lists the users and their rights (never a password hash)",
                               RunUserList};
const ToolCommand* const kUserCommands[] = {&kUserAdd, &kUserPasswd, &kUserDisable, &kUserEnable,
                                            &kUserList};
const ToolCommandGroup kUserGroup = {"user", kUserCommands, (int)std::size(kUserCommands)};
ToolGroupRegistrar<kUserGroup> userGroup;

const ToolCommand kGrant = {"grant", "DIR LOGIN RIGHT...",
                            "gives a user rights by number (the output and user list name them)",
                            RunGrant};
const ToolCommand kRevoke = {"revoke", "DIR LOGIN RIGHT...",
                             "takes rights away from a user, by number", RunRevoke};
ToolCommandRegistrar grantCommand(kGrant), revokeCommand(kRevoke);

/* The new password from standard input; false after saying why there is none. */
bool ReadPassword(const char* command, std::string* password) {
  const PasswordInput got = ReadNewPassword(command, "Password: ", password);
  if (got == PasswordInput::kNone)
    std::fprintf(stderr,
                 "pelloradb %s: no password on standard input; type it, or pipe it in as the "
                 "first line (never on the command line)\n",
                 command);
  return got == PasswordInput::kGiven;
}

int RunUserAdd(int argc, char** argv) {
  if (argc != 3 && argc != 4)
    return ToolUsage(kUserAdd, "expected the data folder, a login name and perhaps a display name");
  const char* display = argc == 4 ? argv[3] : "";
  // Before the password is asked for: a name that cannot be used is said at once.
  if (int e = CheckNewUserNames(kUserAdd.name, argv[2], display)) return e;
  ToolSession db(kUserAdd.name);
  if (int e = db.Open(argv[1])) return e;
  std::string password;
  if (!ReadPassword(kUserAdd.name, &password)) return kToolExitFailure;
  long number = 0;
  const int rc = AddToolUser(kUserAdd.name, argv[1], argv[2], display, password, {}, &number);
  WipeSecret(&password);
  if (rc != kToolExitOk) return rc;
  std::printf("added user %s (number %ld); give rights with \"pelloradb grant %s %s RIGHT...\"\n",
              argv[2], number, argv[1], argv[2]);
  return kToolExitOk;
}

int RunUserPasswd(int argc, char** argv) {
  if (argc != 3) return ToolUsage(kUserPasswd, "expected the data folder and a login name");
  ToolSession db(kUserPasswd.name);
  if (int e = db.Open(argv[1])) return e;
  plr::UserInfo user;
  plr::AccountStatus s = plr::FindUser(argv[1], argv[2], &user);
  if (s != plr::AccountStatus::kOk) return ReportAccount(kUserPasswd.name, argv[2], s);
  std::string password;
  if (!ReadPassword(kUserPasswd.name, &password)) return kToolExitFailure;
  if (int e = CheckNewPassword(kUserPasswd.name, password)) {
    WipeSecret(&password);
    return e;
  }
  s = plr::SetPassword(argv[1], argv[2], password);
  WipeSecret(&password);
  if (s != plr::AccountStatus::kOk) return ReportAccount(kUserPasswd.name, argv[2], s);
  std::printf("new password set for %s%s\n", argv[2],
              user.active ? "" : "; the user is still disabled (\"pelloradb user enable\" lets "
                                 "them log in)");
  return kToolExitOk;
}

/* user disable and user enable: DIR LOGIN */
int SetUserActive(const ToolCommand& command, bool active, int argc, char** argv) {
  if (argc != 3) return ToolUsage(command, "expected the data folder and a login name");
  ToolSession db(command.name);
  if (int e = db.Open(argv[1])) return e;
  const plr::AccountStatus s = plr::SetActive(argv[1], argv[2], active);
  if (s != plr::AccountStatus::kOk) return ReportAccount(command.name, argv[2], s);
  std::printf(active ? "%s may log in again\n" : "%s may no longer log in\n", argv[2]);
  return kToolExitOk;
}

int RunUserDisable(int argc, char** argv) { return SetUserActive(kUserDisable, false, argc, argv); }
int RunUserEnable(int argc, char** argv) { return SetUserActive(kUserEnable, true, argc, argv); }

/* A right number 1-32767 from text; 0 when it is not one. */
int RightNumber(const char* text) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  return end != text && *end == 0 && n >= 1 && n <= 32767 ? (int)n : 0;
}

/* grant and revoke: DIR LOGIN RIGHT... */
int ChangeRights(const ToolCommand& command, bool grant, int argc, char** argv) {
  if (argc < 4)
    return ToolUsage(command, "expected the data folder, a login name and at least one right");
  std::vector<int> rights;
  for (int i = 3; i < argc; ++i) {
    const int r = RightNumber(argv[i]);
    if (!r) return ToolUsage(command, "rights are numbers from 1 to 32767");
    if (std::find(rights.begin(), rights.end(), r) == rights.end()) rights.push_back(r);
  }
  ToolSession db(command.name);
  if (int e = db.Open(argv[1])) return e;
  plr::UserInfo user;
  plr::AccountStatus s = plr::FindUser(argv[1], argv[2], &user);
  if (s != plr::AccountStatus::kOk) return ReportAccount(command.name, argv[2], s);
  for (int r : rights) {
    s = grant ? plr::GrantRight(argv[1], user.number, r)
              : plr::RevokeRight(argv[1], user.number, r);
    const std::string label = plr::RightLabel(r);
    if (s == plr::AccountStatus::kNotFound) {
      std::printf("%s did not hold %s\n", argv[2], label.c_str());
      continue;
    }
    if (s != plr::AccountStatus::kOk) return ReportAccount(command.name, argv[2], s);
    std::printf("%s %s %s %s\n", grant ? "granted" : "revoked", label.c_str(),
                grant ? "to" : "from", argv[2]);
  }
  return kToolExitOk;
}

int RunGrant(int argc, char** argv) { return ChangeRights(kGrant, true, argc, argv); }
int RunRevoke(int argc, char** argv) { return ChangeRights(kRevoke, false, argc, argv); }

int RunUserList(int argc, char** argv) {
  if (argc != 2) return ToolUsage(kUserList, "expected the data folder");
  ToolSession db(kUserList.name);
  if (int e = db.Open(argv[1])) return e;
  std::vector<plr::UserInfo> users;
  plr::AccountStatus s = plr::ListUsers(argv[1], &users);
  if (s != plr::AccountStatus::kOk) return ReportAccount(kUserList.name, "users", s);
  for (const plr::UserInfo& u : users) {
    std::vector<int> rights;
    s = plr::ListRights(argv[1], u.number, &rights);
    if (s != plr::AccountStatus::kOk) return ReportAccount(kUserList.name, u.login, s);
    std::string list;
    for (int r : rights) list += (list.empty() ? "" : ", ") + plr::RightLabel(r);
    std::printf("%5ld  %-20s  %-40s  %-8s  rights: %s\n", u.number, u.login.c_str(),
                u.display.c_str(), u.active ? "active" : "disabled",
                list.empty() ? "none" : list.c_str());
  }
  if (users.empty())
    std::printf("no users; add one with \"pelloradb user add %s LOGIN \\\"Name\\\"\"\n", argv[1]);
  return kToolExitOk;
}

}  // namespace
