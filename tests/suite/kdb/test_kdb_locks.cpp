// Record locks of PLRDB32.dll: what each lock state locks and when it lets go, conflicts between
// two sessions of this process and with a second process, the release of a killed holder's
// locks, exclusive opens; a set whose member another process deletes; and who holds a lock, as
// the last conflict tells it and as the list of held locks shows it.
#include <ctime>

#include "kdb_test.h"

namespace {

class KdbLocks : public KdbTest {
 protected:
  void SetUp() override {
    KdbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    KDB_HANDLE h = Open(18);
    for (long id : {1L, 2L, 3L}) Add(h, Patient(id));
    KDB_CloseFile(h);
  }
  /* Reads patient `id` through `h`; returns the library's error (0 = read). */
  short Read(KDB_HANDLE h, long id, KDB_SESSION s) {
    Rec key = Key32(id), rec(558);
    return KDB_FindRec(h, 19, key.data(), rec.data()) ? 0 : KDB_GetLastErrorNum(s);
  }
  /* Whether another session holding plain locks can read patient `id` now. */
  bool FreeForOthers(long id) {
    KDB_SESSION other = NewSession();
    KDB_LKISAM(other, 2);
    KDB_HANDLE h = Open(18, other);
    short e = Read(h, id, other);
    KDB_EndSession(other);
    return e == 0;
  }
};

TEST_F(KdbLocks, AnotherSessionMeetsTheLockAndReadsWithoutLocking) {
  KDB_HANDLE mine = Open(18);
  ASSERT_NE(KDB_LKISAM(s_, 2), 0);
  EXPECT_EQ(KDB_GetLockMode(s_), 2);
  ASSERT_EQ(Read(mine, 1, s_), 0);

  KDB_SESSION other = NewSession();
  KDB_HANDLE theirs = Open(18, other);
  EXPECT_EQ(Read(theirs, 1, other), 0); /* no locking in the other session: plain read */
  Rec rec(558);
  EXPECT_EQ(KDB_WriteRec(theirs, Patient(1, "Other").data()), 0); /* but no write */
  EXPECT_EQ(KDB_GetLastErrorNum(other), 42);
  EXPECT_EQ(KDB_DeleteCurRec(theirs), 0);
  EXPECT_EQ(KDB_GetLastErrorNum(other), 42);
  KDB_LKISAM(other, 2);
  EXPECT_EQ(Read(theirs, 1, other), 42);
  EXPECT_EQ(KDB_GetLastResultNum(other), 42);
  EXPECT_EQ(Read(theirs, 2, other), 0); /* other records are free */
  // A second handle of the locking session does not conflict with its own session.
  KDB_HANDLE second = Open(18);
  EXPECT_EQ(Read(second, 1, s_), 0);
  ASSERT_NE(KDB_UnlockCurRecord(mine), 0);
  EXPECT_EQ(Read(theirs, 1, other), 0);
}

struct StateCase {
  const char* name;
  short command;       /* lock command issued before the reads */
  short state;         /* KDB_GetLockMode afterwards */
  bool readLocks;      /* reading record 1 locks it */
  bool keptAfterWrite; /* after rewriting record 1 its lock is still held */
  bool keptAfterNext;  /* after reading record 2 on the same file record 1 is still locked */
};

TEST_F(KdbLocks, EachLockStateLocksAndReleasesAsDocumented) {
  const StateCase cases[] = {
      {"0 no locking", 0, 0, false, false, false},
      {"2 plain", 2, 2, true, false, true},
      {"3 keep on write", 3, 3, true, true, true},
      {"4 one per file", 4, 4, true, true, false},
      {"11 one per file, release on write", 11, 11, true, false, false},
      {"5 suspended", 5, 5, false, false, false},
      {"6 resumes plain", 6, 2, true, false, true},
      {"8 resumes 3", 8, 3, true, true, true},
      {"7 resumes 4", 7, 4, true, true, false},
      {"14 resumes 11", 14, 11, true, false, false},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    KDB_HANDLE h = Open(18);
    ASSERT_NE(KDB_LKISAM(s_, c.command), 0);
    EXPECT_EQ(KDB_GetLockMode(s_), c.state);
    ASSERT_EQ(Read(h, 1, s_), 0);
    EXPECT_EQ(FreeForOthers(1), !c.readLocks);
    ASSERT_NE(KDB_WriteRec(h, Patient(1, "Written").data()), 0);
    EXPECT_EQ(FreeForOthers(1), !c.keptAfterWrite);
    ASSERT_EQ(Read(h, 1, s_), 0);
    ASSERT_EQ(Read(h, 2, s_), 0);
    EXPECT_EQ(FreeForOthers(1), !c.keptAfterNext);
    KDB_CloseFile(h);
    EXPECT_TRUE(FreeForOthers(1)) << "closing the file releases its locks";
    EXPECT_TRUE(FreeForOthers(2));
    KDB_LKISAM(s_, 0);
  }
}

TEST_F(KdbLocks, CommandZeroAndEndingTheSessionReleaseEveryLock) {
  KDB_HANDLE h = Open(18);
  KDB_LKISAM(s_, 2);
  ASSERT_EQ(Read(h, 1, s_), 0);
  ASSERT_EQ(Read(h, 2, s_), 0);
  KDB_LKISAM(s_, 5); /* suspending keeps what is held */
  EXPECT_FALSE(FreeForOthers(1));
  ASSERT_NE(KDB_LKISAM(s_, 0), 0);
  EXPECT_EQ(KDB_GetLockMode(s_), 0);
  EXPECT_TRUE(FreeForOthers(1));
  EXPECT_TRUE(FreeForOthers(2));

  KDB_SESSION other = NewSession();
  KDB_LKISAM(other, 2);
  ASSERT_EQ(Read(Open(18, other), 3, other), 0);
  EXPECT_FALSE(FreeForOthers(3));
  ASSERT_NE(KDB_EndSession(other), 0);
  EXPECT_TRUE(FreeForOthers(3));
  EXPECT_EQ(KDB_GetLockMode(other), -1);
}

TEST_F(KdbLocks, ASecondProcessHoldsALockUntilItIsKilled) {
  ChildProcess holder;
  ASSERT_TRUE(StartLockHolder(holder, DataDir(), 2));
  KDB_HANDLE h = Open(18);
  KDB_LKISAM(s_, 2);
  EXPECT_EQ(Read(h, 2, s_), 42);
  EXPECT_EQ(Read(h, 1, s_), 0);
  KDB_LKISAM(s_, 0);
  EXPECT_EQ(Read(h, 2, s_), 0);
  EXPECT_EQ(KDB_WriteRec(h, Patient(2, "Mine").data()), 0);
  EXPECT_EQ(Error(), 42);
  holder.Kill();
  KDB_LKISAM(s_, 2);
  /* A server lets go of a dead connection's locks once it sees the connection close. */
  short e = 42;
  for (int i = 0; i < 250 && (e = Read(h, 2, s_)) == 42; ++i) Sleep(20);
  EXPECT_EQ(e, 0) << "the killed holder's lock is gone";
  EXPECT_NE(KDB_WriteRec(h, Patient(2, "Mine").data()), 0);
}

void CALLBACK KeepLock(void* context, const KDB_LOCK_HOLDER* h) {
  static_cast<std::vector<KDB_LOCK_HOLDER>*>(context)->push_back(*h);
}

/* The holder of the last conflict on data file `file`, "" when none is known. */
std::string ConflictName(short file) {
  KDB_LOCK_HOLDER h;
  return KDB_GetLockHolder(file, &h) == 1 ? h.name : "";
}

TEST_F(KdbLocks, LocksAndTheirHoldersAreNeverReadOrTakenInAnUnlockedReadsSnapshot) {
  /* An unlocked read begins its session's read snapshot. The list of held locks must still show
  ** who took a lock after it began; and a write, which takes its record's lock before its
  ** transaction, must take it with its holder's row, which a read-only snapshot cannot write
  ** (the session's locks went unnamed from then on). */
  const struct {
    const char* name;
    bool remove;
  } cases[] = {{"rewrite", false}, {"delete", true}};
  KDB_SetLoggedInUser("tester", "Test User");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KDB_SESSION s = NewSession(), other = NewSession();
    KDB_HANDLE h = Open(18, s);
    ASSERT_EQ(Read(h, 1, s), 0);
    KDB_LKISAM(other, 2);
    ASSERT_EQ(Read(Open(18, other), 3, other), 0);
    std::vector<KDB_LOCK_HOLDER> locks;
    EXPECT_EQ(KDBA_ListLocks(s, KeepLock, &locks), 0);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_STREQ(locks[0].name, "Test User");

    ASSERT_EQ(Read(h, 1, s), 0);
    ASSERT_NE(c.remove ? KDB_DeleteCurRec(h) : KDB_WriteRec(h, Patient(1, "Written").data()), 0)
        << "error " << Error(s);
    KDB_LKISAM(s, 2);
    ASSERT_EQ(Read(h, 2, s), 0);
    EXPECT_EQ(Read(Open(18, other), 2, other), 42);
    EXPECT_EQ(ConflictName(18), "Test User");
    KDB_EndSession(other);
    KDB_EndSession(s);
  }
  KDB_SetLoggedInUser("", "");
}

TEST_F(KdbLocks, HolderNamesComeBackAfterTheHolderStatementFailed) {
  /* The server writes a lock's holder with the lock, into its holder table. A failure of that
  ** statement (here the table is away for a moment) takes the lock without its holder; once
  ** the table is back, later locks name their holder again. */
  if (!ServerRun()) GTEST_SKIP() << "the server's holder table";
  KDB_SetLoggedInUser("tester", "Test User");
  const std::string db = server_->name();
  KDB_HANDLE h = Open(18);
  /* Locks patient 1 and says who the list of held locks names (the list needs the table). */
  auto lockedBy = [&](bool list) {
    KDB_LKISAM(s_, 2);
    EXPECT_EQ(Read(h, 1, s_), 0) << "the lock is taken with or without its holder";
    std::vector<KDB_LOCK_HOLDER> locks;
    if (list) {
      EXPECT_EQ(KDBA_ListLocks(s_, KeepLock, &locks), 0);
    }
    KDB_LKISAM(s_, 0);
    return locks.size() == 1 ? std::string(locks[0].name) : "?";
  };
  ASSERT_EQ(lockedBy(true), "Test User");
  ASSERT_TRUE(ServerExec(db, "ALTER TABLE kdb_lock_holders RENAME TO kdb_lock_holders_away"));
  lockedBy(false);
  EXPECT_TRUE(FreeForOthers(1)) << "unlocked again";
  ASSERT_TRUE(ServerExec(db, "ALTER TABLE kdb_lock_holders_away RENAME TO kdb_lock_holders"));
  /* Another user now: the row the first lock left names the first one. */
  KDB_SetLoggedInUser("second", "Second User");
  std::string name;
  for (DWORD start = GetTickCount(); GetTickCount() - start < 10000; Sleep(100))
    if ((name = lockedBy(true)) == "Second User") break;
  EXPECT_EQ(name, "Second User");
  KDB_SetLoggedInUser("", "");
}

TEST_F(KdbLocks, AConflictNamesTheHolderAndNeverOneThatEnded) {
  KDB_SetLoggedInUser("tester", "Test User");
  KDB_HANDLE h = Open(18);
  long position[4] = {};
  for (long id : {1L, 2L, 3L}) {
    ASSERT_EQ(Read(h, id, s_), 0);
    position[id] = KDB_GetFilePos(h);
  }
  /* The locks held now as "patient=holder;" in order, from KDBA_ListLocks. */
  auto held = [&] {
    std::vector<KDB_LOCK_HOLDER> locks;
    EXPECT_EQ(KDBA_ListLocks(s_, KeepLock, &locks), 0);
    std::string t;
    for (const KDB_LOCK_HOLDER& l : locks)
      for (long id : {1L, 2L, 3L})
        if (l.file == 18 && l.recno == position[id]) t += std::to_string(id) + "=" + l.name + ";";
    return t;
  };
  const LONGLONG before = LONGLONG(time(nullptr));
  ChildProcess elena, marta;
  ASSERT_TRUE(StartLockHolder(elena, DataDir(), 2, "as elena Elena"));
  ASSERT_TRUE(StartLockHolder(marta, DataDir(), 3, "as marta \"Marta Diaz\""));
  KDB_LKISAM(s_, 2);
  ASSERT_EQ(Read(h, 1, s_), 0); /* this session's own lock */

  ASSERT_EQ(Read(h, 2, s_), 42);
  KDB_LOCK_HOLDER holder;
  ASSERT_EQ(KDB_GetLockHolder(18, &holder), 1);
  EXPECT_STREQ(holder.name, "Elena");
  EXPECT_STREQ(holder.login, "elena");
  EXPECT_EQ(holder.workstation, ThisWorkstation());
  EXPECT_STREQ(holder.program, "kdb_lock_holder.exe");
  EXPECT_EQ(holder.file, 18);
  EXPECT_EQ(holder.recno, position[2]);
  EXPECT_GE(holder.since, before - 2); /* the server's clock is this machine's */
  EXPECT_LE(holder.since, LONGLONG(time(nullptr)) + 2);
  EXPECT_EQ(KDB_GetLockHolder(19, &holder), 1) << "an index names its data file";
  EXPECT_EQ(KDB_GetLockHolder(44, &holder), 0) << "the conflict was not on the note file";
  EXPECT_EQ(KDB_GetLockHolder(0, &holder), 1);
  ASSERT_EQ(Read(h, 3, s_), 42);
  EXPECT_EQ(ConflictName(18), "Marta Diaz");
  EXPECT_EQ(ConflictName(18), "Marta Diaz") << "reading it changes nothing";
  EXPECT_EQ(held(), "1=Test User;2=Elena;3=Marta Diaz;");

  /* Killed, Elena's lock goes with her, and so does her name (the server lets go of a dead
  ** connection's locks once it sees the connection close). */
  ASSERT_EQ(Read(h, 2, s_), 42);
  EXPECT_EQ(ConflictName(18), "Elena");
  elena.Kill();
  short e = 42;
  for (int i = 0; i < 250 && (e = Read(h, 2, s_)) == 42; ++i) {
    EXPECT_EQ(ConflictName(18), "Elena");
    Sleep(20);
  }
  ASSERT_EQ(e, 0) << "the killed holder's lock is gone";
  EXPECT_EQ(ConflictName(18), "") << "the lock taken ends the conflict";
  EXPECT_EQ(held(), "1=Test User;2=Test User;3=Marta Diaz;");

  KDB_SESSION other = NewSession();
  KDB_LKISAM(other, 2);
  EXPECT_EQ(Read(Open(18, other), 2, other), 42);
  EXPECT_EQ(ConflictName(18), "Test User") << "the next conflict names who holds it now";
  KDB_LKISAM(s_, 0);
  EXPECT_EQ(held(), "3=Marta Diaz;");
  marta.Kill();
  for (int i = 0; i < 250 && !held().empty(); ++i) Sleep(20);
  EXPECT_EQ(held(), "");
  KDB_SetLoggedInUser("", "");
}

TEST_F(KdbLocks, PelloradbLocksListsTheLocksHeldWithTheirHolders) {
  KDB_SetLoggedInUser("tester", "Test User");
  KDB_HANDLE h = Open(18);
  ASSERT_EQ(Read(h, 2, s_), 0);
  const long two = KDB_GetFilePos(h);
  ASSERT_EQ(Read(h, 1, s_), 0);
  const long one = KDB_GetFilePos(h);
  auto locks = [&] {
    const std::string out = DataFile("locks.txt");
    EXPECT_EQ(RunProcess("pelloradb.exe", "locks \"" + DataDir() + "\"", 60000, out), 0);
    return ReadTextFile(out);
  };
  EXPECT_NE(locks().find(": no record is locked"), std::string::npos);

  ChildProcess elena;
  ASSERT_TRUE(StartLockHolder(elena, DataDir(), 2, "as elena Elena"));
  KDB_LKISAM(s_, 2);
  ASSERT_EQ(Read(h, 1, s_), 0);
  const std::string ws = ThisWorkstation();
  std::string text = locks();
  EXPECT_NE(text.find(": 2 record lock(s) held"), std::string::npos) << text;
  const std::string mine = "data file 18 (patient file), record " + std::to_string(one) +
                           ": Test User at " + ws + " since ";
  const std::string hers = "data file 18 (patient file), record " + std::to_string(two) +
                           ": Elena at " + ws + " since ";
  EXPECT_NE(text.find(mine), std::string::npos) << text;
  EXPECT_NE(text.find(hers), std::string::npos) << text;
  EXPECT_LT(text.find(mine), text.find(hers)) << "in record order";
  EXPECT_NE(text.find(", kdb_lock_holder.exe (login elena, Windows user "), std::string::npos) << text;

  elena.Kill();
  for (int i = 0; i < 250 && locks().find(hers) != std::string::npos; ++i) Sleep(20);
  text = locks();
  EXPECT_EQ(text.find("Elena"), std::string::npos) << text;
  EXPECT_NE(text.find(": 1 record lock(s) held"), std::string::npos) << text;
  EXPECT_NE(text.find(mine), std::string::npos) << text;
  KDB_LKISAM(s_, 0);
  KDB_SetLoggedInUser("", "");
}

TEST_F(KdbLocks, ASetSeesAnotherProcessDeletingItsMemberAndMustBeStartedAgain) {
  KDB_HANDLE h = Open(18);
  Rec rec(558), key = Key32(0);
  KDB_SET set = KDB_StartSet(h, 19, 0, key.data(), rec.data(), 0);
  ASSERT_NE(set, 0);
  ASSERT_EQ(Get32(rec, 2), 1);
  ASSERT_EQ(RunProcess("kdb_lock_holder.exe", "\"" + DataDir() + "\" 1 delete", 30000), 0);
  Sleep(100); /* past the longest a walk reads from one snapshot */
  EXPECT_EQ(KDB_NextRecInSet(set, rec.data()), 0);
  EXPECT_EQ(Error(), 160);
  set = KDB_StartSet(h, 19, 0, key.data(), rec.data(), 0);
  ASSERT_NE(set, 0);
  EXPECT_EQ(Get32(rec, 2), 2);
}

TEST_F(KdbLocks, ExclusiveOpensExcludeEveryOtherOpen) {
  KDB_SESSION other = NewSession();
  KDB_HANDLE shared = Open(18, other);
  EXPECT_EQ(KDB_OpenFileExclusive(s_, 18), 0);
  EXPECT_EQ(Error(), 46);
  KDB_CloseFile(shared);
  KDB_HANDLE alone = KDB_OpenFileExclusive(s_, 19); /* by an index number: the same file */
  ASSERT_NE(alone, 0) << Error();
  EXPECT_EQ(KDB_OpenFile(other, 18), 0);
  EXPECT_EQ(KDB_GetLastErrorNum(other), 46);
  EXPECT_EQ(KDB_OpenFileExclusive(other, 18), 0);
  EXPECT_NE(KDB_OpenFile(other, 44), 0) << "other files stay open to all";
  KDB_CloseFile(alone);
  EXPECT_NE(KDB_OpenFile(other, 18), 0);
}

}  // namespace

namespace {

/* A second process with data file `file` open (`mode` "open" shared, "openx" exclusively),
** which closes it, keeping its session, once Close is called. */
class Opener {
 public:
  ::testing::AssertionResult Start(const std::string& dir, const char* mode, short file) {
    static int started = 0;
    output_ = dir + "\\opener" + std::to_string(++started) + ".out";
    if (!child_.StartAwaitingInput("kdb_lock_holder.exe",
                                   "\"" + dir + "\" " + mode + " " + std::to_string(file), output_))
      return ::testing::AssertionFailure() << "kdb_lock_holder.exe did not start";
    return Said("ready\n");
  }
  ::testing::AssertionResult Close() {
    if (!child_.GiveInput("close")) return ::testing::AssertionFailure() << "no input pipe";
    return Said("closed\n");
  }
  void Kill() { child_.Kill(); }

 private:
  ::testing::AssertionResult Said(const char* text) {
    const DWORD start = GetTickCount();
    while (ReadTextFile(output_).find(text) == std::string::npos) {
      if (!child_.Running())
        return ::testing::AssertionFailure() << "opener ended with " << child_.Wait(0);
      if (GetTickCount() - start > 60000) return ::testing::AssertionFailure() << "opener silent";
      Sleep(20);
    }
    return ::testing::AssertionSuccess();
  }
  ChildProcess child_;
  std::string output_;
};

/* Opens `file` in session `s` (exclusively or not) and closes it again: the library's error,
** 0 when it opened. A killed process's open is let go by the system (the server once it sees
** the connection close), so with `settle` this tries again for a while. */
short TryOpen(KDB_SESSION s, short file, bool exclusive, bool settle = false) {
  short e = 0;
  for (int i = 0; i < (settle ? 250 : 1); ++i) {
    if (i) Sleep(20);
    const KDB_HANDLE h = exclusive ? KDB_OpenFileExclusive(s, file) : KDB_OpenFile(s, file);
    if (h) {
      KDB_CloseFile(h);
      return 0;
    }
    e = KDB_GetLastErrorNum(s);
  }
  return e;
}

TEST_F(KdbLocks, AnotherProcessesOpenExcludesAnExclusiveOpenUntilItClosesTheFile) {
  Opener other;
  ASSERT_TRUE(other.Start(DataDir(), "open", 18));
  EXPECT_EQ(TryOpen(s_, 18, true), 46);
  EXPECT_EQ(TryOpen(s_, 18, false), 0) << "shared opens go together";
  EXPECT_EQ(TryOpen(s_, 44, true), 0) << "another file is free";
  EXPECT_EQ(TryOpen(s_, 18, true), 46) << "the open stands after opens of this process came and went";
  ASSERT_TRUE(other.Close());
  /* Its session lives on, having opened the file: the file is free all the same. */
  EXPECT_EQ(TryOpen(s_, 18, true), 0);
  KDB_HANDLE alone = KDB_OpenFileExclusive(s_, 18);
  ASSERT_NE(alone, 0);
  KDB_CloseFile(alone);
  other.Kill();
}

TEST_F(KdbLocks, AnotherProcessesExclusiveOpenExcludesEveryOpenUntilItCloses) {
  Opener other;
  ASSERT_TRUE(other.Start(DataDir(), "openx", 18));
  EXPECT_EQ(TryOpen(s_, 18, false), 46);
  EXPECT_EQ(TryOpen(s_, 18, true), 46);
  EXPECT_EQ(TryOpen(NewSession(), 18, false), 46) << "a session started after it";
  EXPECT_EQ(TryOpen(s_, 44, false), 0);
  ASSERT_TRUE(other.Close());
  EXPECT_EQ(TryOpen(s_, 18, false), 0);
  EXPECT_EQ(TryOpen(s_, 18, true), 0);
  other.Kill();
}

TEST_F(KdbLocks, AKilledProcessesOpensEndWithIt) {
  for (const char* mode : {"open", "openx"}) {
    SCOPED_TRACE(mode);
    Opener other;
    ASSERT_TRUE(other.Start(DataDir(), mode, 18));
    ASSERT_EQ(TryOpen(s_, 18, true), 46);
    other.Kill();
    EXPECT_EQ(TryOpen(s_, 18, false, true), 0);
    EXPECT_EQ(TryOpen(s_, 18, true, true), 0);
    /* What the killed process left behind costs nothing again: an open beside another
    ** session's open, and the exclusive open after both closed. */
    KDB_SESSION another = NewSession();
    KDB_HANDLE h = KDB_OpenFile(another, 18);
    ASSERT_NE(h, 0);
    EXPECT_EQ(TryOpen(s_, 18, false), 0);
    EXPECT_EQ(TryOpen(s_, 18, true), 46);
    KDB_CloseFile(h);
    EXPECT_EQ(TryOpen(s_, 18, true), 0);
  }
}

}  // namespace
