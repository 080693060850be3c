/*
** test_plr_tool.cpp - the user and rights commands of pelloradb.exe: users made, listed,
** disabled and given new passwords, rights granted and revoked, and passwords taken only from
** standard input.
*/
#include <windows.h>

#include <string>

#include "account_fixture.h"
#include "process.h"

namespace {

/* Runs pelloradb.exe with `arguments`, `input` on its standard input (closed after it) and its
** standard output into *output. Returns the exit code, -1 on a time-out. */
long RunTool(const std::string& arguments, const std::string& input, std::string* output,
             const std::string& outputFile) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readIn, writeIn;
  if (!CreatePipe(&readIn, &writeIn, &sa, 0)) return -2;
  SetHandleInformation(writeIn, HANDLE_FLAG_INHERIT, 0);
  HANDLE out = CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                           0, nullptr);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = readIn;
  si.hStdOutput = out;
  si.hStdError = out;
  PROCESS_INFORMATION pi{};
  std::string line = "pelloradb.exe " + arguments;
  const BOOL started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &si, &pi);
  CloseHandle(readIn);
  CloseHandle(out);
  if (!started) {
    CloseHandle(writeIn);
    return -3;
  }
  DWORD written;
  WriteFile(writeIn, input.data(), (DWORD)input.size(), &written, nullptr);
  CloseHandle(writeIn);
  long code = -1;
  if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) {
    DWORD c;
    GetExitCodeProcess(pi.hProcess, &c);
    code = (long)c;
  } else {
    TerminateProcess(pi.hProcess, 99);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  *output = ReadTextFile(outputFile);
  return code;
}

class PlrTool : public AccountTest {
 protected:
  long Tool(const std::string& arguments, const std::string& input = "") {
    return RunTool(arguments, input, &output_, DataFile("tool-output.txt"));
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
  std::string output_;
};

TEST_F(PlrTool, UsersAreAddedListedAndChanged) {
  ASSERT_EQ(Tool("user-add " + Quoted() + " hmarsh \"Helen Marsh\"", "first secret\r\n"), 0)
      << output_;
  EXPECT_EQ(Check("hmarsh", "first secret"), plr::AccountStatus::kOk);
  EXPECT_EQ(Tool("user-add " + Quoted() + " HMARSH \"Other\"", "x\n"), 4) << output_;
  EXPECT_NE(output_.find("exists already"), std::string::npos) << output_;

  ASSERT_EQ(Tool("rights " + Quoted() + " hmarsh grant 58 49 143"), 0) << output_;
  ASSERT_EQ(Tool("rights " + Quoted() + " hmarsh revoke 143"), 0) << output_;
  EXPECT_TRUE(Holds("hmarsh", 58));
  EXPECT_TRUE(Holds("hmarsh", 49));
  EXPECT_FALSE(Holds("hmarsh", 143));

  ASSERT_EQ(Tool("users " + Quoted()), 0) << output_;
  EXPECT_NE(output_.find("hmarsh"), std::string::npos) << output_;
  EXPECT_NE(output_.find("Helen Marsh"), std::string::npos) << output_;
  EXPECT_NE(output_.find("rights: 49 58"), std::string::npos) << output_;
  EXPECT_EQ(output_.find("secret"), std::string::npos) << output_;

  ASSERT_EQ(Tool("user-password " + Quoted() + " hmarsh", "second secret\n"), 0) << output_;
  EXPECT_EQ(Check("hmarsh", "first secret"), plr::AccountStatus::kWrongPassword);
  EXPECT_EQ(Check("hmarsh", "second secret"), plr::AccountStatus::kOk);

  ASSERT_EQ(Tool("user-disable " + Quoted() + " hmarsh"), 0) << output_;
  EXPECT_EQ(Check("hmarsh", "second secret"), plr::AccountStatus::kDisabled);
  ASSERT_EQ(Tool("users " + Quoted()), 0) << output_;
  EXPECT_NE(output_.find("disabled"), std::string::npos) << output_;
}

TEST_F(PlrTool, WrongUseChangesNothing) {
  struct Case {
    const char* arguments;
    const char* input;
    long code;
  } const cases[] = {
      {"user-add DIR nopass \"No Password\"", "", 4},       // nothing on standard input
      {"user-add DIR emptypass \"Empty\"", "\n", 4},        // an empty first line
      {"user-add DIR onlytwo", "pw\n", 1},                  // the password is never an argument
      {"user-add DIR a-login-name-far-too-long \"X\"", "pw\n", 1},
      {"user-password DIR nobody", "pw\n", 4},
      {"rights DIR nobody grant 58", "", 4},
      {"rights DIR nobody give 58", "", 1},
      {"rights DIR nobody grant 0", "", 1},
      {"rights DIR nobody grant 58x", "", 1},
      {"users", "", 1},
  };
  for (const Case& c : cases) {
    std::string arguments = c.arguments;
    const size_t at = arguments.find("DIR");
    if (at != std::string::npos) arguments.replace(at, 3, Quoted());
    EXPECT_EQ(Tool(arguments, c.input), c.code) << c.arguments << "\n" << output_;
  }
  std::vector<plr::UserInfo> users;
  ASSERT_EQ(plr::ListUsers(DataDir().c_str(), &users), plr::AccountStatus::kOk);
  EXPECT_TRUE(users.empty());
}

TEST_F(PlrTool, NoDatabaseInTheFolder) {
  const std::string empty = DataDir() + "\\empty";
  CreateDirectoryA(empty.c_str(), nullptr);
  EXPECT_EQ(Tool("users \"" + empty + "\""), 2) << output_;
  EXPECT_EQ(Tool("user-add \"" + empty + "\" x \"X\"", "pw\n"), 2) << output_;
}

}  // namespace
