// What unlocked reads see of other writers: another process's write through the library at the
// next read, a write the library is not told of after the snapshot time, this process's writes
// at once, locked reads always as the record stands, records deleted by another process in
// searches and set steps; and the database's log bounded under a steady writer with a steady
// or an idle reader. The other process is kdb_snapshot_peer.exe.
#include "kdb_test.h"
#include "process.h"

#include <functional>

namespace {

constexpr int kNoteType = 70; /* the peer's notes: patient 1, one per date */

class KdbSnapshot : public KdbTest {
 protected:
  void SetUp() override {
    KdbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    notes_ = Open(44);
    for (long date = 1; date <= 5; ++date) Add(notes_, Note(kNoteType, 1, date, "first"));
    static int serial = 0;
    events_ = "Local\\kdb_snapshot_test." + std::to_string(GetCurrentProcessId()) + "." +
              std::to_string(++serial);
    go_ = CreateEventA(nullptr, FALSE, FALSE, (events_ + ".go").c_str());
    done_ = CreateEventA(nullptr, FALSE, FALSE, (events_ + ".done").c_str());
  }
  void TearDown() override {
    CloseHandle(go_);
    CloseHandle(done_);
    KdbTest::TearDown();
  }
  /* Starts the peer doing `mode` for `rounds` rounds. */
  void StartPeer(const std::string& mode, int rounds) {
    ASSERT_TRUE(peer_.Start("kdb_snapshot_peer.exe", "\"" + DataDir() + "\" " + events_ + " " +
                                                          mode + " " + std::to_string(rounds)));
  }
  /* Lets the peer do one round and waits until it has. */
  void PeerRound() {
    SetEvent(go_);
    ASSERT_EQ(WaitForSingleObject(done_, 30000), WAIT_OBJECT_0)
        << "the peer did not write; exit " << peer_.Wait(0);
  }
  Rec Key(long date) { return NoteKey(kNoteType, 1, date); }
  /* The text of the note of `date` as a search on `h` finds it ("" none; error in Error()). */
  std::string Find(long date, KDB_HANDLE h = 0) {
    Rec rec(36), key = Key(date);
    return KDB_FindRec(h ? h : notes_, 45, key.data(), rec.data()) ? GetText(rec, 10) : "";
  }
  long Position(long date) {
    Find(date);
    return KDB_GetFilePos(notes_);
  }
  /* Starts the set of patient 1's notes (type and patient: 5 key bytes) on its first member. */
  KDB_SET StartNotes(Rec* rec) {
    Rec key = Key(0);
    return KDB_StartSet(notes_, 45, 0, key.data(), rec->data(), 5);
  }

  KDB_HANDLE notes_ = 0;
  std::string events_;
  HANDLE go_ = nullptr, done_ = nullptr;
  ChildProcess peer_;
};

/* One way of reading the note of date 2, after a read that began the snapshot. */
struct ReadKind {
  const char* name;
  std::function<void()> before;        /* reads inside the snapshot, before the write */
  std::function<std::string()> after;  /* the text of the note of date 2 afterwards */
};

class KdbSnapshotReads : public KdbSnapshot {
 protected:
  std::vector<ReadKind> Kinds() {
    auto text = [this](short ok) { return ok ? GetText(rec_, 10) : std::string(); };
    return {
        {"search", [this] { Find(2); }, [this] { return Find(2); }},
        {"neighbour step", [this] { Find(1); },
         [=, this] { return text(KDB_NextRec(notes_, 45, rec_.data())); }},
        {"set step", [this] { set_ = StartNotes(&rec_); },
         [=, this] { return text(KDB_NextRecInSet(set_, rec_.data())); }},
        {"read at a position", [this] { position_ = Position(2); },
         [=, this] { return text(KDB_ReadRec(notes_, position_, rec_.data())); }},
        {"made current at a position", [this] { position_ = Position(2); },
         [=, this] { return text(KDB_SETCURI(notes_, 44, position_, rec_.data(), 0)); }},
    };
  }
  Rec rec_ = Rec(36);
  KDB_SET set_ = 0;
  long position_ = 0;
};

TEST_F(KdbSnapshotReads, AnotherProcessWriteThroughTheLibraryIsSeenAtTheNextRead) {
  // Each round reads right after the peer's write, well inside the snapshot time, so only the
  // change count can make the write visible; several rounds per kind of read.
  const auto kinds = Kinds();
  constexpr int kRoundsPerKind = 4;
  StartPeer("rewrite", int(kinds.size()) * kRoundsPerKind);
  int round = 0;
  for (int r = 0; r < kRoundsPerKind; ++r) {
    for (const ReadKind& kind : kinds) {
      SCOPED_TRACE(kind.name);
      kind.before();
      PeerRound();
      EXPECT_EQ(kind.after(), "round " + std::to_string(++round)) << "error " << Error();
    }
  }
  EXPECT_EQ(peer_.Wait(30000), 0);
}

TEST_F(KdbSnapshotReads, AWriteTheLibraryIsNotToldOfIsSeenOnceTheSnapshotTimeIsOver) {
  const auto kinds = Kinds();
  StartPeer("raw-rewrite", int(kinds.size()));
  int round = 0;
  for (const ReadKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    kind.before();
    PeerRound();
    Sleep(200); /* well past the 50 ms a snapshot lasts */
    EXPECT_EQ(kind.after(), "round " + std::to_string(++round)) << "error " << Error();
  }
  EXPECT_EQ(peer_.Wait(30000), 0);
}

TEST_F(KdbSnapshotReads, ALockedReadIsAlwaysTheRecordAsItStands) {
  // The peer writes past the library, so no change count ends a snapshot: a read in a locking
  // state (the lost-update guard) must still not come from one, whether locking began before
  // the first read or between the reads.
  const std::vector<ReadKind> kinds = Kinds();
  StartPeer("raw-rewrite", 2 * int(kinds.size()));
  int round = 0;
  for (bool lockFirst : {true, false}) {
    for (const ReadKind& kind : kinds) {
      SCOPED_TRACE(std::string(kind.name) + (lockFirst ? ", locking first" : ", locking later"));
      if (lockFirst) ASSERT_NE(KDB_LKISAM(s_, KDB_LOCK_PLAIN), 0);
      kind.before();
      PeerRound();
      if (!lockFirst) ASSERT_NE(KDB_LKISAM(s_, KDB_LOCK_PLAIN), 0);
      EXPECT_EQ(kind.after(), "round " + std::to_string(++round)) << "error " << Error();
      KDB_LKISAM(s_, KDB_LOCK_END);
    }
  }
  EXPECT_EQ(peer_.Wait(30000), 0);
}

TEST_F(KdbSnapshot, WritesOfThisProcessAreSeenAtOnceByEverySession) {
  KDB_SESSION other = NewSession();
  KDB_HANDLE theirs = Open(44, other);
  Rec rec(36);
  KDB_SET set = StartNotes(&rec);
  ASSERT_NE(set, 0);
  ASSERT_EQ(Find(3), "first");

  Rec key = Key(2);
  ASSERT_NE(KDB_FindRec(theirs, 45, key.data(), rec.data()), 0);
  ASSERT_NE(KDB_WriteRec(theirs, Note(kNoteType, 1, 2, "by the other session").data()), 0);
  ASSERT_NE(KDB_NextRecInSet(set, rec.data()), 0);
  EXPECT_EQ(GetText(rec, 10), "by the other session");

  KDB_HANDLE second = Open(44);
  ASSERT_EQ(Find(3, second), "first");
  key = Key(3);
  ASSERT_NE(KDB_FindRec(notes_, 45, key.data(), rec.data()), 0);
  ASSERT_NE(KDB_WriteRec(notes_, Note(kNoteType, 1, 3, "my own").data()), 0);
  EXPECT_EQ(Find(3, second), "my own");
  EXPECT_EQ(Find(3, theirs), "my own");
  ASSERT_NE(KDB_AddRec(notes_, Note(kNoteType, 1, 4, "added").data()), 0) << "a second note of date 4";
  ASSERT_NE(KDB_NextRecInSet(set, rec.data()), 0);
  EXPECT_EQ(GetText(rec, 10), "my own");
  ASSERT_NE(KDB_NextRecInSet(set, rec.data()), 0);
  ASSERT_NE(KDB_NextRecInSet(set, rec.data()), 0);
  EXPECT_EQ(GetText(rec, 10), "added") << "duplicates in the order they were added";
}

TEST_F(KdbSnapshot, ANoteAnotherProcessDeletesIsGoneAtTheNextRead) {
  // The peer deletes the note of date k in round k, through the library.
  StartPeer("delete", 2);
  Rec rec(36);
  KDB_SET set = StartNotes(&rec);
  ASSERT_NE(set, 0);
  ASSERT_EQ(Get32(rec, 6), 1);
  PeerRound(); /* date 1, the set's current member, goes */
  EXPECT_EQ(KDB_NextRecInSet(set, rec.data()), 0);
  EXPECT_EQ(Error(), KDB_ERR_RESTART_SET);
  EXPECT_EQ(Find(1), "");
  EXPECT_EQ(Error(), KDB_ERR_NOT_FOUND);
  set = StartNotes(&rec);
  ASSERT_NE(set, 0);
  EXPECT_EQ(Get32(rec, 6), 2) << "the set starts again without the deleted note";

  ASSERT_EQ(Find(2), "first"); /* current: date 2 */
  PeerRound();                 /* date 2 goes */
  EXPECT_EQ(KDB_WriteRec(notes_, Note(kNoteType, 1, 2, "rewritten").data()), 0);
  EXPECT_EQ(Error(), KDB_ERR_NOT_FOUND) << "a rewrite of a record another process deleted";
  EXPECT_EQ(KDB_NextRecInSet(set, rec.data()), 0);
  EXPECT_EQ(Error(), KDB_ERR_RESTART_SET);
  EXPECT_EQ(peer_.Wait(30000), 0);
}

TEST_F(KdbSnapshot, ANoteDeletedPastTheLibraryIsGoneOnceTheSnapshotTimeIsOver) {
  StartPeer("raw-delete", 1);
  Rec rec(36);
  KDB_SET set = StartNotes(&rec);
  ASSERT_NE(set, 0);
  PeerRound(); /* date 1, the set's current member, goes */
  Sleep(200);
  EXPECT_EQ(KDB_NextRecInSet(set, rec.data()), 0);
  EXPECT_EQ(Error(), KDB_ERR_RESTART_SET);
  EXPECT_EQ(Find(1), "");
  EXPECT_EQ(Error(), KDB_ERR_NOT_FOUND);
  EXPECT_EQ(peer_.Wait(30000), 0);
}

TEST_F(KdbSnapshot, AWalkLongerThanABatchSeesAnotherProcessWriteAheadOfItAtItsNextStep) {
  // 150 notes, more than a server fetches for a walk at once; the peer deletes one ahead of the
  // walk and adds one ahead of it, through the library: the walk's next step is in a new
  // snapshot and goes on from its current member, so it meets the added note and not the
  // deleted one, whichever batch either falls in.
  for (long date = 6; date <= 150; ++date) Add(notes_, Note(kNoteType, 1, date, "first"));
  StartPeer("walk-change", 1);
  Rec rec(36);
  KDB_SET set = StartNotes(&rec);
  ASSERT_NE(set, 0);
  std::string walked = std::to_string(Get32(rec, 6));
  while (Get32(rec, 6) < 10) {
    ASSERT_NE(KDB_NextRecInSet(set, rec.data()), 0) << "error " << Error();
    walked += " " + std::to_string(Get32(rec, 6));
  }
  PeerRound();
  std::string after;
  int count = 0;
  bool deletedSeen = false;
  while (KDB_NextRecInSet(set, rec.data())) {
    ++count;
    deletedSeen = deletedSeen || Get32(rec, 6) == 100;
    if (Get32(rec, 6) == 120) after += GetText(rec, 10) + ";";
  }
  EXPECT_EQ(Error(), KDB_ERR_NOT_FOUND);
  EXPECT_EQ(walked, "1 2 3 4 5 6 7 8 9 10");
  EXPECT_FALSE(deletedSeen) << "the note deleted ahead of the walk";
  EXPECT_EQ(after, "first;added;") << "the note added ahead of the walk, after its equal";
  EXPECT_EQ(count, 140) << "dates 11 to 150 less one, and one added";
  EXPECT_EQ(peer_.Wait(30000), 0);
}

TEST_F(KdbSnapshot, AProcedureCodeAnotherProcessRewritesIsSeenByTheNextSnapshot) {
  // Procedure codes are read whole by a server store, once per change: a rewrite by another
  // process, told or not, must still be seen as the snapshot rule says, by id and by its text.
  KDB_HANDLE codes = Open(1);
  auto code = [](long id, const std::string& text) {
    Rec r(469, 0);
    std::memset(r.data(), ' ', 12);
    std::memcpy(r.data(), text.data(), text.size());
    Put32(r, 12, id);
    return r;
  };
  for (long id : {1L, 2L, 3L}) Add(codes, code(id, "CODE " + std::to_string(id)));
  Rec rec(469);
  /* The code text of code `id` ("" none). */
  auto byId = [&](long id) {
    Rec key = Key32(id);
    return KDB_FindRec(codes, 2, key.data(), rec.data()) ? std::string(rec.begin(), rec.begin() + 5)
                                                          : std::string();
  };
  /* Whether a code with code text `text` is found by that index. */
  auto byText = [&](const std::string& text) {
    Rec key(12, ' ');
    std::memcpy(key.data(), text.data(), text.size());
    return KDB_FindRec(codes, 3, key.data(), rec.data()) != 0;
  };
  ASSERT_EQ(byId(2), "CODE ");
  ASSERT_TRUE(byText("CODE 2"));
  StartPeer("code", 2);
  for (int k = 1; k <= 2; ++k) {
    const std::string before = k == 1 ? "CODE 2" : "LIB 1", after = "LIB " + std::to_string(k);
    ASSERT_TRUE(byText(before));
    PeerRound(); /* through the library: this workstation is told at once */
    EXPECT_EQ(byId(2), after.substr(0, 5));
    EXPECT_TRUE(byText(after));
    EXPECT_FALSE(byText(before)) << "the old text is gone from the index";
  }
  EXPECT_EQ(peer_.Wait(30000), 0);

  StartPeer("raw-code", 1);
  PeerRound();
  Sleep(200); /* past the snapshot time: nobody was told */
  EXPECT_EQ(byId(2), "RAW 1") << "a raw write of the record alone: its index is as it was";
  EXPECT_EQ(byId(3), "CODE ");
  EXPECT_EQ(peer_.Wait(30000), 0);
}

/* The log's size in pages, from its file's size and the page size in its header. */
long long LogPages(const std::string& path) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return -1;
  uint8_t header[32] = {};
  DWORD got = 0;
  LARGE_INTEGER size{};
  bool ok = ReadFile(f, header, sizeof header, &got, nullptr) && got == sizeof header &&
            GetFileSizeEx(f, &size);
  CloseHandle(f);
  const long long page = (long long)header[8] << 24 | header[9] << 16 | header[10] << 8 | header[11];
  return ok && page ? (size.QuadPart - 32) / (page + 24) : -1;
}

class KdbSnapshotLog : public KdbSnapshot {
 protected:
  /* The peer rewrites a 100 KB note 300 times: about 26 log pages a commit, 8,000 in all,
  ** where the library keeps the log under 2,000 pages and a commit. The test reads the whole
  ** time (`steady`: its snapshots overlap every commit), or once before the writer starts and
  ** then not again (its snapshot must not stay). */
  void SetUp() override {
    if (ServerRun()) GTEST_SKIP() << "the database file's log";
    KdbSnapshot::SetUp();
  }
  void SteadyWriter(bool steady) {
    constexpr int kTimes = 300, kSize = 100000;
    Rec rec(36);
    ASSERT_EQ(Find(3), "first");
    ChildProcess writer;
    ASSERT_TRUE(writer.Start("kdb_snapshot_peer.exe", "\"" + DataDir() + "\" steady " +
                                                          std::to_string(kTimes) + " " +
                                                          std::to_string(kSize)));
    long reads = 0;
    while (steady && writer.Running()) {
      ASSERT_EQ(Find(3), "first") << "error " << Error();
      KDB_SET set = StartNotes(&rec);
      ASSERT_NE(set, 0);
      while (KDB_NextRecInSet(set, rec.data())) {
      }
      KDB_EndSet(set);
      ++reads;
    }
    ASSERT_EQ(writer.Wait(120000), 0);
    const long long pages = LogPages(DataFile("pellora.db-wal"));
    ASSERT_GT(pages, 0);
    EXPECT_LT(pages, 3000) << "after " << reads << " reads";
    Rec key = Key(9), whole(kSize + 64);
    ASSERT_NE(KDB_FindRec(notes_, 45, key.data(), rec.data()), 0);
    ASSERT_NE(KDB_ReadEntireVarRec(notes_, whole.data()), 0);
    EXPECT_EQ(GetText(whole, 10).substr(0, 6), "t " + std::to_string(kTimes) + " ");
  }
};

TEST_F(KdbSnapshotLog, StaysBoundedUnderASteadyWriterAndASteadyReader) { SteadyWriter(true); }

TEST_F(KdbSnapshotLog, StaysBoundedUnderASteadyWriterWhileAReaderSitsIdle) { SteadyWriter(false); }

}  // namespace
