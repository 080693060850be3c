/*
** test_note_records.cpp - the note records against the real PLRDB32.dll and plr32.dll: what is
** written and read back, saving empty texts, previous and next, appending, the clipboard, lock
** conflicts with a second real session, and failed writes with the message each shows. The store
** is checked afterwards through a session of its own.
*/
#include <gtest/gtest.h>

#include <cstring>

#include "descriptor_ops.h"
#include "error_state.h"
#include "lock_state.h"
#include "note_records.h"
#include "note_test.h"
#include "plr.h"

namespace {

constexpr uint8_t kClinical = 6, kExamText = 30;

long March(int day) { return PLR_DateIn(2024, 3, static_cast<short>(day)); }
long February(int day) { return PLR_DateIn(2024, 2, static_cast<short>(day)); }

using NoteRecords = StoreTest;

TEST_F(NoteRecords, TextsAreWrittenWithTheirFixedPartAndReadBackWhole) {
  // Up to 25 characters the text and its NUL fit the 36-byte fixed part, so no whole read.
  const size_t lengths[] = {1, 3, 25, 26, 27, 3000};
  long patient = 100;
  for (size_t n : lengths) {
    SCOPED_TRACE(n);
    ++patient;
    const std::string text = LongText(n);
    TextWindow editor;
    editor.SetText(text);
    ASSERT_EQ(NoteSave(0, Notes(), kClinical, patient, March(1), editor.hwnd()), 1);
    EXPECT_TRUE(NoteFileClosed());
    const std::vector<Bytes> stored = StoredNotes(kClinical, patient, March(1));
    ASSERT_EQ(stored.size(), 1u);
    // header, text, NUL and zero fill to 36 bytes, or the text's own length past that
    EXPECT_EQ(stored[0], NoteImage(kClinical, patient, March(1), text));
    EXPECT_EQ(stored[0].size(), std::max<size_t>(36, 10 + n + 1));

    CallLog log;
    TextWindow shown;
    EXPECT_EQ(NoteLoad(kClinical, Notes(), patient, March(1), shown.hwnd()), 1);
    EXPECT_EQ(shown.Text(), text);
    EXPECT_EQ(log.wholeReads(), n >= 26 ? 1 : 0);
    HGLOBAL block = nullptr;
    ASSERT_EQ(NoteReadText(kClinical, Notes(), patient, March(1), &block), 1);
    EXPECT_EQ(BlockText(block), text);
    GlobalFree(block);
    ASSERT_EQ(NoteReadRecord(kClinical, Notes(), patient, March(1), &block), 1);
    EXPECT_GE(GlobalSize(block), stored[0].size() + 1);
    EXPECT_EQ(0, std::memcmp(GlobalLock(block), stored[0].data(), stored[0].size()));
    GlobalUnlock(block);
    GlobalFree(block);
    EXPECT_TRUE(NoteFileClosed());
  }
}

TEST_F(NoteRecords, ReadsOfAMissingNoteOrOfRefusedArgumentsChangeNothing) {
  StoreNote(kClinical, 7, March(1), "a note");
  const struct {
    short type;
    long patient, date;
    short loaded;
  } cases[] = {
      {kClinical, 7, March(2), -1},  // no note that day
      {kClinical, 8, March(1), -1},  // no note of that patient
      {kExamText, 7, March(1), -1},  // no note of that type
      {kClinical, 0, March(1), 0},   // patient 0 is refused
      {0, 7, March(1), 0},           // type 0 is never a note type
      {256, 7, March(1), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.patient << " " << c.date);
    TextWindow editor;
    editor.SetText("unchanged");
    EXPECT_EQ(NoteLoad(c.type, Notes(), c.patient, c.date, editor.hwnd()), c.loaded);
    EXPECT_EQ(editor.Text(), "unchanged");
    HGLOBAL block = nullptr;
    EXPECT_EQ(NoteReadText(c.type, Notes(), c.patient, c.date, &block), 0);
    EXPECT_EQ(NoteReadRecord(c.type, Notes(), c.patient, c.date, &block), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_TRUE(NoteFileClosed());
  }
  // a note dated 0 may be read
  StoreNote(kClinical, 7, 0, "undated");
  HGLOBAL block = nullptr;
  ASSERT_EQ(NoteReadText(kClinical, Notes(), 7, 0, &block), 1);
  EXPECT_EQ(BlockText(block), "undated");
  GlobalFree(block);
}

TEST_F(NoteRecords, SavingAWindowsText) {
  const std::string longOld = "an old text longer than the fixed part holds";
  const struct {
    const char* what;
    const char* stored;  // null: none stored
    short isNew;
    long patient;
    const char* text;
    std::vector<std::string> after;
  } cases[] = {
      {"empty text over a stored note deletes it", "old", 0, 301, "", {}},
      {"empty text over a long stored note deletes it", longOld.c_str(), 0, 302, "", {}},
      {"empty text with nothing stored", nullptr, 0, 303, "", {}},
      {"empty text marked new writes nothing", "old", 1, 304, "", {"old"}},
      {"empty text for patient 0 writes nothing", "old", 0, 0, "", {"old"}},
      {"a text for patient 0 not marked new writes nothing", "old", 0, 0, "new", {"old"}},
      {"a text rewrites the stored note", longOld.c_str(), 0, 305, "new", {"new"}},
      {"a text is added when none is stored", nullptr, 0, 306, "new", {"new"}},
      {"a text marked new is added beside the stored one", "old", 1, 307, "new", {"old", "new"}},
  };
  long date = March(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++date;
    if (c.stored) StoreNote(kClinical, c.patient, date, c.stored);
    TextWindow editor;
    editor.SetText(c.text);
    EXPECT_EQ(NoteSave(c.isNew, Notes(), kClinical, c.patient, date, editor.hwnd()), 1);
    EXPECT_EQ(StoredTexts(kClinical, c.patient, date), c.after);
    EXPECT_TRUE(NoteFileClosed());
  }
  // A rewrite keeps the stored header and leaves nothing of the old text behind the new one.
  const std::vector<Bytes> rewritten = StoredNotes(kClinical, 305, March(1) + 7);
  ASSERT_EQ(rewritten.size(), 1u);
  EXPECT_EQ(rewritten[0], NoteImage(kClinical, 305, March(1) + 7, "new"));
  EXPECT_EQ(NoteSave(0, Notes(), 0, 305, March(1) + 7, nullptr), 0) << "type 0";
}

TEST_F(NoteRecords, PreviousAndNext) {
  const long p = 500;
  StoreNote(kClinical, p, March(1), "first");
  StoreNote(kClinical, p, March(5), "second");
  StoreNote(kClinical, p, March(9), LongText(3000));
  // neighbours in the index that are not the patient's clinical notes
  StoreNote(kClinical, p - 1, February(28), "other patient before");
  StoreNote(kClinical, p - 1, March(10), "other patient before, later");
  StoreNote(kClinical, p + 1, March(2), "other patient after");
  StoreNote(kExamText, p, March(7), "exam note");
  // a patient with a note dated 0
  const long q = 600;
  StoreNote(kClinical, q, 0, "undated");
  StoreNote(kClinical, q, March(1), "dated");
  const struct {
    long patient, from;
    short direction;
    long found;  // 0 with `none`
    bool none;
  } cases[] = {
      {p, March(5), NOTE_PREVIOUS, March(1), false},
      {p, March(5), NOTE_NEXT, March(9), false},
      {p, March(9), NOTE_NEXT, 0, true},
      {p, March(3), NOTE_PREVIOUS, March(1), false},  // no note on the 3rd
      {p, March(3), NOTE_NEXT, March(5), false},
      {p, March(1), NOTE_PREVIOUS, 0, true},
      {p, March(20), NOTE_PREVIOUS, March(9), false},
      {p, February(28), NOTE_NEXT, March(1), false},
      {q, March(1), NOTE_PREVIOUS, 0, true},          // never onto the note dated 0
      {q, March(3), NOTE_PREVIOUS, March(1), false},
      {q, February(28), NOTE_PREVIOUS, 0, false},     // from a day without a note: the undated one
      {q, 0, NOTE_NEXT, March(1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.patient << " from " << c.from << " dir " << c.direction);
    long patient = c.patient, date = c.from;
    uint8_t record[36] = {};
    const long length = NoteFindAdjacent(kClinical, &patient, &date, c.direction, record, 1);
    EXPECT_TRUE(NoteFileClosed());
    if (c.none) {
      EXPECT_EQ(length, 0);
      EXPECT_EQ(date, c.from) << "nothing written back";
      continue;
    }
    EXPECT_EQ(patient, c.patient);
    EXPECT_EQ(date, c.found);
    EXPECT_EQ(Int32At(Bytes(record, record + 36), 6), c.found) << "the fixed part read";
    EXPECT_EQ(length, static_cast<long>(StoredNotes(kClinical, c.patient, c.found)[0].size()));
  }
  // without the close flag the file stays open for the caller's whole-record read
  long patient = p, date = March(1);
  uint8_t record[36] = {};
  EXPECT_EQ(NoteFindAdjacent(kClinical, &patient, &date, NOTE_NEXT, record, 0), 36);
  EXPECT_FALSE(NoteFileClosed());
  CloseDescriptor(Notes());
  // loading: the long note read whole, the caller's patient and date moved on
  TextWindow editor;
  patient = p;
  date = March(5);
  EXPECT_EQ(NoteLoadAdjacent(kClinical, Notes(), &patient, &date, editor.hwnd(), NOTE_NEXT), 1);
  EXPECT_EQ(editor.Text(), LongText(3000));
  EXPECT_EQ(date, March(9));
  EXPECT_EQ(NoteLoadAdjacent(kClinical, Notes(), &patient, &date, editor.hwnd(), NOTE_PREVIOUS), 1);
  EXPECT_EQ(editor.Text(), "second");
  EXPECT_EQ(date, March(5));
  date = March(9);
  EXPECT_EQ(NoteLoadAdjacent(kClinical, Notes(), &patient, &date, editor.hwnd(), NOTE_NEXT), 0);
  EXPECT_EQ(date, March(9));
  EXPECT_EQ(editor.Text(), "second");
  EXPECT_TRUE(NoteFileClosed());
}

TEST_F(NoteRecords, AppendingToANote) {
  const std::string longText = LongText(3000);
  const struct {
    const char* stored;  // null: no note
    const char* piece;
    short result;
    std::vector<std::string> after;
  } cases[] = {
      {nullptr, "\r\n -- Orthodontia --", 1, {" -- Orthodontia --"}},
      {"abc", "\r\n -- Orthodontia --", 1, {"abc\r\n -- Orthodontia --"}},
      {nullptr, "plain", 1, {"plain"}},
      {"abc", "def", 1, {"abcdef"}},
      {longText.c_str(), "\r\nmore", 1, {longText + "\r\nmore"}},
      {nullptr, "", 0, {}},
      {"abc", "", 0, {"abc"}},
  };
  long patient = 700;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.stored ? c.stored : "none") << " + " << c.piece);
    ++patient;
    if (c.stored) StoreNote(kClinical, patient, March(1), c.stored);
    EXPECT_EQ(NoteAppend(kClinical, Notes(), patient, March(1), c.piece), c.result);
    EXPECT_EQ(StoredTexts(kClinical, patient, March(1)), c.after);
    EXPECT_TRUE(NoteFileClosed());
  }
  // piece by piece: the first piece of a new note starts at the top
  ++patient;
  for (const char* piece : {"\r\nExam findings:", "\r\n#3 MO", "\r\n#19 O"})
    EXPECT_EQ(NoteAppend(kClinical, Notes(), patient, March(1), piece), 1);
  EXPECT_EQ(StoredTexts(kClinical, patient, March(1)),
            std::vector<std::string>{"Exam findings:\r\n#3 MO\r\n#19 O"});
}

TEST_F(NoteRecords, AppendWritesNothingWhenTheStoredNoteCannotBeRead) {
  ShownDialogs shown;
  // a database error while reading the stored note
  StoreNote(kClinical, 801, March(1), "abc");
  driver.Expect(PressOk());
  {
    InjectedFailure failure(PE_KDB_StartSet, 8);
    EXPECT_EQ(NoteAppend(kClinical, Notes(), 801, March(1), "\r\nmore"), 0);
  }
  EXPECT_EQ(StoredTexts(kClinical, 801, March(1)), std::vector<std::string>{"abc"});
  ASSERT_EQ(shown.lines().size(), 1u);
  EXPECT_EQ(shown.lines()[0].rfind("dberror 44 8 ", 0), 0u) << shown.lines()[0];
  // the note locked by another user, and the user gives up
  StoreNote(kClinical, 802, March(1), "abc");
  SetRetry("1", "0");
  ASSERT_TRUE(store->Lock(kNoteIndex, NoteKeyBytes(kClinical, 802, March(1))));
  ASSERT_EQ(DbSetLockMode(KDB_LOCK_PLAIN), 0);
  driver.Expect(AnswerLocked(false));
  EXPECT_EQ(NoteAppend(kClinical, Notes(), 802, March(1), "\r\nmore"), 0);
  DbSetLockMode(KDB_LOCK_END);
  store->Unlock();
  EXPECT_EQ(StoredTexts(kClinical, 802, March(1)), std::vector<std::string>{"abc"});
  EXPECT_EQ(shown.lines().back(), "locked 44");
  // a patient of 0 is refused, not taken for a missing note
  EXPECT_EQ(NoteAppend(kClinical, Notes(), 0, March(1), "text"), 0);
  EXPECT_TRUE(StoredTexts(kClinical, 0, March(1)).empty());
  EXPECT_TRUE(NoteFileClosed());
}

TEST_F(NoteRecords, CopyNoteAndCopyAll) {
  const long p = 900;
  StoreNote(kClinical, p, March(5), "two");
  StoreNote(kClinical, p, March(1), "one");
  StoreNote(kClinical, p, March(9), "three");
  StoreNote(kExamText, p, March(3), "an exam note");
  StoreNote(kClinical, p + 1, March(2), "another patient");
  StoreNote(kClinical, p + 2, March(1), LongText(40));
  StoreNote(kClinical, p + 2, March(2), "x");
  TextWindow owner;
  const struct {
    long patient, date;
    std::string clipboard;
  } cases[] = {
      {p, 0, "one\n\rtwo\n\rthree"},
      {p, March(5), "two"},
      {p + 2, 0, LongText(40) + "\n\rx"},
      {p + 2, March(1), LongText(40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.patient << " " << c.date);
    PutClipboardText("sentinel");
    EXPECT_EQ(NoteCopyToClipboard(Notes(), c.patient, c.date, owner.hwnd()), 1);
    EXPECT_EQ(ClipboardText(), c.clipboard);
    EXPECT_TRUE(NoteFileClosed());
  }
  for (long date : {0L, March(2)}) {
    PutClipboardText("sentinel");
    EXPECT_EQ(NoteCopyToClipboard(Notes(), p + 3, date, owner.hwnd()), 0);
    EXPECT_EQ(ClipboardText(), "sentinel");
  }
}

/* Another user holds a note; this session locks what it reads. The record-locked prompt is
** answered with try again (after the other user let go) or not. */
class LockedNotes : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    SetRetry("1", "0");
  }
  void Hold(long patient, long date) {
    ASSERT_TRUE(store->Lock(kNoteIndex, NoteKeyBytes(kClinical, patient, date)));
    ASSERT_EQ(DbSetLockMode(KDB_LOCK_PLAIN), 0);
  }
  void Release() {
    DbSetLockMode(KDB_LOCK_END);
    store->Unlock();
  }
  void Answer(bool tryAgain) {
    driver.Expect([this, tryAgain](HWND dlg) {
      if (tryAgain) store->Unlock();
      AnswerLocked(tryAgain)(dlg);
    });
  }
};

TEST_F(LockedNotes, LoadReadDeleteAndStepAskWhetherToTryAgain) {
  long patient = 1000;
  for (bool tryAgain : {true, false}) {
    SCOPED_TRACE(tryAgain ? "try again" : "give up");
    ShownDialogs shown;
    ++patient;
    StoreNote(kClinical, patient, March(1), "held note");
    StoreNote(kClinical, patient, March(5), "next note");

    Hold(patient, March(1));
    Answer(tryAgain);
    TextWindow editor;
    editor.SetText("unchanged");
    EXPECT_EQ(NoteLoad(kClinical, Notes(), patient, March(1), editor.hwnd()), tryAgain ? 1 : 0);
    EXPECT_EQ(editor.Text(), tryAgain ? "held note" : "unchanged");
    Release();

    Hold(patient, March(1));
    Answer(tryAgain);
    HGLOBAL block = nullptr;
    EXPECT_EQ(NoteReadText(kClinical, Notes(), patient, March(1), &block), tryAgain ? 1 : 0);
    if (block) GlobalFree(block);
    Release();

    Hold(patient, March(5));  // the step from the 1st reads the held note of the 5th
    Answer(tryAgain);
    long p = patient, date = March(1);
    uint8_t record[36] = {};
    EXPECT_EQ(NoteFindAdjacent(kClinical, &p, &date, NOTE_NEXT, record, 1) != 0, tryAgain);
    EXPECT_EQ(date, tryAgain ? March(5) : March(1));
    Release();

    Hold(patient, March(1));
    Answer(tryAgain);
    EXPECT_EQ(NoteDelete(kClinical, patient, March(1), Notes(), kNoteFile), tryAgain ? 1 : 0);
    Release();
    EXPECT_EQ(StoredTexts(kClinical, patient, March(1)).size(), tryAgain ? 0u : 1u);
    EXPECT_EQ(shown.lines(), std::vector<std::string>(4, "locked 44"));
    EXPECT_TRUE(NoteFileClosed());
  }
}

TEST_F(LockedNotes, ALockedFirstSearchOfAStepIsADatabaseError) {
  ShownDialogs shown;
  StoreNote(kClinical, 1100, March(5), "held note");
  Hold(1100, March(5));
  driver.Expect(PressOk());
  long patient = 1100, date = March(5);
  uint8_t record[36] = {};
  EXPECT_EQ(NoteFindAdjacent(kClinical, &patient, &date, NOTE_NEXT, record, 1), 0);
  Release();
  ASSERT_EQ(shown.lines().size(), 1u);
  EXPECT_EQ(shown.lines()[0].rfind("dberror 44 42 ", 0), 0u) << shown.lines()[0];
}

TEST_F(LockedNotes, NoteStoreAsksFromTheSeventhConflict) {
  for (bool tryAgain : {false, true}) {
    SCOPED_TRACE(tryAgain ? "try again" : "give up");
    const long patient = tryAgain ? 1201 : 1202;
    StoreNote(kClinical, patient, March(1), "old");
    Hold(patient, March(1));
    CallLog log;
    driver.Expect([&](HWND dlg) {
      EXPECT_EQ(log.startSets(), 7) << "six conflicts retried at once, the seventh asks";
      if (tryAgain) store->Unlock();
      AnswerLocked(tryAgain)(dlg);
    });
    HGLOBAL block = TextBlock("new");
    const short stored = NoteStore(0, Notes(), kClinical, patient, March(1), block);
    Release();
    EXPECT_EQ(stored, tryAgain ? 1 : 0);
    EXPECT_EQ(log.startSets(), tryAgain ? 8 : 7);
    EXPECT_EQ(StoredTexts(kClinical, patient, March(1)),
              std::vector<std::string>{tryAgain ? "new" : "old"});
    if (!tryAgain) {
      EXPECT_EQ(BlockText(block), "new") << "the block is still the caller's";
      GlobalFree(block);
    }
    EXPECT_TRUE(NoteFileClosed());
  }
}

/* One failing write, delete or read per case: the message the operation shows, its result, and
** the store unchanged. */
TEST_F(LockedNotes, FailuresAreShownAndChangeNothing) {
  enum Op { kSaveRewrite, kSaveAdd, kSaveEmpty, kStoreRewrite, kStoreAdd, kDelete, kLoad };
  const struct {
    const char* what;
    Op op;
    PlatformEntry entry;  // the failing entry, or PE_COUNT for a record held by the other session
    short error;
    const char* shown;  // the start of the one line shown
  } cases[] = {
      {"NoteSave, rewrite fails", kSaveRewrite, PE_KDB_WriteRec, 8, "message 3165 8 "},
      {"NoteSave, add fails with 2", kSaveAdd, PE_KDB_AddRec, 2, "message 3283 2 "},
      {"NoteSave, add fails", kSaveAdd, PE_KDB_AddRec, 8, "message 3165 8 "},
      {"NoteSave, the lookup meets a held note", kSaveRewrite, PE_COUNT, 42, "message 3026 42 "},
      {"NoteSave, empty text and the delete fails", kSaveEmpty, PE_KDB_DeleteCurRec, 8,
       "message 3165 8 "},
      {"NoteStore, the rewrite of a held note", kStoreRewrite, PE_COUNT, 42, "message 3165 42 "},
      {"NoteStore, add fails with 2", kStoreAdd, PE_KDB_AddRec, 2, "message 3165 2 "},
      {"NoteStore, the lookup fails", kStoreRewrite, PE_KDB_StartSet, 8, "message 3026 8 "},
      {"NoteDelete, the delete of a held note", kDelete, PE_COUNT, 42, "message 3142 42 0 0"},
      {"NoteDelete, the lookup fails", kDelete, PE_KDB_FindRec, 8, "message 3026 8 0 0"},
      {"NoteLoad, the whole read fails", kLoad, PE_KDB_ReadEntireVarRec, 8, "dberror 44 8 "},
  };
  long patient = 1300;
  const std::string old = "the stored text, longer than the fixed part";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++patient;
    const bool stored = c.op != kSaveAdd && c.op != kStoreAdd;
    if (stored) StoreNote(kClinical, patient, March(1), old);
    ShownDialogs shown;
    driver.Expect(PressOk());
    std::unique_ptr<InjectedFailure> failure;
    if (c.entry != PE_COUNT) {
      failure = std::make_unique<InjectedFailure>(c.entry, c.error);
    } else {
      // held by the other session; only NoteSave's update bracket locks what it reads
      ASSERT_TRUE(store->Lock(kNoteIndex, NoteKeyBytes(kClinical, patient, March(1))));
    }
    TextWindow editor;
    editor.SetText(c.op == kSaveEmpty ? "" : "new text");
    short result = -9;
    HGLOBAL block = TextBlock("new text");
    switch (c.op) {
      case kSaveRewrite:
      case kSaveAdd:
      case kSaveEmpty:
        result = NoteSave(0, Notes(), kClinical, patient, March(1), editor.hwnd());
        break;
      case kStoreRewrite:
      case kStoreAdd:
        result = NoteStore(0, Notes(), kClinical, patient, March(1), block);
        break;
      case kDelete:
        result = NoteDelete(kClinical, patient, March(1), Notes(), kNoteFile);
        break;
      case kLoad:
        editor.SetText("unchanged");
        result = NoteLoad(kClinical, Notes(), patient, March(1), editor.hwnd());
        EXPECT_EQ(editor.Text(), "unchanged");
        break;
    }
    failure.reset();
    store->Unlock();
    EXPECT_EQ(result, 0);
    if (result == 0) GlobalFree(block);
    ASSERT_EQ(shown.lines().size(), 1u);
    EXPECT_EQ(shown.lines()[0].rfind(c.shown, 0), 0u) << shown.lines()[0];
    EXPECT_EQ(StoredTexts(kClinical, patient, March(1)),
              stored ? std::vector<std::string>{old} : std::vector<std::string>{});
    EXPECT_TRUE(NoteFileClosed());
  }
}

}  // namespace
