/*
** test_note_editor.cpp - the clinical-note editor driven as a user would, against the real
** libraries and a real database: what it shows for new, stored, closed-month and signed notes,
** the rights and lock rules around it, the 4000-character limit, Clear and its undo, Previous,
** Next and the calendar, the copies, what a failed write or load leaves, and that a read-only
** note is never changed through the editor's own paths.
*/
#include <gtest/gtest.h>

#include <commctrl.h>
#include <richedit.h>

#include "date_picker.h"
#include "editor_test.h"
#include "lock_state.h"
#include "note_context_menu.h"
#include "note_editor.h"
#include "note_editor_rules.h"
#include "note_records.h"
#include "notes_ids.h"

namespace {

// Must not be zero: the editor returns the patient number when it ends through OK or Close, and 0
// when it was refused or left with Cancel or Escape. Tests that need a second patient use kPatient
// + 1.
constexpr long kPatient = 1001;

using Editor = EditorTest;

/* What the controls say about the state the note is shown in. */
struct Shown {
  std::string okCaption;
  // ShownState, kEditable and kReadOnly fill these by position, and all seven have the same type,
  // so a new or moved flag must be changed in all three places; the compiler would accept a
  // swapped pair.
  bool cancelShown, appendEnabled, clearEnabled, templatesEnabled, datelineEnabled, readOnly;
};

// Reads the window's own controls, not the editor's state, so a state that was set but never
// carried to the screen shows up as a difference.
Shown ShownState(HWND dlg) {
  return {ModalDriver::Text(dlg, IDOK),          Visible(dlg, IDCANCEL),
          Enabled(dlg, IDC_NOTE_APPEND),         Enabled(dlg, IDC_NOTE_CLEAR),
          Enabled(dlg, IDC_NOTE_TEMPLATES),      Enabled(dlg, IDC_NOTE_DATELINE),
          TextReadOnly(dlg)};
}

// Append is the one command that is off here: an editable note is changed by typing, while a
// read-only one can only be added to. The two constants are therefore opposite in every flag.
const Shown kEditable = {"&OK", true, false, true, true, true, false};
const Shown kReadOnly = {"Close", false, true, false, false, false, true};

// Uses EXPECT throughout, so one run reports all controls that differ instead of stopping at the
// first.
void ExpectShown(HWND dlg, const Shown& want) {
  const Shown got = ShownState(dlg);
  EXPECT_EQ(got.okCaption, want.okCaption);
  EXPECT_EQ(got.cancelShown, want.cancelShown) << "Cancel shown";
  EXPECT_EQ(got.appendEnabled, want.appendEnabled) << "Append enabled";
  EXPECT_EQ(got.clearEnabled, want.clearEnabled) << "Clear enabled";
  EXPECT_EQ(got.templatesEnabled, want.templatesEnabled) << "Templates enabled";
  EXPECT_EQ(got.datelineEnabled, want.datelineEnabled) << "Insert Dateline enabled";
  EXPECT_EQ(got.readOnly, want.readOnly) << "note text read-only";
}

/* ---- opening ---- */

TEST_F(Editor, ANewNoteOpensEmptyAndEditableAndOkStoresNothing) {
  const long date = Day(2024, 4, 2);
  // The handler is queued before Open because Open runs a modal loop and returns only when the
  // dialog has closed. The checks on the open window belong inside the handler, those on the
  // result and the store after Open.
  driver.Expect([&](HWND dlg) {
    EXPECT_EQ(ModalDriver::Title(dlg), "Clinical Notes");
    EXPECT_EQ(NoteShown(dlg), "");
    EXPECT_EQ(ModalDriver::Text(dlg, IDC_NOTE_DATE), "04/02/2024");
    ExpectShown(dlg, kEditable);
    EXPECT_TRUE(EditorOf(dlg).isNew);
    EXPECT_TRUE(Visible(dlg, IDC_NOTE_SIGNATURE)) << "the signature button is shown";
    // OK on an empty new note still returns the patient number, so the result does not tell
    // whether a record was stored; the empty store below does.
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
  });
  EXPECT_EQ(Open(kPatient, date), kPatient);
  EXPECT_TRUE(StoredNotesOf(6, kPatient).empty());
}

/* A second editor opened while the first is open (a nested modal loop) has a state of its own:
** the session end writes each one's note to its own patient and date, and when the second closes
** the first still shows and writes its own note. */
TEST_F(Editor, TwoEditorsOpenAtOnceKeepTheirOwnNotes) {
  const long first = Day(2024, 4, 2), second = Day(2024, 4, 9);
  driver.Expect([&](HWND outer) {
    Type(outer, "outer note");
    // The inner handler is queued from within the outer one, since the nested Open is called
    // there. The outer handler stays on the stack until the inner editor has closed, which is why
    // it can go on checking its own window afterwards.
    driver.Expect([&](HWND inner) {
      EXPECT_NE(inner, outer);
      EXPECT_EQ(EditorOf(inner).patient, kPatient + 1);
      EXPECT_EQ(EditorOf(inner).date, second);
      EXPECT_EQ(EditorOf(outer).patient, kPatient);
      EXPECT_EQ(EditorOf(outer).date, first);
      Type(inner, "inner note");
      // Called while both editors are open and before either OK, so the records found next can
      // only have come from this call. Neither editor closes here.
      NoteEditorSessionEnding();  // both editors write their notes back
      EXPECT_EQ(Clinical(kPatient, first), std::vector<std::string>{"outer note"});
      EXPECT_EQ(Clinical(kPatient + 1, second), std::vector<std::string>{"inner note"});
      EXPECT_TRUE(ModalDriver::Press(inner, IDOK));
    });
    EXPECT_EQ(Open(kPatient + 1, second), kPatient + 1);
    EXPECT_EQ(NoteShown(outer), "outer note");
    EXPECT_EQ(EditorOf(outer).patient, kPatient);
    EXPECT_EQ(EditorOf(outer).date, first);
    EXPECT_EQ(ModalDriver::Text(outer, IDC_NOTE_DATE), "04/02/2024");
    // The outer note was already stored by the session end, so OK must now update that record. One
    // record with the longer text, and not two, proves it.
    TypeAtEnd(outer, ", more");
    EXPECT_TRUE(ModalDriver::Press(outer, IDOK));
  });
  EXPECT_EQ(Open(kPatient, first), kPatient);
  EXPECT_EQ(Clinical(kPatient, first), std::vector<std::string>{"outer note, more"});
  EXPECT_EQ(Clinical(kPatient + 1, second), std::vector<std::string>{"inner note"});
  EXPECT_EQ(NoteEditorOf(nullptr), nullptr);
}

// One way to open a note. The closing flag chooses the pass in which the case runs; the other
// fields say what to store beforehand and what the editor must then show.
struct OpeningCase {
  const char* what;
  bool closing;       /* a month-end closing of March 2024 is stored */
  int year, month, day;
  const char* stored; /* null: no note stored */
  bool marker;        /* the note's signature marker is stored */
  bool readOnly;
};

// A closing covers its own month and all before it, with the year compared before the month:
// November 2023 is closed by March 2024 although 11 is greater than 3. Without a stored closing
// even a note of 2001 stays editable. A signature marker makes a note read-only without a closing.
const OpeningCase kOpeningCases[] = {
    {"a note of the month after the closing", true, 2024, 4, 1, "April", false, false},
    {"a note of the closed month itself", true, 2024, 3, 31, "March", false, true},
    {"a note of an earlier year", true, 2023, 12, 15, "December", false, true},
    {"a later month of an earlier year is still closed", true, 2023, 11, 1, "Nov", false, true},
    {"no month-end run at all", false, 2001, 1, 1, "old", false, false},
    {"a signed note of an open month", false, 2024, 5, 2, "signed", true, true},
    {"a new note of a closed month", true, 2024, 2, 10, nullptr, false, true},
};

/* The colour of one pixel of the image the signature button shows. */
COLORREF ButtonPixel(HWND dlg, int x, int y) {
  // BM_GETIMAGE hands out the bitmap the button is still using, so it is borrowed here and must
  // not be deleted.
  HBITMAP image = reinterpret_cast<HBITMAP>(
      SendDlgItemMessageA(dlg, IDC_NOTE_SIGNATURE, BM_GETIMAGE, IMAGE_BITMAP, 0));
  if (!image) return CLR_INVALID;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, image);
  const COLORREF c = GetPixel(dc, x, y);
  // The bitmap has to leave the memory context before that is deleted, because a bitmap can be
  // selected into just one context at a time and the button still needs this one.
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

TEST_F(Editor, OpeningShowsANoteOfAClosedMonthOrASignedNoteReadOnly) {
  long patient = 2000;
  // The pass without a closing has to run first: once StoreClosing has been called, the closing
  // stays for the rest of the test and would turn the 2001 note read-only.
  for (bool withClosing : {false, true}) {
    if (withClosing) StoreClosing(2024, 3);
    for (const OpeningCase& c : kOpeningCases) {
      if (c.closing != withClosing) continue;
      SCOPED_TRACE(c.what);
      // A fresh patient for each case keeps notes and signature markers stored by earlier cases
      // out of the one being checked.
      ++patient;
      const long date = Day(c.year, c.month, c.day);
      if (c.stored) StoreNote(6, patient, date, c.stored);
      if (c.marker) StoreSignatureMarker(patient, date);
      driver.Expect([&](HWND dlg) {
        EXPECT_EQ(NoteShown(dlg), c.stored ? c.stored : "");
        ExpectShown(dlg, c.readOnly ? kReadOnly : kEditable);
        EXPECT_EQ(EditorOf(dlg).isSigned, c.marker);
        // The signed picture has a green check mark where the unsigned one is background.
        EXPECT_EQ(ButtonPixel(dlg, 19, 2) == RGB(0, 128, 0), c.marker);
        EXPECT_EQ(ModalDriver::Title(dlg), "Clinical Notes");
        EXPECT_TRUE(ModalDriver::Press(dlg, IDOK)) << "OK or Close ends the editor";
      });
      EXPECT_EQ(Open(patient, date), patient);
      // Also guards the store: closing must leave a stored note as it was, and a new note of a
      // closed month must not leave an empty record behind.
      EXPECT_EQ(Clinical(patient, date),
                c.stored ? std::vector<std::string>{c.stored} : std::vector<std::string>{});
    }
  }
}

/* ---- rights, arguments, locks ---- */

class EditorWithoutRight : public EditorTest {
 protected:
  // The fixture's answer to the rights question, turned to a refusal for the tests of this class.
  bool GrantsNoteRight() const override { return false; }
};

TEST_F(EditorWithoutRight, ARefusedRightShowsMessage3001AndNobodyLoggedInShowsNothing) {
  StoreNote(6, kPatient, Day(2024, 4, 2), "private");
  // The rights are checked while the editor is being made, so its turn comes first; the
  // utility library then offers a supervisor's login, which is cancelled: refused (0).
  driver.Expect([](HWND dlg) { EXPECT_FALSE(StillOpen(dlg)); });
  // The override dialog is the second window to appear, so its handler must be queued second.
  // Cancelling it leads on to message 3001.
  driver.Expect([](HWND dlg) {
    EXPECT_EQ(ModalDriver::Title(dlg), "Pellora Supervisor Override");
    EXPECT_TRUE(ModalDriver::Press(dlg, IDCANCEL));
  });
  ExpectMessage(3001, IDOK);
  EXPECT_EQ(Open(kPatient, Day(2024, 4, 2)), 0);
  // Nothing may be left in the queue: a leftover handler would mean that one of the expected
  // windows never came up, which the result 0 alone would not show.
  EXPECT_EQ(driver.Pending(), 0u);

  // No handler is queued for this Open, so a message or dialog would fail the test. The stored
  // note is checked afterwards because neither refusal may touch it.
  LogOut();  // ordinal 100 answers below 0: nothing is shown
  EXPECT_EQ(Open(kPatient, Day(2024, 4, 2)), 0);
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)), std::vector<std::string>{"private"});
}

TEST_F(Editor, NoEditorOpensForPatientZeroAnotherTypeOrMissingDialogs) {
  EXPECT_EQ(Open(0, Day(2024, 4, 2)), 0);
  // The last argument is the note type. The editor takes 6, as in the other calls here, and turns
  // 30 away without a message.
  EXPECT_EQ(EditClinicalNote(nullptr, GetModuleHandleA(nullptr), Notes(), kPatient, Day(2024, 4, 2), 30), 0);
  // A module without the editor's dialog: message 3040, and the lock state is as before.
  ExpectMessage(3040, IDOK);
  EXPECT_EQ(EditClinicalNote(nullptr, GetModuleHandleA("kernel32.dll"), Notes(), kPatient,
                             Day(2024, 4, 2), 6),
            0);
  // This failure comes from creating the dialog, so it also checks that a lock mode set for the
  // editor does not outlast an editor that never opened.
  EXPECT_EQ(DbReadLockState(), KDB_LOCK_END);
}

TEST_F(Editor, LocksWhatItReadsWhileOpenAndRestoresTheLockState) {
  struct {
    // Suspended locking is reached by way of plain locking, so that case needs two commands. The
    // assertion on the state before opening keeps a failed setup from being taken for an editor
    // fault.
    std::vector<short> commands; /* bring the session into the state before opening */
    short before;
  } cases[] = {{{KDB_LOCK_END}, KDB_LOCK_END},
               {{KDB_LOCK_PLAIN, KDB_LOCK_SUSPEND}, KDB_LOCK_SUSPEND},
               {{KDB_LOCK_PLAIN}, KDB_LOCK_PLAIN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    for (short command : c.commands) DbSetLockMode(command);
    ASSERT_EQ(DbReadLockState(), c.before);
    short during = -1;
    driver.Expect([&](HWND dlg) {
      // Read inside the handler because the editor's own lock mode exists only while the dialog is
      // open; after Open returns, the caller's mode is back.
      during = DbReadLockState();
      ModalDriver::Press(dlg, IDCANCEL);
    });
    Open(kPatient, Day(2024, 4, 2));
    EXPECT_EQ(during, KDB_LOCK_PLAIN);
    EXPECT_EQ(DbReadLockState(), c.before);
    // Ends locking again so that the next case starts from the same state, whatever mode this one
    // left.
    DbSetLockMode(KDB_LOCK_END);
  }
}

/* ---- the 4000-character limit ---- */

TEST_F(Editor, ExactlyFourThousandCharactersAreWrittenWithoutAQuestion) {
  // The largest length that passes without a question. No box is queued, so asking at 4000 instead
  // of above it would fail here.
  const std::string text = LongText(4000);
  driver.Expect([&](HWND dlg) {
    Type(dlg, text);
    ASSERT_EQ(NoteShown(dlg).size(), 4000u);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
  });
  EXPECT_EQ(Open(kPatient, Day(2024, 4, 2)), kPatient);
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)), std::vector<std::string>{text});
}

TEST_F(Editor, ALongerStoredNoteAsksAndOkKeepsItsFirstFourThousandCharacters) {
  const std::string text = LongText(4500);
  StoreNote(6, kPatient, Day(2024, 4, 2), text);
  driver.Expect([&](HWND dlg) {
    ShowNow(dlg);
    EXPECT_EQ(NoteShown(dlg), text) << "the stored note is shown whole";
    // A box opens inside Press and blocks it until answered, so its answer must be queued before
    // the button is pressed. Both boxes belong to the same question, matched by different parts of
    // its text.
    ExpectBox("Edit Note", "exceeds the maximum of 4000 characters", IDCANCEL);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
    EXPECT_TRUE(StillOpen(dlg)) << "Cancel goes back to the note";
    EXPECT_EQ(NoteShown(dlg), text);
    ExpectBox("Edit Note", "only save the first 4000 characters", IDOK);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
  });
  EXPECT_EQ(Open(kPatient, Day(2024, 4, 2)), kPatient);
  // Of the 4500 characters, those at 0 to 3999 are stored and the last 500 are dropped, after the
  // user agreed to it.
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)), std::vector<std::string>{text.substr(0, 4000)});
}

TEST_F(Editor, TypingPastTheLimitSaysSoAndAddsNothing) {
  driver.Expect([&](HWND dlg) {
    const HWND text = Item(dlg, IDC_NOTE_TEXT);
    Type(dlg, LongText(4000));
    ExpectBox("Edit Note", "Note exceeds maximum size", IDOK);
    // The text is full and nothing is selected, so one more character would make 4001. The message
    // must come from handling the key itself, with the text left as it was.
    SendMessageA(text, WM_CHAR, 'x', 1);
    EXPECT_EQ(NoteShown(dlg), LongText(4000));
    // The control's own notification (where the system sends it) says the same.
    ExpectBox("Edit Note", "Note exceeds maximum size", IDOK);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_NOTE_TEXT, EN_MAXTEXT), reinterpret_cast<LPARAM>(text));
    // Cancel drops the 4000 typed characters without asking, since no write has failed; the
    // question about discarding belongs to notes that could not be saved.
    ModalDriver::Press(dlg, IDCANCEL);
  });
  EXPECT_EQ(Open(kPatient, Day(2024, 4, 2)), 0);
  EXPECT_TRUE(Clinical(kPatient, Day(2024, 4, 2)).empty());
}

// A selection is replaced by the typed character, so 4000 with 3 selected gives 3998 and fits, as
// does 3999 plus one. Control characters such as backspace insert nothing and are let through, but
// a carriage return does insert. The value 0xE9 counts as text: characters are compared unsigned,
// not as negative numbers.
TEST(TypingLimit, OnlyCharactersThatInsertTextAtTheLimitPassIt) {
  const struct {
    long length, selection;
    unsigned character;
    bool passes;
  } cases[] = {
      {4000, 0, 'x', true},   {4000, 0, '\r', true},  {4000, 0, ' ', true},
      {3999, 0, 'x', false},  {4000, 3, 'x', false},  {4000, 0, '\b', false},
      {4000, 0, 0x16, false}, {4000, 0, 0x7F, false}, {4001, 0, 0xE9, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TypingPassesLimit(c.length, c.selection, c.character, 4000), c.passes)
        << c.length << " " << c.selection << " " << c.character;
}

TEST_F(Editor, AReadOnlyNoteLongerThanTheLimitIsNeitherAskedAboutNorCut) {
  StoreClosing(2024, 3);
  const std::string text = LongText(4500);
  const struct {
    const char* what;
    long date;
    bool marker;
  } cases[] = {{"closed month", Day(2024, 3, 2), false}, {"signed", Day(2024, 5, 2), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A read-only note is written back only while the written flag is clear. Clearing it forces
    // the path in which the whole note goes through the write, where a cut to 4000 would do harm.
    LeaveWrittenClear();  // so that Close writes the note back
    StoreNote(6, kPatient, c.date, text);
    if (c.marker) StoreSignatureMarker(kPatient, c.date);
    driver.Expect([&](HWND dlg) {
      ShowNow(dlg);
      EXPECT_TRUE(TextReadOnly(dlg));
      EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));  // any question would fail the driver
    });
    EXPECT_EQ(Open(kPatient, c.date), kPatient);
    // Without this check the test would also pass if Close had written nothing, as the stored text
    // is expected to be the same either way.
    EXPECT_TRUE(NoteEditorWritten()) << "Close wrote it back";
    EXPECT_EQ(Clinical(kPatient, c.date), std::vector<std::string>{text});
  }
}

// An editable note is written in both flag states, a read-only one only if nothing was written
// yet. OK cuts only an editable note above the limit: 4001 is cut, 4000 is not. Cancel undoes a
// Clear only if there was one, the note on show is editable and the user is not discarding.
TEST(EditorRules, TheWriteBackTheCutAtOkAndTheUndoOfClear) {
  const struct {
    bool readOnly, written, writes;
  } writeBack[] = {{false, false, true}, {false, true, true}, {true, false, true}, {true, true, false}};
  for (const auto& c : writeBack)
    EXPECT_EQ(WriteBackWrites(c.readOnly, c.written), c.writes) << c.readOnly << c.written;
  const struct {
    bool readOnly;
    long length;
    bool cuts;
  } cut[] = {{false, 4001, true}, {false, 4000, false}, {true, 4001, false}, {true, 9000, false}};
  for (const auto& c : cut)
    EXPECT_EQ(FinishCutsNote(c.readOnly, c.length, 4000), c.cuts) << c.readOnly << c.length;
  const struct {
    bool cleared, readOnly, discarding, undoes;
  } undo[] = {{true, false, false, true}, {false, false, false, false}, {true, true, false, false},
              {true, false, true, false}};
  for (const auto& c : undo)
    EXPECT_EQ(CancelUndoesClear(c.cleared, c.readOnly, c.discarding), c.undoes)
        << c.cleared << c.readOnly << c.discarding;
}

/* ---- Clear ---- */

TEST_F(Editor, ClearAsksWithoutASelectionAndCancelUndoesItOnScreenAndInTheStore) {
  StoreNote(6, kPatient, Day(2024, 4, 2), "a stored note");
  driver.Expect([&](HWND dlg) {
    ExpectMessage(6068, IDNO);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_CLEAR));
    EXPECT_EQ(NoteShown(dlg), "a stored note") << "No changes nothing";
    EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)).size(), 1u);

    ExpectMessage(6068, IDYES);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_CLEAR));
    EXPECT_EQ(NoteShown(dlg), "");
    // Clear deletes the record at once and does not wait for OK. Cancel must therefore add the
    // note back from the copy the editor kept, and not merely leave the store alone.
    EXPECT_TRUE(Clinical(kPatient, Day(2024, 4, 2)).empty()) << "the stored note is deleted";
    // Text typed after the Clear must not find its way into the restored note: Cancel brings back
    // what was stored, not what is on show.
    Type(dlg, "typed after the clear");
    ModalDriver::Press(dlg, IDCANCEL);
  });
  EXPECT_EQ(Open(kPatient, Day(2024, 4, 2)), 0);
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)), std::vector<std::string>{"a stored note"});
}

TEST_F(Editor, ClearOfASelectionAsksNothingAndTheRestIsWrittenBack) {
  StoreNote(6, kPatient, Day(2024, 4, 2), "keep this, drop that");
  driver.Expect([&](HWND dlg) {
    // The first 10 characters are "keep this,", so 10 to 20 selects " drop that" with its leading
    // space.
    SendDlgItemMessageA(dlg, IDC_NOTE_TEXT, EM_SETSEL, 10, 20);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_CLEAR));
    EXPECT_EQ(NoteShown(dlg), "keep this,");
    // Clearing a part deletes the whole stored record too. Until OK adds the remaining text, it
    // exists only in the dialog.
    EXPECT_TRUE(Clinical(kPatient, Day(2024, 4, 2)).empty());
    ModalDriver::Press(dlg, IDOK);
  });
  EXPECT_EQ(Open(kPatient, Day(2024, 4, 2)), kPatient);
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)), std::vector<std::string>{"keep this,"});
}

TEST_F(Editor, CancelDoesNotUndoAClearOverTheReadOnlyNoteOnShow) {
  // After Clear and Next the note copy is the signed note's, cut to 4000 characters, and the
  // close after the write-back has freed it: writing it back would cut or delete the signed note.
  const std::string signedText = LongText(4500);
  StoreNote(6, kPatient, Day(2024, 5, 1), "draft");
  StoreNote(6, kPatient, Day(2024, 5, 2), signedText);
  StoreSignatureMarker(kPatient, Day(2024, 5, 2));
  driver.Expect([&](HWND dlg) {
    ShowNow(dlg);
    ExpectMessage(6068, IDYES);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_CLEAR));
    // The move changes which note is on show while the Clear is still remembered. The signed note
    // is read-only, so the undo rule answers no for cleared and read-only.
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_NEXT));
    EXPECT_TRUE(TextReadOnly(dlg));
    // Posted, not sent, so that the key arrives through the dialog's message loop once this
    // handler has returned. Cancel is hidden on a read-only note, which leaves Escape as the way
    // to end with 0.
    PostMessageA(Item(dlg, IDC_NOTE_TEXT), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  EXPECT_EQ(Open(kPatient, Day(2024, 5, 1)), 0);
  EXPECT_EQ(Clinical(kPatient, Day(2024, 5, 2)), std::vector<std::string>{signedText});
  EXPECT_TRUE(Clinical(kPatient, Day(2024, 5, 1)).empty()) << "the cleared note stays cleared";
}

/* ---- Previous, Next, the calendar ---- */

TEST_F(Editor, PreviousAndNextAreEnabledOnlyTowardsANoteAndReEvaluatedAfterEachMove) {
  StoreNote(6, kPatient, Day(2024, 3, 1), "one");
  StoreNote(6, kPatient, Day(2024, 3, 5), "five");
  StoreNote(6, kPatient, Day(2024, 3, 9), "nine");
  // A later note of a different patient: if the search ran past the current patient, Next would
  // still be enabled on the 9th.
  StoreNote(6, kPatient + 1, Day(2024, 3, 20), "another patient's");
  driver.Expect([&](HWND dlg) {
    EXPECT_TRUE(Enabled(dlg, IDC_NOTE_PREVIOUS));
    EXPECT_TRUE(Enabled(dlg, IDC_NOTE_NEXT));
    // The editor was opened on the 3rd, which has no record. Next stores this text first, so the
    // way back from the 9th goes over the 5th and then the 3rd.
    Type(dlg, "three ");
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_NEXT));
    EXPECT_EQ(NoteShown(dlg), "five");
    EXPECT_EQ(ModalDriver::Text(dlg, IDC_NOTE_DATE), "03/05/2024");
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_NEXT));
    EXPECT_EQ(NoteShown(dlg), "nine");
    EXPECT_TRUE(Enabled(dlg, IDC_NOTE_PREVIOUS));
    EXPECT_FALSE(Enabled(dlg, IDC_NOTE_NEXT)) << "no later note of this patient";
    // A move that finds nothing says so and shows the current note again.
    ExpectMessage(9035, IDOK);
    // Next is disabled here, so the command is sent directly. The move has to cope with finding
    // nothing by itself and must not rely on the greyed button.
    Command(dlg, IDC_NOTE_NEXT);
    EXPECT_EQ(NoteShown(dlg), "nine");
    EXPECT_EQ(EditorOf(dlg).date, Day(2024, 3, 9));
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_PREVIOUS));
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_PREVIOUS));
    EXPECT_EQ(NoteShown(dlg), "three ");
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_PREVIOUS));
    EXPECT_EQ(NoteShown(dlg), "one");
    EXPECT_FALSE(Enabled(dlg, IDC_NOTE_PREVIOUS));
    EXPECT_TRUE(Enabled(dlg, IDC_NOTE_NEXT));
    ModalDriver::Press(dlg, IDCANCEL);
  });
  Open(kPatient, Day(2024, 3, 3));
  EXPECT_EQ(Clinical(kPatient, Day(2024, 3, 3)), std::vector<std::string>{"three "})
      << "the new note was written before the move";
}

TEST_F(Editor, ADateFromTheCalendarWritesTheNoteAndShowsThatDatesNote) {
  StoreNote(6, kPatient, Day(2024, 3, 9), "nine");
  driver.Expect([&](HWND dlg) {
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_CALENDAR));
    EXPECT_NE(DatePickerCurrent().window, nullptr);
    EXPECT_EQ(DatePickerCurrent().initialDate, Day(2024, 3, 5)) << "opens on the date shown";
    // The picker is closed without a choice, and the choice is then imitated by the message it
    // would send: the command IDM_PICKER_RESULT with the date as its second parameter. Two dates
    // can so be tried without driving the calendar.
    DestroyWindow(DatePickerCurrent().window);
    Type(dlg, "five");
    SendMessageA(dlg, WM_COMMAND, IDM_PICKER_RESULT, Day(2024, 3, 9));
    EXPECT_EQ(NoteShown(dlg), "nine");
    EXPECT_EQ(ModalDriver::Text(dlg, IDC_NOTE_DATE), "03/09/2024");
    EXPECT_FALSE(EditorOf(dlg).isNew);
    // The earlier note is the one of the 5th, which was stored by this very move; buttons
    // evaluated before the write would miss it.
    EXPECT_TRUE(Enabled(dlg, IDC_NOTE_PREVIOUS)) << "re-evaluated for the new date";
    EXPECT_FALSE(Enabled(dlg, IDC_NOTE_NEXT));
    SendMessageA(dlg, WM_COMMAND, IDM_PICKER_RESULT, Day(2024, 3, 12));
    // No record exists for the 12th, so the editor must drop the text of the 9th and count the
    // note as new. Otherwise OK would store a copy under the wrong date.
    EXPECT_EQ(NoteShown(dlg), "");
    EXPECT_TRUE(EditorOf(dlg).isNew);
    ModalDriver::Press(dlg, IDOK);
  });
  EXPECT_EQ(Open(kPatient, Day(2024, 3, 5)), kPatient);
  EXPECT_EQ(Clinical(kPatient, Day(2024, 3, 5)), std::vector<std::string>{"five"});
  EXPECT_TRUE(Clinical(kPatient, Day(2024, 3, 12)).empty());
}

TEST_F(Editor, ANoteThatCannotBeLoadedIsNeverOverwrittenByWhatTheEditorShowsInstead) {
  StoreNote(6, kPatient, Day(2024, 3, 5), "five");
  StoreNote(6, kPatient, Day(2024, 3, 9), "nine, being edited elsewhere");
  ASSERT_TRUE(store->Lock(kNoteIndex, NoteKeyBytes(6, kPatient, Day(2024, 3, 9))));
  driver.Expect([&](HWND dlg) {
    // The question about the locked record comes up while the next SendMessage is running, so its
    // answer has to be waiting already.
    driver.Expect(AnswerLocked(false));
    SendMessageA(dlg, WM_COMMAND, IDM_PICKER_RESULT, Day(2024, 3, 9));
    // Released before OK on purpose: with the lock gone, a mistaken write to the 9th would succeed
    // and be seen in the last check, instead of being stopped by the lock.
    store->Unlock();
    EXPECT_EQ(NoteShown(dlg), "five") << "back to the note that was on show";
    EXPECT_EQ(ModalDriver::Text(dlg, IDC_NOTE_DATE), "03/05/2024");
    ModalDriver::Press(dlg, IDOK);
  });
  EXPECT_EQ(Open(kPatient, Day(2024, 3, 5)), kPatient);
  EXPECT_EQ(Clinical(kPatient, Day(2024, 3, 9)),
            std::vector<std::string>{"nine, being edited elsewhere"});
}

/* ---- copies, the date line ---- */

TEST_F(Editor, CopyAllRightAfterTypingWritesTheNoteFirst) {
  StoreNote(6, kPatient, Day(2024, 3, 1), "one");
  StoreNote(6, kPatient, Day(2024, 3, 9), "nine");
  driver.Expect([&](HWND dlg) {
    Type(dlg, "five");
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_COPY_ALL));
    // The notes come in date order, joined by a line feed followed by a carriage return, in that
    // order. The middle one was just typed, so it can appear only if it was stored before the
    // notes were gathered.
    EXPECT_EQ(ClipboardText(), "one\n\rfive\n\rnine");
    ModalDriver::Press(dlg, IDCANCEL);
  });
  Open(kPatient, Day(2024, 3, 5));
  EXPECT_EQ(Clinical(kPatient, Day(2024, 3, 5)), std::vector<std::string>{"five"})
      << "what was written stays after Cancel";
}

TEST_F(Editor, CopyNoteOfAnEmptyNewNoteWritesAndCopiesNothing) {
  PutClipboardText("untouched");
  driver.Expect([&](HWND dlg) {
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_COPY));
    EXPECT_EQ(ClipboardText(), "untouched");
    Type(dlg, "now some text");
    // Copying writes the note first, so the note stops being new at this point. OK afterwards must
    // update the record; adding again would leave two for the same day.
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_COPY));
    EXPECT_EQ(ClipboardText(), "now some text");
    ModalDriver::Press(dlg, IDOK);
  });
  EXPECT_EQ(Open(kPatient, Day(2024, 4, 2)), kPatient);
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)), std::vector<std::string>{"now some text"})
      << "written once, not added a second time";
}

TEST_F(Editor, InsertDatelineReplacesTheSelectionWithTodaysDateLine) {
  driver.Expect([&](HWND dlg) {
    Type(dlg, "Seen today. XX Next visit.");
    // "Seen today. " takes 12 characters, so 12 to 14 covers just "XX". The spaces around the
    // inserted line come from the typed text; the line itself brings neither spaces nor line
    // breaks at its ends.
    SendDlgItemMessageA(dlg, IDC_NOTE_TEXT, EM_SETSEL, 12, 14);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_DATELINE));
    EXPECT_EQ(NoteShown(dlg), "Seen today. --------------- " + TodayText() +
                                  " --------------- Next visit.");
    ModalDriver::Press(dlg, IDCANCEL);
  });
  Open(kPatient, Day(2024, 4, 2));
}

/* ---- failures ---- */

TEST_F(Editor, TypingSurvivesAFailedWriteAndCancelAsksBeforeDiscardingIt) {
  StoreNote(6, kPatient, Day(2024, 4, 2), "before");
  driver.Expect([&](HWND dlg) {
    ShowNow(dlg);
    // Puts the caret after the six letters of "before", so that the typed text continues the
    // stored note.
    SendDlgItemMessageA(dlg, IDC_NOTE_TEXT, EM_SETSEL, 6, 6);
    Type(dlg, " and after");
    {
      // The failure lasts as long as this object, hence the inner block: the write by Copy fails,
      // while the one by OK further down goes through.
      InjectedFailure failing(PE_KDB_WriteRec, 8);
      ExpectMessage(3165, IDOK);
      EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_COPY));
    }
    EXPECT_EQ(NoteShown(dlg), "before and after") << "the dialog and the note stay as they are";
    // The failed write is what makes Cancel ask. No must leave the dialog and the unsaved text in
    // place, so that the user can still try OK.
    ExpectBox("Clinical Notes", "could not be saved", IDNO);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDCANCEL));
    EXPECT_TRUE(StillOpen(dlg)) << "No keeps the note open";
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK)) << "and OK writes it now";
  });
  EXPECT_EQ(Open(kPatient, Day(2024, 4, 2)), kPatient);
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)), std::vector<std::string>{"before and after"});
}

TEST_F(Editor, AfterAFailedWriteCancelMayStillDiscard) {
  StoreNote(6, kPatient, Day(2024, 4, 2), "before");
  driver.Expect([&](HWND dlg) {
    Type(dlg, "replaced ");
    // Here the failure lasts until the handler ends, so discarding has to work while writes are
    // still failing; otherwise the user could not leave the editor.
    InjectedFailure failing(PE_KDB_WriteRec, 8);
    ExpectMessage(3165, IDOK);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
    ExpectBox("Clinical Notes", "discard", IDYES);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDCANCEL));
  });
  EXPECT_EQ(Open(kPatient, Day(2024, 4, 2)), 0);
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)), std::vector<std::string>{"before"});
}

TEST_F(Editor, AFailedRestoreAfterClearKeepsTheTextOnShow) {
  StoreNote(6, kPatient, Day(2024, 4, 2), "only copy");
  driver.Expect([&](HWND dlg) {
    ShowNow(dlg);
    ExpectMessage(6068, IDYES);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_CLEAR));
    {
      // Clear has deleted the record, so putting it back is an add and not a rewrite. That is why
      // this test makes the add fail where the others fail the write.
      InjectedFailure failing(PE_KDB_AddRec, 8);
      ExpectMessage(3165, IDOK);
      EXPECT_TRUE(ModalDriver::Press(dlg, IDCANCEL));
    }
    EXPECT_TRUE(StillOpen(dlg)) << "the note is not in the store: the editor stays open";
    EXPECT_EQ(NoteShown(dlg), "only copy");
    // After the failed restore the dialog holds the only copy. OK must add it as a record, since
    // there is none left to update.
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
  });
  EXPECT_EQ(Open(kPatient, Day(2024, 4, 2)), kPatient);
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)), std::vector<std::string>{"only copy"});
}

/* ---- read-only notes ---- */

TEST_F(Editor, EscapeOnASignedNoteClosesAfterTheWriteBackWithResultZero) {
  StoreNote(6, kPatient, Day(2024, 5, 2), "signed text");
  StoreSignatureMarker(kPatient, Day(2024, 5, 2));
  driver.Expect([&](HWND dlg) {
    EXPECT_TRUE(TextReadOnly(dlg));
    PostMessageA(Item(dlg, IDC_NOTE_TEXT), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  // Escape and Close both leave the signed text as it was, but they differ for the caller: Escape
  // gives 0, Close the patient number.
  EXPECT_EQ(Open(kPatient, Day(2024, 5, 2)), 0);
  EXPECT_EQ(Clinical(kPatient, Day(2024, 5, 2)), std::vector<std::string>{"signed text"});
}

TEST_F(Editor, AReadOnlyNoteChangesThroughNoneOfTheEditorsOwnPaths) {
  StoreClosing(2024, 3);
  struct {
    const char* what;
    long date;
    bool marker;
  } cases[] = {{"signed", Day(2024, 5, 2), true}, {"closed month", Day(2024, 3, 2), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LeaveWrittenSet();  // as any write of the host's run leaves it
    StoreNote(6, kPatient, c.date, "as signed");
    if (c.marker) StoreSignatureMarker(kPatient, c.date);
    driver.Expect([&](HWND dlg) {
      const HWND text = Item(dlg, IDC_NOTE_TEXT);
      EXPECT_TRUE(TextReadOnly(dlg));
      // These buttons are disabled on a read-only note, so the commands are sent straight to the
      // dialog to show that each handler refuses by itself.
      for (int id : {IDC_NOTE_CLEAR, IDC_NOTE_TEMPLATES, IDC_NOTE_DATELINE}) Command(dlg, id);
      SendMessageA(text, WM_CHAR, 'x', 1);
      EXPECT_EQ(NoteShown(dlg), "as signed");
      for (int command : {IDM_NOTE_DELETE, IDM_NOTE_CUT, IDM_NOTE_PASTE, IDM_NOTE_UNDO}) {
        // Selects the whole text again before each command, so that a delete, cut or paste that
        // got through would visibly remove or replace all of it.
        SendMessageA(text, EM_SETSEL, 0, -1);
        RunNoteContextCommand(text, command, true);
        EXPECT_EQ(NoteShown(dlg), "as signed") << "context command " << command;
      }
      PressCtrl(dlg, 'Z');
      EXPECT_EQ(NoteShown(dlg), "as signed");
      EXPECT_TRUE(NoteEditorWritten());
      // Meanwhile another workstation appends to the stored note.
      EXPECT_EQ(NoteAppend(6, Notes(), kPatient, c.date, "\r\nappended elsewhere"), 1);
      EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
    });
    EXPECT_EQ(Open(kPatient, c.date), kPatient);
    EXPECT_EQ(Clinical(kPatient, c.date),
              std::vector<std::string>{"as signed\r\nappended elsewhere"})
        << "Close writes nothing over a read-only note once the editor has written";
  }
}

/* ---- the template ---- */

INT_PTR CALLBACK BareDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(EditorTemplate, TabOrderHiddenSignatureButtonAndTheSunkenDateFrame) {
  // The library registers the rich edit window class the template uses. Creating the dialog would
  // fail without it.
  ASSERT_TRUE(LoadLibraryA("Riched32.dll"));
  // The template alone, without the editor's initialisation, which shows the signature button.
  const HWND dlg = CreateDialogParamA(GetModuleHandleA(nullptr), "LB_DLG_CLINNOTEEDIT", nullptr,
                                      BareDialog, 0);
  ASSERT_TRUE(dlg);
  std::vector<int> order;
  // Walks on from the calendar button as the Tab key would. GetNextDlgTabItem passes over hidden
  // and disabled controls, so the hidden signature button cannot turn up in the list.
  HWND at = Item(dlg, IDC_NOTE_CALENDAR);
  for (int i = 0; i < 4 && at; ++i, at = GetNextDlgTabItem(dlg, at, FALSE))
    order.push_back(GetDlgCtrlID(at));
  EXPECT_EQ(order, (std::vector<int>{IDC_NOTE_CALENDAR, IDC_NOTE_TEXT, IDC_NOTE_APPEND,
                                     IDC_NOTE_DATELINE}));
  EXPECT_FALSE(Visible(dlg, IDC_NOTE_SIGNATURE));
  const HWND frame = Item(dlg, IDC_NOTE_DATE_FRAME);
  // The type bits are zero for a plain left-aligned static, so the masked style equals SS_SUNKEN
  // only if the control is of that type and has the sunken edge.
  EXPECT_EQ(GetWindowLongA(frame, GWL_STYLE) & (SS_TYPEMASK | SS_SUNKEN), SS_SUNKEN)
      << "a plain static with a sunken edge, no frame of its own inside it";
  RECT frameAt, dateAt;
  GetWindowRect(frame, &frameAt);
  GetWindowRect(Item(dlg, IDC_NOTE_DATE), &dateAt);
  // Both rectangles are in screen coordinates, so they can be compared without conversion.
  EXPECT_TRUE(frameAt.left < dateAt.left && dateAt.right < frameAt.right) << "the date in its frame";
  DestroyWindow(dlg);
}

/* ---- the context menu and the tooltip ---- */

TEST(NoteMenu, GreysWhatCannotActAndOnAReadOnlyNoteWhatWouldChangeIt) {
  const struct {
    bool canUndo, canPaste, hasText, hasSelection, readOnly;
    NoteMenuGreying greyed;
  } cases[] = {
      {true, true, true, true, false, {false, false, false, false, false, false}},
      {false, false, false, false, false, {true, true, true, true, true, true}},
      {true, true, true, false, false, {false, true, true, false, true, false}},
      {true, true, true, true, true, {true, true, false, true, true, false}},
      {false, true, true, true, false, {true, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    const NoteMenuGreying g =
        NoteMenuGreyed(c.canUndo, c.canPaste, c.hasText, c.hasSelection, c.readOnly);
    EXPECT_EQ(g.undo, c.greyed.undo);
    EXPECT_EQ(g.cut, c.greyed.cut);
    EXPECT_EQ(g.copy, c.greyed.copy);
    EXPECT_EQ(g.paste, c.greyed.paste);
    EXPECT_EQ(g.remove, c.greyed.remove);
    EXPECT_EQ(g.selectAll, c.greyed.selectAll);
  }
}

// GetMenuState answers -1 for an item that is not in the menu, and that has the grey bit set as
// well. A true result therefore says something only about an item known to exist.
bool Greyed(HMENU menu, int id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

TEST_F(Editor, TheContextMenuOfTheNoteTextAndTheSignatureTooltip) {
  StoreNote(6, kPatient, Day(2024, 4, 2), "a note");
  PutClipboardText("clip");
  driver.Expect([&](HWND dlg) {
    const HWND text = Item(dlg, IDC_NOTE_TEXT);
    // Selects the first two characters, "a ", which enables Cut and decides what it will move.
    SendMessageA(text, EM_SETSEL, 0, 2);
    HMENU menu = BuildNoteContextMenu(text, false);
    ASSERT_NE(menu, nullptr);
    // The count includes separators, so it is higher than the number of commands.
    EXPECT_EQ(GetMenuItemCount(menu), 8);
    char label[32] = {};
    GetMenuStringA(menu, IDM_NOTE_SELECT_ALL, label, sizeof(label), MF_BYCOMMAND);
    EXPECT_STREQ(label, "Select All");
    EXPECT_TRUE(Greyed(menu, IDM_NOTE_UNDO)) << "nothing typed yet";
    EXPECT_FALSE(Greyed(menu, IDM_NOTE_CUT));
    EXPECT_FALSE(Greyed(menu, IDM_NOTE_PASTE));
    DestroyMenu(menu);
    RunNoteContextCommand(text, IDM_NOTE_CUT, false);
    EXPECT_EQ(NoteShown(dlg), "note");
    RunNoteContextCommand(text, IDM_NOTE_SELECT_ALL, false);
    RunNoteContextCommand(text, IDM_NOTE_PASTE, false);
    // Cut has replaced "clip" on the clipboard with "a ", so pasting over the selected "note"
    // leaves just that.
    EXPECT_EQ(NoteShown(dlg), "a ");
    // The tooltip of the signature button.
    const HWND tip = EditorOf(dlg).tooltip;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    char tipText[80] = {};
    TOOLINFOA tool = {};
    // The size of the older structure, which the common controls accept with or without a version
    // 6 manifest; a larger size can make the older library reject the call.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    // The tooltip copies its text into this buffer, so the pointer must be set before the query is
    // sent.
    tool.lpszText = tipText;
    ASSERT_TRUE(SendMessageA(tip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_STREQ(tipText, "Provider Signature");
    EXPECT_EQ(tool.hwnd, Item(dlg, IDC_NOTE_SIGNATURE));
    ModalDriver::Press(dlg, IDCANCEL);
  });
  Open(kPatient, Day(2024, 4, 2));
}

}  // namespace
