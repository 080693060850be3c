/*
** test_plr_recent.cpp - the recent-patients store (ordinals 43, 44, 46) and the date-check
** markers (ordinals 41, 42) of plr32.dll, on a fresh practice database and settings file.
*/
#include <windows.h>

#include <string>
#include <vector>

#include "account_fixture.h"
#include "this_workstation.h"

namespace {

struct Entry {
  long id;
  std::string line;
  bool operator==(const Entry& o) const { return id == o.id && line == o.line; }
};

/* Entries 1-3 as the patient search reads them, plus entry 4 which never exists. */
std::vector<Entry> Recent() {
  std::vector<Entry> out;
  for (short e = 1; e <= 4; ++e) {
    long id = -1;
    char line[103] = "x";
    const short found = PlrRecentGet(e, &id, line);
    if (!found) {
      EXPECT_EQ(id, 0) << "entry " << e;
      EXPECT_STREQ(line, "") << "entry " << e;
      continue;
    }
    EXPECT_EQ((size_t)e, out.size() + 1) << "entries are numbered without gaps";
    out.push_back({id, line});
  }
  EXPECT_LE(out.size(), 3u);
  return out;
}

std::string Line(long id) { return "Patient " + std::to_string(id) + "\tL"; }

class PlrRecent : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    LogOut();  // the entries of nobody (user 0) unless a test logs in
  }
  void Add(long id) { ASSERT_EQ(PlrRecentAdd(Line(id).c_str(), id), 1) << id; }
};

TEST_F(PlrRecent, NewestFirstThreeAtMost) {
  EXPECT_TRUE(Recent().empty());
  Add(101);
  Add(102);
  Add(103);
  EXPECT_EQ(Recent(), (std::vector<Entry>{{103, Line(103)}, {102, Line(102)}, {101, Line(101)}}));
  Add(104);
  EXPECT_EQ(Recent(), (std::vector<Entry>{{104, Line(104)}, {103, Line(103)}, {102, Line(102)}}));
}

TEST_F(PlrRecent, APatientChosenAgainMovesFirstWithItsNewLine) {
  Add(101);
  Add(102);
  Add(103);
  ASSERT_EQ(PlrRecentAdd("rebuilt line\tN", 101), 1);
  EXPECT_EQ(Recent(), (std::vector<Entry>{{101, "rebuilt line\tN"}, {103, Line(103)},
                                          {102, Line(102)}}));
  const std::string longLine(150, 'w');
  ASSERT_EQ(PlrRecentAdd(longLine.c_str(), 105), 1);
  EXPECT_EQ(Recent().front().line, longLine.substr(0, 102));
}

TEST_F(PlrRecent, RemovedEntryLetsTheLaterOnesMoveUp) {
  Add(101);
  Add(102);
  Add(103);
  EXPECT_EQ(PlrRecentRemove(2), 1);
  EXPECT_EQ(Recent(), (std::vector<Entry>{{103, Line(103)}, {101, Line(101)}}));
  EXPECT_EQ(PlrRecentRemove(3), 0);
  EXPECT_EQ(PlrRecentRemove(0), 0);
  EXPECT_EQ(PlrRecentRemove(1), 1);
  EXPECT_EQ(PlrRecentRemove(1), 1);
  EXPECT_TRUE(Recent().empty());
  EXPECT_EQ(PlrRecentRemove(1), 0);
}

TEST_F(PlrRecent, EachUserHasTheirOwnEntries) {
  AddUser("anna", "anna password");
  Add(101);  // nobody logged in
  ExpectLogin("anna", "anna password");
  ASSERT_GT(PlrLogin(nullptr, nullptr), 0);
  EXPECT_TRUE(Recent().empty());
  Add(201);
  EXPECT_EQ(Recent(), (std::vector<Entry>{{201, Line(201)}}));
  LogOut();
  EXPECT_EQ(Recent(), (std::vector<Entry>{{101, Line(101)}}));
}

class PlrDateChecks : public PlrTest {};

TEST_F(PlrDateChecks, MarkedChecksCountForTodayOnThisWorkstation) {
  EXPECT_EQ(PlrDateChecksDone(nullptr, 1), 0);
  EXPECT_NE(PlrMarkDateChecks(nullptr, 1, 1), 0);
  EXPECT_NE(PlrDateChecksDone(nullptr, 1), 0);
  EXPECT_EQ(PlrDateChecksDone(nullptr, 2), 0) << "each kind on its own";

  const std::string computer = ThisWorkstation();
  ASSERT_FALSE(computer.empty());
  const std::string key = computer + ".1";
  const std::string file = DataFile("PELLORA.INI");
  EXPECT_EQ(GetPrivateProfileIntA("DATECHECKS", key.c_str(), 0, file.c_str()),
            (UINT)PLR_SysDate(0, nullptr));

  // A marker of yesterday, written by hand, no longer counts.
  WritePrivateProfileStringA("DATECHECKS", key.c_str(),
                             std::to_string(PLR_SysDate(0, nullptr) - 1).c_str(), file.c_str());
  AwaitSettingsLook();
  EXPECT_EQ(PlrDateChecksDone(nullptr, 1), 0);

  EXPECT_NE(PlrMarkDateChecks(nullptr, 1, 1), 0);
  EXPECT_NE(PlrMarkDateChecks(nullptr, 1, 0), 0);
  EXPECT_EQ(PlrDateChecksDone(nullptr, 1), 0);
}

}  // namespace
