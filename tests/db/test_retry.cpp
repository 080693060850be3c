// Lock conflicts: the retry settings with their two-second budget, the silent repeats of a
// search against a record really locked by another session, and the record-locked prompt of
// the descriptor-level search.
#include <gtest/gtest.h>

#include <vector>

#include "db_fixture.h"
#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"
#include "lock_state.h"
#include "retry.h"
#include "session.h"

namespace {

TEST(RetrySettings, DefaultsBeforeFirstLoad) {
  EXPECT_EQ(DbRetryAttempts(), 10);
  EXPECT_EQ(DbRetryPause(), 0);
  EXPECT_EQ(DbPause(), 1);
}

class Retry : public DbTest {};

TEST_F(Retry, SettingsAreCutToTheBudget) {
  struct Case {
    const char* retry;
    const char* pause;
    long attempts, pauseMs;
  };
  const Case cases[] = {
      {"", "", 10, 0},                // absent: the defaults
      {"20", "150", 13, 150},         // 3000 ms wanted: 2000 / 150
      {"10", "200", 10, 200},         // exactly the budget
      {"10", "500", 10, 200},         // the pause is at most 200
      {"0", "500", 0, 200},           // one call, no repeat
      {"-4", "0", -4, 0},             // one call
      {"5000", "0", 5000, 0},         // no waiting, no cut
      {"5000", "-30", 5000, -30},     // a negative pause waits nothing and cuts nothing
      {"100000000", "100", 20, 100},  // the product does not fit 32 bits: still cut
      {"x", "y", 10, 0},              // not numbers: the defaults
  };
  for (const Case& c : cases) {
    SetRetry(c.retry, c.pause);
    EXPECT_EQ(DbRetryAttempts(), c.attempts) << c.retry << "/" << c.pause;
    EXPECT_EQ(DbRetryPause(), c.pauseMs) << c.retry << "/" << c.pause;
  }
}

TEST_F(Retry, SessionSwitchReloadsTheSettings) {
  SetRetry("3", "0");
  WritePrivateProfileStringA("PLCTREEM", "RETRY", "7", DataFile("PELLORA.INI").c_str());
  AwaitSettingsLook();
  EXPECT_EQ(DbRetryAttempts(), 3);
  DbUseSession(DbCurrentSession());
  EXPECT_EQ(DbRetryAttempts(), 7);
}

int g_findCalls;
void* g_realFind;
short WINAPI CountingFind(KDB_HANDLE h, short i, const void* k, void* r) {
  ++g_findCalls;
  return reinterpret_cast<decltype(&KDB_FindRec)>(g_realFind)(h, i, k, r);
}

/* Record 1 of the plain file held locked by another session; the host's session reads with
** locking on and every call of the search is counted. */
class LockedRecord : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    AddPlainRecords({1, 2});
    other_ = std::make_unique<OtherSession>();
    otherHandle_ = other_->Open(PLAIN_FILE);
    ASSERT_NE(otherHandle_, 0);
    ASSERT_TRUE(other_->LockPlain(otherHandle_, 1));
    ASSERT_EQ(DbSetLockMode(KDB_LOCK_PLAIN), 0);
    counter_ = std::make_unique<ReplacedEntry>(PE_KDB_FindRec, reinterpret_cast<void*>(CountingFind));
    g_realFind = counter_->real();
    g_findCalls = 0;
  }
  void TearDown() override {
    counter_.reset();
    other_.reset();
    DbTest::TearDown();
  }
  void Release() { ASSERT_NE(KDB_UnlockCurRecord(otherHandle_), 0); }

  std::unique_ptr<OtherSession> other_;
  KDB_HANDLE otherHandle_ = 0;
  std::unique_ptr<ReplacedEntry> counter_;
};

TEST_F(LockedRecord, SilentRepeatsFollowTheSettings) {
  struct Case {
    const char* retry;
    const char* pause;
    int calls;
  };
  const Case cases[] = {
      {"20", "150", 13}, {"0", "500", 1}, {"-3", "0", 1}, {"1", "0", 1}, {"4", "0", 4},
  };
  std::vector<unsigned char> key = PlainKey(1), rec(PLAIN_SIZE);
  for (const Case& c : cases) {
    SetRetry(c.retry, c.pause);
    g_findCalls = 0;
    EXPECT_EQ(DbFind(PLAIN_INDEX, key.data(), rec.data()), DB_LOCKED) << c.retry << "/" << c.pause;
    EXPECT_EQ(DbLastError(), DB_LOCKED);
    EXPECT_EQ(g_findCalls, c.calls) << c.retry << "/" << c.pause;
  }
  // an unlocked neighbour is read at the first call
  key = PlainKey(2);
  g_findCalls = 0;
  EXPECT_EQ(DbFind(PLAIN_INDEX, key.data(), rec.data()), 0);
  EXPECT_EQ(g_findCalls, 1);
  EXPECT_EQ(PlainId(rec.data()), 2);
}

TEST_F(LockedRecord, SetStartRepeatsAndKeepsTheLastSetHandle) {
  SetRetry("3", "0");
  int calls = 0;
  static int* s_calls;
  static void* s_real;
  s_calls = &calls;
  struct Counting {
    static KDB_SET WINAPI StartSet(KDB_HANDLE h, short i, short e, const void* k, void* r, short p) {
      ++*s_calls;
      return reinterpret_cast<decltype(&KDB_StartSet)>(s_real)(h, i, e, k, r, p);
    }
  };
  ReplacedEntry start(PE_KDB_StartSet, reinterpret_cast<void*>(Counting::StartSet));
  s_real = start.real();
  std::vector<unsigned char> key = PlainKey(1), rec(PLAIN_SIZE);
  EXPECT_EQ(DbStartSet(PLAIN_INDEX, key.data(), rec.data(), 4), DB_LOCKED);
  EXPECT_EQ(calls, 3);
  Release();
  EXPECT_EQ(DbStartSetAtEnd(PLAIN_INDEX, key.data(), rec.data(), 0), 0);
  EXPECT_EQ(PlainId(rec.data()), 2) << "the last record of the whole index";
  EXPECT_EQ(DbPreviousInSet(PLAIN_INDEX, rec.data()), 0);
  EXPECT_EQ(PlainId(rec.data()), 1);
}

TEST_F(LockedRecord, PromptAnswersDecideTheSearch) {
  SetRetry("2", "0");
  struct Case {
    const char* name;
    std::vector<bool> answers;  // try again?
    bool releaseAtLastAnswer;
    short result;
    int calls;
  };
  const Case cases[] = {
      {"not again", {false}, false, DB_LOCKED, 2},
      {"again, then not", {true, false}, false, DB_LOCKED, 4},
      {"again after the holder let go", {true, true}, true, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownDialogs shown;
    for (size_t i = 0; i < c.answers.size(); ++i) {
      const bool last = i + 1 == c.answers.size();
      const bool release = last && c.releaseAtLastAnswer;
      driver.Expect([this, release, answer = c.answers[i]](HWND dlg) {
        if (release) Release();
        AnswerLocked(answer)(dlg);
      });
    }
    g_findCalls = 0;
    std::vector<unsigned char> key = PlainKey(1), rec(PLAIN_SIZE);
    EXPECT_EQ(FindWithRetry(nullptr, DescriptorForFile(PLAIN_FILE), PLAIN_INDEX, key.data(), 4,
                            rec.data()),
              c.result);
    EXPECT_EQ(g_findCalls, c.calls);
    EXPECT_EQ(shown.lines(), std::vector<std::string>(c.answers.size(), "locked 9"));
    if (c.result == 0) {
      EXPECT_EQ(PlainId(rec.data()), 1);
    }
  }
}

}  // namespace
