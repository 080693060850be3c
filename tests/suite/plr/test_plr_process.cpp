/*
** test_plr_process.cpp - the single-instance claim across processes, program start and dialog
** placement of plr32.dll.
*/
#include <windows.h>

#include <string>

#include "placement.h"
#include "plr_test.h"
#include "process.h"

namespace {

class PlrProcess : public PlrTest {
 protected:
  /* A mutex name of this test run alone, so parallel runs never meet each other's claims. */
  static std::string UniqueName(const char* what) {
    return std::string("PLR_TEST_") + what + "_" + std::to_string(GetCurrentProcessId());
  }
  /* Waits up to 20 s for a file to appear. */
  static bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 400; ++i) {
      if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
      Sleep(50);
    }
    return false;
  }
};

TEST_F(PlrProcess, InstanceClaimIsHeldForTheLifeOfTheProcess) {
  const std::string mine = UniqueName("MINE");
  EXPECT_FALSE(ExistsPreviousInstance(mine.c_str()));
  EXPECT_FALSE(ExistsPreviousInstance(mine.c_str()));  // this process's own claim
  EXPECT_EQ(RunProcess("plr_test_child.exe", "claim " + mine + " 0", 20000), 1);

  // Another process holds a claim: this one sees it, and gets it once that process has ended.
  const std::string theirs = UniqueName("THEIRS");
  const std::string ready = DataFile("ready");
  ChildProcess holder;
  ASSERT_TRUE(holder.Start("plr_test_child.exe", "claim " + theirs + " 60000 " + ready));
  ASSERT_TRUE(WaitForFile(ready));
  EXPECT_TRUE(ExistsPreviousInstance(theirs.c_str()));
  EXPECT_TRUE(ExistsPreviousInstance(theirs.c_str()));  // seeing it claimed nothing here
  holder.Kill();
  EXPECT_FALSE(ExistsPreviousInstance(theirs.c_str()));
  EXPECT_EQ(RunProcess("plr_test_child.exe", "claim " + theirs + " 0", 20000), 1);
}

TEST_F(PlrProcess, ProgramStartReportsLikeWinExec) {
  const std::string marker = DataFile("started");
  const UINT started =
      PlrStartProgram(("plr_test_child.exe touch " + marker).c_str(), SW_SHOWNORMAL);
  EXPECT_GT(started, 31u);
  EXPECT_TRUE(WaitForFile(marker));
  EXPECT_EQ(PlrStartProgram("no_such_program_here.exe 1 2", SW_SHOWNORMAL), 2u);
  const UINT noFolder = PlrStartProgram("C:\\no\\such\\folder\\program.exe", SW_SHOWNORMAL);
  EXPECT_TRUE(noFolder == 2 || noFolder == 3) << noFolder;  // which of the two is the system's
  EXPECT_LT(PlrStartProgram("", SW_SHOWNORMAL), 32u);
}

TEST_F(PlrProcess, CentredPositionStaysInsideTheWorkArea) {
  const RECT work{0, 0, 1000, 800};
  struct Case {
    RECT dialog, owner;
    POINT expected;
  } const cases[] = {
      {{0, 0, 200, 100}, {100, 100, 500, 400}, {200, 200}},    // centred
      {{0, 0, 200, 100}, {900, 700, 1100, 900}, {800, 700}},   // pushed back from right/bottom
      {{0, 0, 200, 100}, {-300, -300, -100, -100}, {0, 0}},    // and from left/top
      {{0, 0, 1200, 900}, {100, 100, 500, 400}, {0, 0}},       // larger than the work area
      {{50, 60, 250, 160}, {100, 100, 501, 401}, {200, 200}},  // its own position is ignored
  };
  for (const Case& c : cases) {
    POINT p = plr::CentredPosition(c.dialog, c.owner, work);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
}

TEST_F(PlrProcess, DialogIsCentredOnItsOwner) {
  HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 100, 80, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
  HWND dialog = CreateWindowExA(0, "STATIC", "dialog", WS_POPUP, 0, 0, 200, 100, owner, nullptr,
                                nullptr, nullptr);
  ASSERT_TRUE(owner && dialog);
  EXPECT_NE(PlrPlaceDialog(dialog, owner, 10), 0);
  RECT r;
  GetWindowRect(dialog, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 180);
  EXPECT_EQ(PlrPlaceDialog(nullptr, owner, 10), 0);
  DestroyWindow(dialog);
  DestroyWindow(owner);
}

}  // namespace
