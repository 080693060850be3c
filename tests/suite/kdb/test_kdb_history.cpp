// Record history of PLRDB32.dll: the files marked kept keep the previous image of every
// rewrite and delete, with who made it, in the same transaction as the change; the others keep
// nothing; a version put back is itself kept; a database made before the history table gets it.
#include "kdb_test.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>

namespace {

class KdbHistory : public KdbTest {
 protected:
  std::vector<Seen> Versions(short file, long recno = -1) {
    std::vector<Seen> seen;
    EXPECT_EQ(KDBA_ListHistory(DataDir().c_str(), file, recno, CollectVersion, &seen), 0);
    return seen;
  }
  /* The note's text as stored now, found by its key (type 1, patient, date). */
  std::string NoteText(KDB_HANDLE h, long patient, long date) {
    Rec key = NoteKey(1, patient, date), fixed(36);
    if (!KDB_FindRec(h, 45, key.data(), fixed.data())) return "<" + std::to_string(Error()) + ">";
    Rec whole(size_t(KDB_GetVarRecLength(h)) + 1, 0);
    if (!KDB_ReadEntireVarRec(h, whole.data())) return "<read>";
    return GetText(whole, 10);
  }
  static std::string Text(const Rec& note) { return note.size() > 10 ? GetText(note, 10) : ""; }
};

/* A record of data file `f` of the dictionary: zeros with `mark` in its last fixed byte (no
** key of any file uses that byte, so a rewrite that changes it moves no index entry). */
Rec Shape(const KDBA_FILE& f, uint8_t mark) {
  Rec r(size_t(f.fixedSize), 0);
  r.back() = mark;
  return r;
}

TEST_F(KdbHistory, EveryKeptFileKeepsRewritesAndDeletesAndNoOtherFileKeepsAnything) {
  // The files a practice's auditors expect kept, whatever else the dictionary adds.
  const std::set<short> required = {18, 44, 113, 120, 910};
  std::set<short> kept;
  KDBA_FILE f;
  for (short p = 0; KDBA_GetFile(p, &f); ++p) {
    SCOPED_TRACE("data file " + std::to_string(f.number));
    if (f.kept) kept.insert(f.number);
    KDB_HANDLE h = Open(f.number);
    Rec first = Shape(f, 'a'), second = Shape(f, 'b');
    ASSERT_NE(KDB_AddRec(h, first.data()), 0) << Error();
    const long recno = KDB_GetFilePos(h);
    EXPECT_TRUE(Versions(f.number).empty()) << "an add keeps nothing";
    if (f.recnoOffset >= 0) Put32(second, f.recnoOffset, recno);
    ASSERT_NE(KDB_WriteRec(h, second.data()), 0) << Error();
    ASSERT_NE(KDB_DeleteCurRec(h), 0) << Error();
    KDB_CloseFile(h);
    std::vector<Seen> v = Versions(f.number);
    if (!f.kept) {
      EXPECT_TRUE(v.empty());
      continue;
    }
    ASSERT_EQ(v.size(), 2u);
    if (f.recnoOffset >= 0) Put32(first, f.recnoOffset, recno);
    struct Want {
      short operation;
      const Rec* before;
      Rec after;
    } want[] = {{KDBA_REWRITE, &first, second}, {KDBA_DELETE, &second, {}}};
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(v[i].file, f.number);
      EXPECT_EQ(v[i].recno, recno);
      EXPECT_EQ(v[i].operation, want[i].operation);
      EXPECT_EQ(v[i].before, *want[i].before);
      EXPECT_EQ(v[i].after, want[i].after);
    }
    EXPECT_LT(v[0].version, v[1].version);
  }
  for (short n : required) EXPECT_TRUE(kept.count(n)) << "data file " << n << " is not kept";
}

TEST_F(KdbHistory, AVersionSaysWhenWhereAndByWhomAndAFailedChangeKeepsNothing) {
  char user[256], program[MAX_PATH];
  DWORD u = sizeof user;
  const std::string computer = ThisWorkstation();
  ASSERT_FALSE(computer.empty());
  ASSERT_TRUE(GetUserNameA(user, &u));
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  std::string exe = program;
  exe = exe.substr(exe.find_last_of("\\/") + 1);

  KDB_SetLoggedInUser("anna", "Anna Berg");
  KDB_HANDLE h = Open(113);
  Rec exam(730, 0), other(730, 0);
  Put32(exam, 2, 7);
  Put32(exam, 6, 100);
  Put32(other, 2, 7);
  Put32(other, 6, 200);
  Add(h, other);
  Add(h, exam);
  const LONGLONG before = LONGLONG(time(nullptr));
  exam[700] = 'x';
  ASSERT_NE(KDB_WriteRec(h, exam.data()), 0);
  // A rewrite onto the other exam's unique key fails whole: no version without its change.
  Put32(exam, 6, 200);
  EXPECT_EQ(KDB_WriteRec(h, exam.data()), 0);
  EXPECT_EQ(Error(), KDB_ERR_DUPLICATE);
  KDB_SetLoggedInUser("", "");
  KDB_CloseFile(h);

  std::vector<Seen> v = Versions(113);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].login, "anna");
  EXPECT_EQ(v[0].userName, "Anna Berg");
  EXPECT_EQ(v[0].workstation, computer);
  EXPECT_EQ(v[0].windowsUser, user);
  EXPECT_EQ(v[0].program, exe);
  EXPECT_GE(v[0].time, before);
  EXPECT_LE(v[0].time, LONGLONG(time(nullptr)));
  EXPECT_EQ(v[0].after[700], 'x');
  EXPECT_EQ(v[0].before[700], 0);
}

TEST_F(KdbHistory, ARestoredVersionIsTheRecordAgainAndIsItselfKept) {
  KDB_HANDLE h = Open(44);
  Rec note = Note(1, 5, 300, "Tooth 3: filling");
  const long recno = Add(h, note);
  for (const char* text : {"Tooth 3: filling, composite", "Tooth 3: filling, composite, 2 surfaces"}) {
    note = Note(1, 5, 300, text);
    ASSERT_NE(KDB_WriteRec(h, note.data()), 0);
  }
  std::vector<Seen> v = Versions(44, recno);
  ASSERT_EQ(v.size(), 2u);
  short file = 0;
  long at = 0;
  ASSERT_EQ(KDBA_RestoreVersion(s_, v[0].version, &file, &at), 0);
  EXPECT_EQ(file, 44);
  EXPECT_EQ(at, recno);
  EXPECT_EQ(NoteText(h, 5, 300), "Tooth 3: filling");

  v = Versions(44, recno);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[2].operation, KDBA_RESTORE);
  EXPECT_EQ(Text(v[2].before), "Tooth 3: filling, composite, 2 surfaces");
  EXPECT_EQ(Text(v[2].after), "Tooth 3: filling");
  EXPECT_EQ(Text(v[1].after), Text(v[2].before)) << "each after image is the next before image";

  // A deleted note comes back under its number, found by its key again.
  Rec key = NoteKey(1, 5, 300), fixed(36);
  ASSERT_NE(KDB_FindRec(h, 45, key.data(), fixed.data()), 0);
  ASSERT_NE(KDB_DeleteCurRec(h), 0);
  v = Versions(44, recno);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_TRUE(v[3].after.empty());
  ASSERT_EQ(KDBA_RestoreVersion(s_, v[3].version, nullptr, nullptr), 0);
  EXPECT_EQ(NoteText(h, 5, 300), "Tooth 3: filling");
  EXPECT_EQ(KDB_GetFilePos(h), recno);
  v = Versions(44, recno);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_TRUE(v[4].before.empty()) << "there was no record to keep";
  // That version kept no image: nothing to put back. A version that never was: none either.
  EXPECT_EQ(KDBA_RestoreVersion(s_, v[4].version, nullptr, nullptr), KDB_ERR_NOT_FOUND);
  EXPECT_EQ(KDBA_RestoreVersion(s_, v[4].version + 100, nullptr, nullptr), KDB_ERR_NOT_FOUND);
  EXPECT_EQ(Error(), KDB_ERR_NOT_FOUND);
  // A new note added later keeps its own number: the one put back took none of the later ones.
  Rec later = Note(1, 6, 301, "later");
  EXPECT_GT(Add(h, later), recno);
  KDB_CloseFile(h);
}

TEST_F(KdbHistory, ARestoreOfARecordAnotherSessionHoldsLockedGetsTheLockError) {
  KDB_HANDLE h = Open(18);
  Add(h, Patient(1, "Berg"));
  ASSERT_NE(KDB_WriteRec(h, Patient(1, "Bergman").data()), 0);
  KDB_CloseFile(h);
  const long version = Versions(18).at(0).version;

  KDB_SESSION other = NewSession();
  ASSERT_NE(KDB_LKISAM(other, 2), 0);
  KDB_HANDLE theirs = Open(18, other);
  Rec key = Key32(1), rec(558);
  ASSERT_NE(KDB_FindRec(theirs, 19, key.data(), rec.data()), 0);
  EXPECT_EQ(KDBA_RestoreVersion(s_, version, nullptr, nullptr), KDB_ERR_LOCKED);
  EXPECT_EQ(Versions(18).size(), 1u) << "a refused restore keeps nothing";
  ASSERT_NE(KDB_UnlockCurRecord(theirs), 0);
  ASSERT_EQ(KDBA_RestoreVersion(s_, version, nullptr, nullptr), 0);
  ASSERT_NE(KDB_FindRec(theirs, 19, key.data(), rec.data()), 0);
  EXPECT_EQ(GetText(rec, 10), "Berg");
}

// Two sessions (on the server, two connections) take turns changing notes: rewrites that move
// the note's key and rewrites that do not, a delete, and a restore of the deleted note by the
// other session. Each kept version must follow the newest one, whichever session kept it, so
// the history's chain stays sound from end to end.
TEST_F(KdbHistory, TwoSessionsTakingTurnsKeepOneSoundChain) {
  KDB_SESSION other = NewSession();
  ASSERT_NE(other, 0);
  KDB_HANDLE h[2] = {Open(44), Open(44, other)};
  const long patient[2] = {7, 8};
  long recno[2];
  for (int i = 0; i < 2; ++i) recno[i] = Add(h[i], Note(1, patient[i], 300, "first"));
  for (int round = 1; round <= 3; ++round)
    for (int i = 0; i < 2; ++i) {
      const std::string text = "round " + std::to_string(round);
      Rec moved = Note(1, patient[i], 300 + round, text);
      ASSERT_NE(KDB_WriteRec(h[i], moved.data()), 0) << KDB_GetLastErrorNum(i ? other : s_);
      Rec same = Note(1, patient[i], 300 + round, text + ", checked");
      ASSERT_NE(KDB_WriteRec(h[i], same.data()), 0) << KDB_GetLastErrorNum(i ? other : s_);
    }
  ASSERT_NE(KDB_DeleteCurRec(h[0]), 0) << Error();
  std::vector<Seen> v = Versions(44, recno[0]);
  ASSERT_EQ(v.size(), 7u);
  ASSERT_EQ(KDBA_RestoreVersion(other, v.back().version, nullptr, nullptr), 0);
  EXPECT_EQ(NoteText(h[0], patient[0], 303), "round 3, checked");
  EXPECT_EQ(Versions(44, recno[1]).size(), 6u);

  KDBA_CHAIN_REPORT report{};
  ASSERT_EQ(KDBA_VerifyHistory(DataDir().c_str(), &report), 0);
  EXPECT_EQ(report.fault, KDBA_CHAIN_SOUND) << "first version that does not fit: " << report.firstBad;
  EXPECT_EQ(report.versions, 14);
  EXPECT_EQ(report.firstBad, 0);
  for (KDB_HANDLE f : h) KDB_CloseFile(f);
}

TEST_F(KdbHistory, ADatabaseMadeBeforeTheHistoryTableGetsItAtItsFirstUse) {
  for (KDB_SESSION s : sessions_) KDB_EndSession(s);
  sessions_.clear();
  if (ServerRun()) {
    const std::string& c = server_->connection();
    ASSERT_TRUE(ServerExec(c.substr(c.find("Database=") + 9), "DROP TABLE kdb_history"));
  } else {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((DataDir() + "\\pellora.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE kdb_history", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  s_ = NewSession();
  ASSERT_NE(s_, 0);
  KDB_HANDLE h = Open(44);
  Add(h, Note(1, 2, 3, "before"));
  ASSERT_NE(KDB_WriteRec(h, Note(1, 2, 3, "after").data()), 0) << Error();
  KDB_CloseFile(h);
  std::vector<Seen> v = Versions(44);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(Text(v[0].before), "before");
  EXPECT_EQ(Text(v[0].after), "after");
}

}  // namespace
