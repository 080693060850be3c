// The record-locked prompt of plr32.dll (ordinal 3) on a real conflict, on each engine: a second
// process holds the record with a user logged in, and the prompt names that user, the
// workstation, since when and the program; once the holder is killed and the lock was taken, the
// prompt says what it said before holders were known.
#include <ctime>

#include "kdb_test.h"
#include "modal_driver.h"
#include "plr.h"

namespace {

class KdbLockPrompt : public KdbTest {
 protected:
  ModalDriver driver_;
  std::string caption_, text_;

  /* Shows the prompt for data file 18, answers it with `press` and keeps what it showed. */
  int Prompt(int press) {
    driver_.Expect([this, press](HWND box) {
      caption_ = ModalDriver::Title(box);
      text_ = ModalDriver::Joined(box);
      EXPECT_NE(GetDlgItem(box, IDRETRY), nullptr);
      EXPECT_NE(GetDlgItem(box, IDCANCEL), nullptr);
      EXPECT_TRUE(ModalDriver::Press(box, press));
    });
    return PlrRecordLocked(nullptr, 18);
  }
  void TearDown() override {
    EXPECT_EQ(driver_.Pending(), 0u);
    KdbTest::TearDown();
  }
};

std::string ClockText(const SYSTEMTIME& t) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u:%02u", t.wHour, t.wMinute);
  return text;
}

TEST_F(KdbLockPrompt, NamesTheHolderAndNoLongerOnceItEnded) {
  KDB_HANDLE h = Open(18);
  Add(h, Patient(2));
  SYSTEMTIME before, after;
  GetLocalTime(&before);
  ChildProcess holder;
  ASSERT_TRUE(StartLockHolder(holder, DataDir(), 2, "as elena Elena"));
  GetLocalTime(&after);
  KDB_LKISAM(s_, 2);
  Rec key = Key32(2), rec(558);
  ASSERT_EQ(KDB_FindRec(h, 19, key.data(), rec.data()), 0);
  ASSERT_EQ(Error(), 42);

  EXPECT_EQ(Prompt(IDRETRY), 4);
  EXPECT_EQ(caption_, "Pellora warning - message 9994");
  const std::string named = "Elena at " + ThisWorkstation() + " has had this record open since ";
  const std::string program = " (kdb_lock_holder.exe).";
  EXPECT_TRUE(text_.find(named + ClockText(before) + program) != std::string::npos ||
              text_.find(named + ClockText(after) + program) != std::string::npos)
      << text_;
  EXPECT_NE(text_.find("patient file (data file 18)"), std::string::npos) << text_;
  EXPECT_EQ(text_.find('%'), std::string::npos) << text_;

  holder.Kill();
  bool taken = false;
  for (int i = 0; i < 250 && !(taken = KDB_FindRec(h, 19, key.data(), rec.data()) != 0); ++i) Sleep(20);
  ASSERT_TRUE(taken) << "the killed holder's lock is gone";
  EXPECT_EQ(Prompt(IDCANCEL), IDCANCEL);
  EXPECT_EQ(caption_, "Pellora warning - message 9990");
  EXPECT_NE(text_.find("Another user is working with a record of the patient file (data file 18)"),
            std::string::npos) << text_;
  EXPECT_EQ(text_.find("Elena"), std::string::npos) << text_;
}

}  // namespace
