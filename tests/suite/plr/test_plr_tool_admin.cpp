/*
** test_plr_tool_admin.cpp - who may run the account commands of pelloradb.exe: the login of a
** user administrator (right 900), the first user of a practice, and a practice made before the
** right existed.
*/
#include "tool_fixture.h"

namespace {

// Only a user administrator changes users: the first user of a practice is one; every other
// attempt - no login, a wrong password, an unknown or unentitled login, no password at all - is
// refused with exit code 5 and changes nothing; the last administrator cannot be removed.
TEST_F(PlrTool, AccountCommandsNeedAUserAdministrator) {
  ASSERT_EQ(Tool(InDir("user add DIR boss \"Ada Boss\""), "boss pass 1\n"), 0) << output_;
  EXPECT_NE(output_.find("with user administration (right 900)"), std::string::npos) << output_;
  EXPECT_TRUE(Holds("boss", 900));
  ASSERT_EQ(Tool(InDir("user add DIR clerk --as boss"), "boss pass 1\nclerk pass 1\n"), 0)
      << output_;
  EXPECT_FALSE(Holds("clerk", 900)) << "only the first user receives the right";

  const struct {
    const char* arguments;
    const char* input;
    const char* said;
  } refused[] = {
      {"grant DIR clerk 58", "", "only a user who holds user administration (right 900)"},
      {"grant DIR clerk 58 --as boss", "boss pass 2\n", "boss: the user name or password is wrong"},
      {"grant DIR clerk 58 --as nobody", "boss pass 1\n", "nobody: the user name or password is"},
      {"grant DIR clerk 58 --as boss", "", "no password of boss on standard input"},
      {"grant DIR clerk 900 --as clerk", "clerk pass 1\n", "clerk does not hold user admin"},
      {"user add DIR mallory --as clerk", "clerk pass 1\nmallory pass\n", "does not hold"},
      {"user passwd DIR boss --as clerk", "clerk pass 1\ntaken over\n", "does not hold"},
      {"user passwd DIR boss", "taken over\n", "only a user who holds"},
      {"user disable DIR boss --as clerk", "clerk pass 1\n", "does not hold"},
      {"user enable DIR boss", "", "only a user who holds"},
      {"revoke DIR boss 900 --as boss", "boss pass 1\n", "last active user who holds"},
      {"user disable DIR boss --as boss", "boss pass 1\n", "last active user who holds"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(Tool(InDir(r.arguments), r.input), 5) << r.arguments << "\n" << output_;
    EXPECT_NE(output_.find(r.said), std::string::npos) << r.arguments << "\n" << output_;
    EXPECT_NE(output_.find("nothing was changed"), std::string::npos) << output_;
  }
  EXPECT_EQ(Logins(), "boss clerk");
  EXPECT_EQ(Check("boss", "boss pass 1"), plr::AccountStatus::kOk);
  EXPECT_TRUE(Holds("boss", 900));
  EXPECT_FALSE(Holds("clerk", 58));

  // With the right login the same commands run, and the right passes on.
  ASSERT_EQ(Tool(InDir("grant DIR clerk 58 900 --as boss"), "boss pass 1\n"), 0) << output_;
  ASSERT_EQ(Tool(InDir("revoke DIR boss 900 --as clerk"), "clerk pass 1\n"), 0) << output_;
  EXPECT_FALSE(Holds("boss", 900));
  EXPECT_EQ(Tool(InDir("grant DIR boss 900 --as boss"), "boss pass 1\n"), 5) << output_;
  // user list shows no secret: it needs no login.
  ASSERT_EQ(Tool(InDir("user list DIR")), 0) << output_;
  EXPECT_NE(output_.find("clerk"), std::string::npos) << output_;
}

// A practice made before the right existed has users but no administrator: the commands work
// as they did, with a warning, until one is named; from then on they need its login.
TEST_F(PlrTool, OlderPracticeWorksUntilAnAdministratorIsNamed) {
  AddUser("olduser", "old password");
  ASSERT_EQ(Tool(InDir("grant DIR olduser 900")), 0) << output_;
  EXPECT_NE(output_.find("warning: no user holds user administration (right 900) yet"),
            std::string::npos)
      << output_;
  EXPECT_EQ(Tool(InDir("grant DIR olduser 58")), 5) << output_;
  ASSERT_EQ(Tool(InDir("grant DIR olduser 58 --as olduser"), "old password\n"), 0) << output_;
  EXPECT_TRUE(Holds("olduser", 58));
}

}  // namespace
