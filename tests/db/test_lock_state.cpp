// The lock-state operations against the real library's states: the state each bracket promises
// and puts back, that it leaves alone what needs no change, and the locks that the bracketed
// work really holds, keeps and releases.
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
  short (*inside)(short state); /* the state the bracket promises between its two halves */
};
bool Locking(short state) { return state == 2 || state == 3 || state == 4 || state == 11; }
const Bracket kUpdate{"update", BeginUpdate, EndUpdate, [](short) -> short { return 2; }};
const Bracket kSuspend{"suspend", SuspendLocking, ResumeLocking,
                       [](short s) -> short { return Locking(s) ? 5 : s; }};

/* Whether the host's session holds the lock of plain record `id` (asked by taking it). */
bool HeldByHost(OtherSession& other, KDB_HANDLE h, long id) {
  if (!other.LockPlain(h, id)) return KDB_GetLastErrorNum(other.id()) == DB_LOCKED;
  KDB_UnlockCurRecord(h);
  KDB_LKISAM(other.id(), KDB_LOCK_END);
  return false;
}

// In every state the host may meet, each bracket puts the session into the state it promises,
// changes nothing when that state is in force already, never drops a lock held before it (only
// an update that found locking off ends locking again), and puts the state back. A record read
// inside an update is held; one read inside a suspension is not.
TEST_F(LockState, BracketsKeepTheirPromiseAndTheLocksHeldBefore) {
  AddPlainRecords({1, 2});
  OtherSession other;
  const KDB_HANDLE h = other.Open(PLAIN_FILE);
  ASSERT_NE(h, 0);
  std::vector<unsigned char> rec(PLAIN_SIZE);
  for (const Bracket* bracket : {&kUpdate, &kSuspend}) {
    for (short state : {0, 2, 3, 4, 5, 11}) {
      SCOPED_TRACE(std::string(bracket->name) + " from " + std::to_string(state));
      // Record 1 read before the bracket: locked in the locking states (held on into 5).
      Enter(state == 5 ? 2 : state);
      std::vector<unsigned char> key1 = PlainKey(1), key2 = PlainKey(2);
      ASSERT_EQ(DbFind(PLAIN_INDEX, key1.data(), rec.data()), 0);
      if (state == 5) {
        ASSERT_EQ(DbSetLockMode(KDB_LOCK_SUSPEND), 0);
      }
      const bool heldBefore = state != 0;
      ASSERT_EQ(HeldByHost(other, h, 1), heldBefore);

      short before = -1;
      const Cmds open = Commands([&] { before = bracket->open(); });
      EXPECT_EQ(before, state);
      const short inside = bracket->inside(state);
      EXPECT_EQ(DbReadLockState(), inside);
      EXPECT_EQ(open.empty(), inside == state) << "commands only where the state must change";
      ASSERT_EQ(DbFind(PLAIN_INDEX, key2.data(), rec.data()), 0);
      EXPECT_EQ(HeldByHost(other, h, 2), bracket == &kUpdate) << "record 2, read inside";

      const Cmds close = Commands([&] { bracket->close(before); });
      EXPECT_EQ(DbReadLockState(), state);
      EXPECT_EQ(close.empty(), inside == state);
      for (const Cmds* issued : {&open, &close})
        for (short c : *issued)
          EXPECT_TRUE(c != KDB_LOCK_END || (state == 0 && issued == &close)) << "command 0";
      EXPECT_EQ(HeldByHost(other, h, 1), heldBefore) << "record 1 after the bracket";
      ASSERT_EQ(DbSetLockMode(KDB_LOCK_END), 0);
    }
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
