// Out of memory and storage failures on a note's write path (add, hold for editing, rewrite,
// delete, let go), through the failure injection of a test build of PLRDB32.dll
// (kdb_faults.h). For n = 1, 2, ... the n-th allocation, or the n-th write or sync of the
// database file (the n-th statement sent to the server), fails; the path runs until its first
// failing call, which must give the fault's error and leave the database as it was before that
// call: the other note's bytes, the path's note as before, the index entries and the history
// rows of what was stored, its editing hold held or free as before, a clean check. The same
// call then succeeds. The walk ends at the first n that the whole path passes without reaching.
// Each walk runs unlocked (a write takes its record's lock for itself) and in lock state 2 (the
// reads lock the record, the write releases it), as the note editor writes.
#include "kdb_test.h"

#include <functional>

#include "kdb_faults.h"

namespace {

constexpr short kNotes = 44, kNoteIndex = 45;
constexpr long kPatient = 4711;

/* A note as the index finds it: where it is and its whole stored image. */
struct Stored {
  long recno;
  Rec image;
  bool operator==(const Stored&) const = default;
};

/* The path's note as it should stand: absent, or stored as `image` (at `recno`); held for
** editing by the path's session or not. */
struct PathNote {
  bool present = false;
  Rec image;
  bool held = false;
};

void CALLBACK ReportLine(void* context, const char* text) {
  *static_cast<std::string*>(context) += std::string(text) + "\n";
}

class KdbFaults : public KdbTest {
 protected:
  void SetUp() override {
    KdbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    HMODULE lib = GetModuleHandleA("PLRDB32.dll");
    arm_ = reinterpret_cast<KDBT_ARM_FAULT>(
        reinterpret_cast<void*>(GetProcAddress(lib, "KDBT_ArmFault")));
    disarm_ = reinterpret_cast<KDBT_DISARM_FAULT>(
        reinterpret_cast<void*>(GetProcAddress(lib, "KDBT_DisarmFault")));
    ASSERT_TRUE(arm_ && disarm_) << "PLRDB32.dll was built without TORVANE_CHECKS";
    path_ = Open(kNotes);
    viewSession_ = NewSession();
    ASSERT_NE(viewSession_, 0);
    view_ = Open(kNotes, viewSession_);
    Rec other = other_;
    ASSERT_NE(KDB_AddRec(path_, other.data()), 0) << Error();
    otherRecno_ = KDB_GetFilePos(path_);
  }

  /* The patient's notes as index 45 finds them, in key order, each read whole. */
  std::vector<Stored> Notes() {
    std::vector<Stored> found;
    Rec key = NoteKey(1, kPatient, 0), fixed(36);
    KDB_SET set = KDB_StartSet(view_, kNoteIndex, 0, key.data(), fixed.data(), 5);
    EXPECT_NE(set, 0) << "the other note is always there; error " << Error(viewSession_);
    if (!set) return found;
    do {
      Rec whole(size_t(KDB_GetVarRecLength(view_)), 0);
      EXPECT_NE(KDB_ReadEntireVarRec(view_, whole.data()), 0);
      found.push_back({KDB_GetFilePos(view_), whole});
    } while (KDB_NextRecInSet(set, fixed.data()));
    EXPECT_EQ(Error(viewSession_), 101);
    KDB_EndSet(set);
    return found;
  }

  /* What the index must find: the other note, then the path's note when it is there. */
  std::vector<Stored> Expected(const PathNote& note) {
    std::vector<Stored> expected{{otherRecno_, other_}};
    if (note.present) expected.push_back({pathRecno_, note.image});
    return expected;
  }

  /* Whether the path's session holds the note's key for editing: another session is refused
  ** it then (42) and told who holds it (unless memory ran out remembering the holder as the
  ** hold was taken: the hold then stands without one), and takes it (and lets it go again)
  ** when it is free. */
  bool Held() {
    const short length = short(holdKey_.size());
    if (KDB_TakeEditHold(viewSession_, kNotes, holdKey_.data(), length)) {
      EXPECT_NE(KDB_ReleaseEditHold(viewSession_, kNotes, holdKey_.data(), length), 0);
      return false;
    }
    EXPECT_EQ(Error(viewSession_), 42);
    KDB_LOCK_HOLDER holder{};
    if (!holderMayBeUnknown_) {
      EXPECT_EQ(KDB_GetEditHolder(kNotes, holdKey_.data(), length, &holder), 1)
          << "the holder of a hold is named";
    }
    return true;
  }

  /* The versions the history keeps of the path's notes: the image before each rewrite and
  ** delete stored, in order. */
  std::vector<Rec> History() {
    std::vector<Seen> seen;
    EXPECT_EQ(KDBA_ListHistory(DataDir().c_str(), kNotes, -1, CollectVersion, &seen), 0);
    std::vector<Rec> images;
    for (const Seen& v : seen) {
      EXPECT_NE(v.recno, otherRecno_) << "the other note was never changed";
      images.push_back(v.before);
    }
    return images;
  }

  ::testing::AssertionResult CheckClean() {
    std::string report;
    long problems = -1;
    const short e = KDBA_CheckDatabase(DataDir().c_str(), ReportLine, &report, &problems);
    if (e || problems)
      return ::testing::AssertionFailure() << "check " << e << ", " << problems << " problems\n"
                                           << report;
    return ::testing::AssertionSuccess();
  }

  /* Walks n = 1, 2, ... over the path with faults of `kind` and `mode`, each failed call giving
  ** `error`, in the lock states 0 and 2 in turn. */
  void Walks(int kind, int mode, short error) {
    for (short state : {0, 2}) {
      SCOPED_TRACE("lock state " + std::to_string(state));
      ASSERT_NE(KDB_LKISAM(s_, state), 0);
      const long walked = Walk(kind, mode, error);
      std::printf("fault kind %d mode %d, lock state %d: %ld events walked\n", kind, mode, state,
                  walked);
      if (HasFailure()) return;
    }
  }
  /* One walk; the number of n walked (the last one reached no fault). */
  long Walk(int kind, int mode, short error);

  KDBT_ARM_FAULT arm_ = nullptr;
  KDBT_DISARM_FAULT disarm_ = nullptr;
  KDB_HANDLE path_ = 0, view_ = 0;
  KDB_SESSION viewSession_ = 0;
  const Rec other_ = Note(1, kPatient, 100, "written before the walk: never touched by it");
  long otherRecno_ = 0;
  long pathRecno_ = 0; /* of the path's note once added */
  const Rec holdKey_ = NoteKey(1, kPatient, 200);
  bool holderMayBeUnknown_ = false; /* the hold was taken as an allocation failed */
};

long KdbFaults::Walk(int kind, int mode, short error) {
  const Rec added = Note(1, kPatient, 200, "first text");
  /* Another date (its index entry moves) and a longer text (the record grows). */
  const Rec rewritten = Note(1, kPatient, 300, "second text, longer than the first one was");
  const Rec rewrittenKey = NoteKey(1, kPatient, 300);
  Rec fixed(36);
  struct Step {
    const char* name;
    std::function<short()> run;
    PathNote after;
    const Rec* kept; /* the image this step keeps in the history (nullptr none) */
  };
  const std::vector<Step> steps = {
      {"add", [&] {
         Rec r = added;
         short ok = KDB_AddRec(path_, r.data());
         if (ok) pathRecno_ = KDB_GetFilePos(path_);
         return ok;
       }, {true, added}, nullptr},
      {"hold for editing", [&] {
         return KDB_TakeEditHold(s_, kNotes, holdKey_.data(), short(holdKey_.size()));
       }, {true, added, true}, nullptr},
      {"read for the rewrite", [&] { return KDB_ReadRec(path_, pathRecno_, fixed.data()); },
       {true, added, true}, nullptr},
      {"rewrite", [&] {
         Rec r = rewritten;
         return KDB_WriteRec(path_, r.data());
       }, {true, rewritten, true}, &added},
      {"read for the delete",
       [&] { return KDB_FindRec(path_, kNoteIndex, rewrittenKey.data(), fixed.data()); },
       {true, rewritten, true}, nullptr},
      {"delete", [&] { return KDB_DeleteCurRec(path_); }, {false, {}, true}, &rewritten},
      {"let go", [&] {
         return KDB_ReleaseEditHold(s_, kNotes, holdKey_.data(), short(holdKey_.size()));
       }, {false, {}, false}, nullptr},
  };

  std::vector<Rec> kept = History(); /* the versions of the walk so far */
  const long kMaxN = 20000;
  for (long n = 1; n <= kMaxN; ++n) {
    SCOPED_TRACE("fault at event " + std::to_string(n));
    PathNote note;
    long left = n; /* events until the fault */
    size_t failed = steps.size();
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(steps[i].name);
      if (left > 0) arm_(kind, mode, left); /* the rest of the path after the fault runs as is */
      const short ok = steps[i].run();
      const long seen = left > 0 ? disarm_() : 0;
      const bool hit = left > 0 && seen >= left;
      left -= seen;
      if (ok && note.held != steps[i].after.held)
        holderMayBeUnknown_ = hit && kind == KDBT_ALLOCATION && steps[i].after.held;
      if (ok) {
        note = steps[i].after;
        if (steps[i].kept) kept.push_back(*steps[i].kept);
      } else {
        EXPECT_EQ(Error(), error) << "a failed call names what failed";
        EXPECT_TRUE(hit) << "failed with no fault injected: error " << Error();
        failed = i;
      }
      // Whatever the call answered, the database holds exactly what it said it did.
      EXPECT_EQ(Notes(), Expected(note));
      EXPECT_EQ(Held(), note.held);
      if (hit) {
        EXPECT_EQ(History(), kept);
        EXPECT_TRUE(CheckClean());
      }
      if (HasFailure()) return n;
      if (!ok) break;
    }
    if (failed == steps.size()) {
      if (left > 0) return n; /* the whole path ran short of the n-th event */
      continue;
    }
    // The call that failed succeeds when tried again, and so does the rest of the path.
    for (size_t i = failed; i < steps.size(); ++i) {
      SCOPED_TRACE(std::string("again: ") + steps[i].name);
      if (!steps[i].run()) {
        ADD_FAILURE() << "error " << Error();
        return n;
      }
      if (steps[i].kept) kept.push_back(*steps[i].kept);
    }
    EXPECT_EQ(Notes(), Expected(PathNote{}));
    EXPECT_FALSE(Held());
    if (HasFailure()) return n;
  }
  ADD_FAILURE() << "no end of the walk within " << kMaxN << " events";
  return kMaxN;
}

TEST_F(KdbFaults, EveryFailedAllocationGivesAnErrorAndLosesNothing) {
  Walks(KDBT_ALLOCATION, 0, 2);
}

TEST_F(KdbFaults, EveryFailedWriteOrSyncGivesAnErrorAndLosesNothing) {
  // On the database file an I/O error (8) and a full disk (2, as out of memory); on the server
  // a server error and a connection lost (8 both).
  for (int mode : {KDBT_ERROR, KDBT_FULL_OR_LOST}) {
    SCOPED_TRACE(mode == KDBT_ERROR ? "error" : "full disk or lost connection");
    Walks(KDBT_STORAGE, mode, ServerRun() || mode == KDBT_ERROR ? 8 : 2);
    if (HasFailure()) return;
  }
}

}  // namespace
