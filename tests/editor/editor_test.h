/*
** editor_test.h - the fixture of the note editor tests: the note store fixture (a practice
** database, the host's session, a second session seeing the store as another user does) with a
** user logged in through the real login dialog who holds right 49, and helpers that store the
** records the editor reads (month-end closings, signature markers, patients, custom notes), open
** the real editor and look at its controls.
*/
#pragma once

#include <windows.h>

#include <string>

#include "modal_driver.h"
#include "note_editor.h"
#include "note_test.h"

class EditorTest : public StoreTest {
 protected:
  void SetUp() override;
  /* Whether the user is given right 49 in this test's database before the test. */
  virtual bool GrantsNoteRight() const { return true; }

  /* EditClinicalNote for type 6 on the test program's own dialogs, owned by nobody. */
  long Open(long patient, long date);

  /* Records the editor reads. */
  void StoreClosing(short year, short month);
  void StoreSignatureMarker(long patient, long date);
  void StorePatient(long patient, const char* last, const char* first, const char* middle);
  void StoreCustomNote(int number, const std::string& text);
  /* Leaves the editor's written flag as a run of the host can, through the editor itself.
  ** Clear: an addendum to the closed month's note of patient kFlagPatient on 20 March 2024 whose
  ** write fails, then discarded with Escape (the closing of March 2024 must be stored). Set: a
  ** note typed for kFlagPatient on 1 June 2024 and stored with OK. */
  void LeaveWrittenClear();
  void LeaveWrittenSet();
  static constexpr long kFlagPatient = 999;
  /* The state of the open editor `dlg` (the window the driver hands over); a test fails when
  ** `dlg` is no open editor. */
  static const NoteEditorState& EditorOf(HWND dlg);
  /* Grants right 49 to the logged-in user in this test's database (the rights live there). */
  void GrantNoteRight();
  /* Ends the login: nobody is logged in until the next test logs in again. */
  void LogOut();

  /* The clinical note texts stored for the patient and date. */
  std::vector<std::string> Clinical(long patient, long date) {
    return StoredTexts(6, patient, date);
  }

  /* Queues an answer for the next message box of the utility library that names message
  ** `number`: the button `button` (IDOK, IDYES, IDNO ...). */
  void ExpectMessage(long number, int button);
  /* Queues an answer for the next plain message box titled `title` whose text contains `text`. */
  void ExpectBox(const std::string& title, const std::string& text, int button);

  static long User() { return user_; }

 private:
  void LogIn();
  static long user_;
};

/* Whether the dialog is still open: a dialog that ended is hidden at once. A driven dialog is
** not shown before its handler runs, so handlers that ask call this first with `show`. */
bool StillOpen(HWND dialog);
void ShowNow(HWND dialog);
/* The controls of an open editor. */
HWND Item(HWND dialog, int id);
bool Enabled(HWND dialog, int id);
bool Visible(HWND dialog, int id);
bool TextReadOnly(HWND dialog);
std::string NoteShown(HWND dialog);
/* Puts `text` into the note text as typing would (replacing the selection). */
void Type(HWND dialog, const std::string& text);
/* Puts `text` at the end of the note text. */
void TypeAtEnd(HWND dialog, const std::string& text);
/* Ctrl and `key` pressed in the note text. */
void PressCtrl(HWND dialog, char key);
/* Sends a command as its button would, also for a disabled or hidden one. */
void Command(HWND dialog, int id);
/* The day number of a date. */
long Day(int year, int month, int day);
/* Today's date as the utility library writes it. */
std::string TodayText();
