/*
** test_exam_records.cpp - the exam services against the real PLRDB32.dll and plr32.dll: exact and
** latest-earlier reads of exams and exam index records, saves that rewrite, add and move, the
** date conversions at the border, deletes with what hangs on an exam, reserving and releasing,
** the exam note texts, and the lock commands around every write. Failures come from a second real
** session or from one replaced library entry; the store is checked afterwards.
*/
#include <gtest/gtest.h>

#include <cstring>

#include "exam_records.h"
#include "exam_test.h"
#include "lock_state.h"

namespace {

using ExamRecords = ExamTest;

const std::vector<int> kLockOnOff = {6, 5};

TEST_F(ExamRecords, ReadingTheExamOfADateOrTheLatestBefore) {
  const long p = 20;
  const ExamDates further{50 + kOffset, 0, 7 + kOffset};
  for (long day : {100L, 110L}) {
    StoreExam(ExamImage(p, day + kOffset, further, static_cast<int>(day)));
    StoreIndex(IndexImage(p, day + kOffset, day / 10.0, 0.5, static_cast<int>(day)));
  }
  StoreExam(ExamImage(p - 1, 90 + kOffset));  // another patient's earlier exam
  StoreIndex(IndexImage(p - 1, 90 + kOffset, 9, 9));
  StoreExam(ExamImage(p + 1, 105 + kOffset));
  StoreIndex(IndexImage(p + 1, 105 + kOffset, 1, 1));
  const struct {
    long mode, date;
    long found;  // module date of the exam read, 0 = none
  } cases[] = {
      {0, 100, 100},     {0, 110, 110},     {0, 105, 0},    {1, 110, 100},  {1, 111, 110},
      {1, 105, 100},     {1, 100, 0},  // the earlier exam before 100 is another patient's
      {0x100, 110, 110},  // only the low byte of the mode counts
      {0x201, 110, 100}, {0xFF, 500, 110},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " date " << c.date);
    CallLog log;
    Bytes exam(kExamSize, 0xCD), index(kIndexSize, 0xCD);
    const long examResult = GetExam(nullptr, p, c.date, exam.data(), c.mode);
    const long indexResult = (c.mode & 0xFF) ? GetPriorExamIndex(nullptr, p, c.date, index.data())
                                             : GetExamIndex(nullptr, p, c.date, index.data());
    EXPECT_TRUE(log.lockCommands().empty()) << "reads take no locks";
    if (!c.found) {
      EXPECT_EQ(examResult, 101);
      EXPECT_EQ(indexResult, 101);
      EXPECT_EQ(exam, Bytes(kExamSize, 0xCD)) << "the buffer is left alone";
      EXPECT_EQ(index, Bytes(kIndexSize, 0xCD));
      continue;
    }
    EXPECT_EQ(examResult, 0);
    EXPECT_EQ(indexResult, 0);
    // module day numbers: the exam date always, the further dates when not 0
    EXPECT_EQ(exam, ExamImage(p, c.found, {50, 0, 7}, static_cast<int>(c.found)));
    EXPECT_EQ(index, IndexImage(p, c.found, c.found / 10.0, 0.5, static_cast<int>(c.found)));
  }
}

TEST_F(ExamRecords, SavingRewritesAddsOrMovesAnExam) {
  const struct {
    const char* what;
    long stored;      // module date of the exam stored before, 0 = none
    long storedDate;  // the date the module says it is stored under
    long date;        // the record's own date
    ExamDates dates;  // module numbers
  } cases[] = {
      {"rewritten in place", 100, 100, 100, {50, 0, 7, 0x11}},
      {"moved to its new date", 100, 100, 105, {50, 60, 70, 0}},
      {"added when none is stored", 0, 100, 100, {50, 0, 7, 0x10}},
      {"added under its own date", 0, 100, 103, {0, 0, 0, 0}},
      {"zero further dates stay zero", 100, 100, 100, {0, 0, 0, 0}},
  };
  long p = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++p;
    if (c.stored) StoreExam(ExamImage(p, c.stored + kOffset, {}, 99));
    const Bytes record = ExamImage(p, c.date, c.dates, 5);
    CallLog log;
    EXPECT_EQ(SaveExam(nullptr, record.data(), c.storedDate), 0);
    EXPECT_EQ(log.lockCommands(), kLockOnOff);
    // suite numbers in the file, the provisional flag cleared, every other byte as given
    ExamDates stored = c.dates;
    stored.flags &= static_cast<uint8_t>(~0x10);
    EXPECT_EQ(StoredExams(p), std::vector<Bytes>{ShiftedExam(ExamImage(p, c.date, stored, 5), kOffset)});
  }
}

TEST_F(ExamRecords, AMoveOntoAnotherStoredExamIsRefused) {
  const long p = 40;
  StoreExam(ExamImage(p, 100 + kOffset, {}, 1));
  StoreExam(ExamImage(p, 105 + kOffset, {}, 2));
  ShownDialogs shown;
  driver.Expect(PressOk(3177));
  CallLog log;
  EXPECT_EQ(SaveExam(nullptr, ExamImage(p, 105, {}, 3).data(), 100), 48);
  EXPECT_EQ(log.lockCommands(), kLockOnOff);
  EXPECT_EQ(StoredExams(p), (std::vector<Bytes>{ExamImage(p, 100 + kOffset, {}, 1),
                                                ExamImage(p, 105 + kOffset, {}, 2)}));
  ASSERT_EQ(shown.lines().size(), 1u);
  EXPECT_EQ(shown.lines()[0].rfind("message 3177 48 ", 0), 0u) << shown.lines()[0];
}

TEST_F(ExamRecords, SavingIndexRecordsConvertsOnlyTheirDate) {
  const struct {
    const char* what;
    long stored, storedDate, date;
  } cases[] = {
      {"rewritten in place", 100, 100, 100},
      {"moved", 100, 100, 105},
      {"added", 0, 100, 100},
  };
  long p = 50;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++p;
    if (c.stored) StoreIndex(IndexImage(p, c.stored + kOffset, 1, 2, 99));
    Bytes record = IndexImage(p, c.date, 12.5, 3.25, 5);
    CallLog log;
    EXPECT_EQ(SaveExamIndex(nullptr, record.data(), c.storedDate), 0);
    EXPECT_EQ(log.lockCommands(), kLockOnOff);
    EXPECT_EQ(StoredIndexes(p), std::vector<Bytes>{IndexImage(p, c.date + kOffset, 12.5, 3.25, 5)});
  }
}

TEST_F(ExamRecords, DeletingAnExamTakesItsIndexRecordAndExamNote) {
  const long p = 60;
  for (long day : {100L, 110L}) {
    StoreExam(ExamImage(p, day + kOffset));
    StoreIndex(IndexImage(p, day + kOffset, 1, 2));
    StoreNote(kExamNote, p, day + kOffset, "exam note of " + std::to_string(day));
  }
  StoreNote(kClinicalNote, p, 100 + kOffset, "the clinical note stays");
  CallLog log;
  EXPECT_EQ(DeleteExam(nullptr, p, 100), 0);
  EXPECT_EQ(log.lockCommands(), (std::vector<int>{6, 6, 5, 5}));
  EXPECT_EQ(StoredExamDates(p), std::vector<long>{110 + kOffset});
  ASSERT_EQ(StoredIndexes(p).size(), 1u);
  EXPECT_EQ(Int32At(StoredIndexes(p)[0], 6), 110 + kOffset);
  EXPECT_TRUE(StoredTexts(kExamNote, p, 100 + kOffset).empty());
  EXPECT_EQ(StoredTexts(kExamNote, p, 110 + kOffset), std::vector<std::string>{"exam note of 110"});
  EXPECT_EQ(StoredTexts(kClinicalNote, p, 100 + kOffset),
            std::vector<std::string>{"the clinical note stays"});
  EXPECT_TRUE(NoteFileClosed());
}

TEST_F(ExamRecords, WhatHangsOnADateStaysWhenItsExamIsNotDeleted) {
  const long p = 70;
  StoreIndex(IndexImage(p, 105 + kOffset, 1, 2));
  StoreNote(kExamNote, p, 105 + kOffset, "no exam that day");
  StoreExam(ExamImage(p, 100 + kOffset));
  StoreIndex(IndexImage(p, 100 + kOffset, 1, 2));
  StoreNote(kExamNote, p, 100 + kOffset, "held exam");
  // no exam on 105
  CallLog log;
  EXPECT_EQ(DeleteExam(nullptr, p, 105), 101);
  EXPECT_EQ(log.lockCommands(), kLockOnOff);
  // the exam of 100 held by another user, who does not let go
  SetRetry("1", "0");
  ASSERT_TRUE(store->Lock(kExamIndex, ExamKeyBytes(p, 100 + kOffset)));
  ShownDialogs shown;
  driver.Expect(AnswerLocked(false));
  log.Clear();
  EXPECT_EQ(DeleteExam(nullptr, p, 100), 42);
  EXPECT_EQ(log.lockCommands(), kLockOnOff);
  store->Unlock();
  EXPECT_EQ(shown.lines(), std::vector<std::string>{"locked 113"});
  EXPECT_EQ(StoredExamDates(p), std::vector<long>{100 + kOffset});
  EXPECT_EQ(StoredIndexes(p).size(), 2u);
  EXPECT_EQ(StoredTexts(kExamNote, p, 105 + kOffset).size(), 1u);
  EXPECT_EQ(StoredTexts(kExamNote, p, 100 + kOffset).size(), 1u);
}

TEST_F(ExamRecords, ReservingAndReleasing) {
  const long p = 80;
  const Bytes first = ExamImage(p, 100, {50, 0, 0, 0}, 1), second = ExamImage(p, 100, {}, 2);
  CallLog log;
  // reserved once: added as provisional, in suite numbers; the second reservation writes nothing
  EXPECT_EQ(ReserveExam(nullptr, first.data(), 100, 0), 0);
  EXPECT_EQ(ReserveExam(nullptr, second.data(), 100, 0), 0);
  EXPECT_EQ(log.lockCommands(), (std::vector<int>{6, 5, 6, 5}));
  const Bytes provisional = ShiftedExam(ExamImage(p, 100, {50, 0, 0, 0x10}, 1), kOffset);
  EXPECT_EQ(StoredExams(p), std::vector<Bytes>{provisional});
  // released while provisional: removed
  log.Clear();
  EXPECT_EQ(ReleaseExam(nullptr, first.data(), 100), 0);
  EXPECT_EQ(log.lockCommands(), kLockOnOff);
  EXPECT_TRUE(StoredExams(p).empty());
  // nothing to release
  log.Clear();
  EXPECT_EQ(ReleaseExam(nullptr, first.data(), 100), 101);
  EXPECT_EQ(log.lockCommands(), std::vector<int>{5});
  // reserved, saved, released: the saved exam stays
  EXPECT_EQ(ReserveExam(nullptr, first.data(), 100, 0), 0);
  EXPECT_EQ(SaveExam(nullptr, first.data(), 100), 0);
  EXPECT_EQ(ReleaseExam(nullptr, first.data(), 100), 0);
  const Bytes saved = ShiftedExam(first, kOffset);
  EXPECT_EQ(StoredExams(p), std::vector<Bytes>{saved});
  // reserving over a saved exam changes nothing
  EXPECT_EQ(ReserveExam(nullptr, second.data(), 100, 0), 0);
  EXPECT_EQ(StoredExams(p), std::vector<Bytes>{saved});
}

TEST_F(ExamRecords, OpenRefusedReturnsTheError) {
  OtherSession other;
  ASSERT_NE(other.OpenExclusive(kExamFile), 0);
  const Bytes record = ExamImage(90, 100);
  const struct {
    const char* what;
    long (*call)(const Bytes&);
    std::vector<int> locks;
  } cases[] = {
      {"GetExam", [](const Bytes& r) { Bytes b(kExamSize); (void)r; return GetExam(nullptr, 90, 100, b.data(), 0); }, {}},
      {"GetExam before", [](const Bytes&) { Bytes b(kExamSize); return GetExam(nullptr, 90, 100, b.data(), 1); }, {}},
      {"SaveExam", [](const Bytes& r) { return SaveExam(nullptr, r.data(), 100); }, {}},
      {"DeleteExam", [](const Bytes&) { return DeleteExam(nullptr, 90, 100); }, {}},
      {"ReserveExam", [](const Bytes& r) { return ReserveExam(nullptr, r.data(), 100, 0); }, {6, 5}},
      {"ReleaseExam", [](const Bytes& r) { return ReleaseExam(nullptr, r.data(), 100); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShownDialogs shown;
    driver.Expect(PressOk(9048));
    CallLog log;
    EXPECT_EQ(c.call(record), 46);
    EXPECT_EQ(log.lockCommands(), c.locks);
    EXPECT_EQ(shown.lines().size(), 1u);
  }
}

TEST_F(ExamRecords, ExamNoteTexts) {
  const long p = 100;
  // written, read back, rewritten, moved, removed
  EXPECT_EQ(SaveExamNoteText(nullptr, p, 100, "first text", 100), 0);
  EXPECT_EQ(StoredTexts(kExamNote, p, 100 + kOffset), std::vector<std::string>{"first text"});
  EXPECT_EQ(SaveExamNoteText(nullptr, p, 100, "second text", 100), 0);
  EXPECT_EQ(StoredTexts(kExamNote, p, 100 + kOffset), std::vector<std::string>{"second text"});
  EXPECT_EQ(SaveExamNoteText(nullptr, p, 105, "moved text", 100), 0);
  EXPECT_TRUE(StoredTexts(kExamNote, p, 100 + kOffset).empty());
  EXPECT_EQ(StoredTexts(kExamNote, p, 105 + kOffset), std::vector<std::string>{"moved text"});
  char buffer[64];
  EXPECT_EQ(GetExamNoteText(nullptr, p, 105, buffer, 63), 0);
  EXPECT_STREQ(buffer, "moved text");
  EXPECT_EQ(SaveExamNoteText(nullptr, p, 105, "", 105), 0);
  EXPECT_TRUE(StoredNotesOf(kExamNote, p).empty()) << "an empty text leaves no record";
  EXPECT_EQ(SaveExamNoteText(nullptr, p, 105, "", 105), 0) << "nothing stored, nothing to do";
  // a long text, and a text cut to the maximum
  const std::string longText = LongText(3000);
  EXPECT_EQ(SaveExamNoteText(nullptr, p, 110, longText.c_str(), 110), 0);
  std::vector<char> big(4000);
  EXPECT_EQ(GetExamNoteText(nullptr, p, 110, big.data(), 3999), 0);
  EXPECT_EQ(std::string(big.data()), longText);
  StoreNote(kExamNote, p, 120 + kOffset, "twenty-five characters!!!");
  char cut[16];
  std::memset(cut, 0x5A, sizeof cut);
  EXPECT_EQ(GetExamNoteText(nullptr, p, 120, cut, 10), 0);
  EXPECT_EQ(std::string(cut, 11), std::string("twenty-fiv\0", 11));
  EXPECT_EQ(cut[11], 0x5A) << "nothing past the maximum and its NUL";
  std::memset(cut, 0x5A, sizeof cut);
  EXPECT_EQ(GetExamNoteText(nullptr, p, 121, cut, 10), 101);
  EXPECT_EQ(cut[0], 0x5A);
  // the clinical note of the same date is another note
  StoreNote(kClinicalNote, p, 130 + kOffset, "clinical");
  EXPECT_EQ(GetExamNoteText(nullptr, p, 130, cut, 10), 101);
  EXPECT_TRUE(NoteFileClosed());
}

/* The stored exam note when a write cannot be completed: nothing lost, nothing doubled. */
TEST_F(ExamRecords, AnExamNoteThatCannotBeWrittenLosesNothing) {
  const struct {
    const char* what;
    PlatformEntry entry;
    long newDate;  // the old date is 100
    const char* text;
    const char* shown;
  } cases[] = {
      {"moved, and the new note cannot be added", PE_KDB_AddRec, 105, "new text", "message 3165 8 "},
      {"rewritten, and the rewrite fails", PE_KDB_WriteRec, 100, "new text", "message 3165 8 "},
      {"the stored note cannot be read", PE_KDB_StartSet, 100, "new text", "dberror 44 8 "},
      {"moved, and the stored note cannot be read", PE_KDB_StartSet, 105, "new text",
       "dberror 44 8 "},
      {"emptied, and the delete fails", PE_KDB_DeleteCurRec, 100, "", "message 3142 8 "},
  };
  long p = 200;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++p;
    StoreNote(kExamNote, p, 100 + kOffset, "old text");
    ShownDialogs shown;
    driver.Expect(PressOk());
    {
      InjectedFailure failure(c.entry, 8);
      EXPECT_EQ(SaveExamNoteText(nullptr, p, c.newDate, c.text, 100), 1);
    }
    EXPECT_EQ(StoredTexts(kExamNote, p, 100 + kOffset), std::vector<std::string>{"old text"});
    EXPECT_TRUE(StoredTexts(kExamNote, p, 105 + kOffset).empty());
    ASSERT_EQ(shown.lines().size(), 1u);
    EXPECT_EQ(shown.lines()[0].rfind(c.shown, 0), 0u) << shown.lines()[0];
  }
}

}  // namespace
