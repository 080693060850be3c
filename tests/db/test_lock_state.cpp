// The lock-state operations against the real library's states: the commands each issues for the
// state it finds or is given, the state the session is left in, and the locks that the
// bracketed write really holds and releases.
#include <gtest/gtest.h>

#include <vector>

#include "db_fixture.h"
#include "error_state.h"
#include "keyed_ops.h"
#include "lock_state.h"
#include "retry.h"
#include "session.h"

namespace {

std::vector<short> g_commands;
void* g_realLkisam;
short WINAPI RecordingLkisam(KDB_SESSION s, short c) {
  g_commands.push_back(c);
  return reinterpret_cast<decltype(&KDB_LKISAM)>(g_realLkisam)(s, c);
}

class LockState : public DbTest {
 protected:
  /* Puts the session into `state` with the commands that enter it. */
  void Enter(short state) {
    ASSERT_EQ(DbSetLockMode(KDB_LOCK_END), 0);
    if (state == KDB_LOCK_SUSPEND) {
      ASSERT_EQ(DbSetLockMode(KDB_LOCK_PLAIN), 0);
    }
    if (state != KDB_LOCK_END) {
      ASSERT_EQ(DbSetLockMode(state), 0);
    }
    ASSERT_EQ(DbReadLockState(), state);
  }
  /* Runs `op` with every lock command it issues recorded. */
  template <class Op>
  std::vector<short> Commands(Op op) {
    ReplacedEntry lkisam(PE_KDB_LKISAM, reinterpret_cast<void*>(RecordingLkisam));
    g_realLkisam = lkisam.real();
    g_commands.clear();
    op();
    return g_commands;
  }
};

using Cmds = std::vector<short>;

/* A pair of operations: the first reads the state and returns it, the second puts it back. */
struct Bracket {
  const char* name;
  short (*open)();
  void (*close)(short);
};
const Bracket kUpdate{"update", BeginUpdate, EndUpdate};
const Bracket kSuspend{"suspend", SuspendLocking, ResumeLocking};

TEST_F(LockState, BracketsIssueTheCommandsOfTheStateAndPutItBack) {
  struct Case {
    const Bracket& bracket;
    short state;
    Cmds open, close;
    short inside;  // the state between the two operations
  };
  const Case cases[] = {
      // a write needs plain locking, whatever was in force
      {kUpdate, 0, {2}, {0}, 2},          {kUpdate, 2, {}, {}, 2},
      {kUpdate, 3, {5, 6}, {5, 8}, 2},    {kUpdate, 4, {5, 6}, {5, 7}, 2},
      {kUpdate, 11, {5, 6}, {5, 14}, 2},  {kUpdate, 5, {6}, {5}, 2},
      // a read that must not lock
      {kSuspend, 2, {5}, {6}, 5},         {kSuspend, 3, {5}, {8}, 5},
      {kSuspend, 4, {5}, {7}, 5},         {kSuspend, 11, {5}, {14}, 5},
      {kSuspend, 0, {}, {}, 0},           {kSuspend, 5, {}, {}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bracket.name) + " from " + std::to_string(c.state));
    Enter(c.state);
    short before = -1;
    EXPECT_EQ(Commands([&] { before = c.bracket.open(); }), c.open);
    EXPECT_EQ(before, c.state);
    EXPECT_EQ(DbReadLockState(), c.inside);
    EXPECT_EQ(Commands([&] { c.bracket.close(before); }), c.close);
    EXPECT_EQ(DbReadLockState(), c.state);
  }
}

TEST_F(LockState, StatesTheHostNeverSetsIssueNothing) {
  for (short state : {1, 6, 7, 8, 10, 12, -1}) {
    EXPECT_EQ(Commands([&] { EndUpdate(state); }), Cmds{}) << state;
    EXPECT_EQ(Commands([&] { ResumeLocking(state); }), Cmds{}) << state;
  }
}

TEST_F(LockState, UpdateBracketHoldsTheRecordAndReleasesItWhenLockingWasOff) {
  AddPlainRecords({1});
  OtherSession other;
  const KDB_HANDLE h = other.Open(PLAIN_FILE);
  ASSERT_NE(h, 0);
  for (short state : {KDB_LOCK_END, KDB_LOCK_SUSPEND}) {
    SCOPED_TRACE(state);
    Enter(state);
    const short before = BeginUpdate();
    std::vector<unsigned char> key = PlainKey(1), rec(PLAIN_SIZE);
    ASSERT_EQ(DbFind(PLAIN_INDEX, key.data(), rec.data()), 0);
    EXPECT_FALSE(other.LockPlain(h, 1)) << "the host holds the record it read for the update";
    EXPECT_EQ(KDB_GetLastErrorNum(other.id()), DB_LOCKED);
    EndUpdate(before);
    if (state == KDB_LOCK_END) {
      EXPECT_TRUE(other.LockPlain(h, 1)) << "ending locking released the record";
      ASSERT_NE(KDB_UnlockCurRecord(h), 0);
      ASSERT_NE(KDB_LKISAM(other.id(), KDB_LOCK_END), 0);
    } else {
      EXPECT_FALSE(other.LockPlain(h, 1)) << "suspending keeps the locks already held";
      ASSERT_EQ(DbUnlockCurrent(PLAIN_FILE), 0);
    }
  }
}

}  // namespace
