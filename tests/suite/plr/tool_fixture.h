/*
** tool_fixture.h - pelloradb.exe run on the test's practice database, its standard input given
** and its output kept, beside the account code's view of the same users.
*/
#pragma once
#include <string>
#include <vector>

#include "account_fixture.h"
#include "process.h"

class PlrTool : public AccountTest {
 protected:
  /* Runs pelloradb.exe with `input` on its standard input; what it printed lands in output_
  ** (through `outputFile`, by default one in the data directory). */
  long Tool(const std::string& arguments, const std::string& input = "",
            std::string outputFile = "") {
    const std::string file = outputFile.empty() ? DataFile("tool-output.txt") : outputFile;
    const long code = RunProcessWithInput("pelloradb.exe", arguments, input, 60000, file);
    output_ = ReadTextFile(file);
    return code;
  }
  std::string Quoted() const { return "\"" + DataDir() + "\""; }
  plr::AccountStatus Check(const std::string& login, const std::string& password) {
    long n;
    return plr::CheckLogin(DataDir().c_str(), login, password, &n);
  }
  bool Holds(const std::string& login, int right) {
    plr::UserInfo u;
    return plr::FindUser(DataDir().c_str(), login, &u) == plr::AccountStatus::kOk &&
           plr::HoldsRight(DataDir().c_str(), u.number, right) == plr::AccountStatus::kOk;
  }
  /* "" when there are no users. */
  std::string Logins() {
    std::vector<plr::UserInfo> users;
    EXPECT_EQ(plr::ListUsers(DataDir().c_str(), &users), plr::AccountStatus::kOk);
    std::string logins;
    for (const plr::UserInfo& u : users) logins += (logins.empty() ? "" : " ") + u.login;
    return logins;
  }
  /* `arguments` with its first "DIR" replaced by the quoted data directory. */
  std::string InDir(std::string arguments) const {
    const size_t at = arguments.find("DIR");
    if (at != std::string::npos) arguments.replace(at, 3, Quoted());
    return arguments;
  }
  std::string output_;
};
