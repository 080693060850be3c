/*
** test_note_signed_history.cpp - the editor's own paths never change a signed note other than
** by growing it: notes written, signed through the real signature component, closed and
** appended to through the real editor leave "pelloradb verify-signatures" nothing to report,
** while a change this program then makes through the library is reported with its user and
** program.
*/
#include <gtest/gtest.h>

#include <cstring>

#include "append_to_note.h"
#include "editor_test.h"
#include "kdb.h"
#include "notes_ids.h"
#include "process.h"
#include "sign_note.h"
#include "signature_ids.h"

namespace {

constexpr long kPatient = 1001;

using Strings = std::vector<std::string>;

class SignedHistory : public EditorTest {
 protected:
  /* "pelloradb verify-signatures" on this test's database: exit code and output. */
  long Verify(std::string* output) {
    const std::string file = DataFile("verify.txt");
    const long code = RunProcess("pelloradb.exe", "verify-signatures \"" + DataDir() + "\"", 120000, file);
    *output = ReadTextFile(file);
    return code;
  }
  /* Queues the real signature dialog's part: a stroke drawn in its box, then Sign. */
  void SignInTheDialog() {
    driver.Expect([](HWND sig) {
      ASSERT_EQ(ModalDriver::Title(sig), "Provider Signature");
      const HWND pad = GetDlgItem(sig, IDC_SIG_PAD);
      SendMessageA(pad, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
      SendMessageA(pad, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 40));
      SendMessageA(pad, WM_LBUTTONUP, 0, MAKELPARAM(120, 30));
      EXPECT_TRUE(ModalDriver::Press(sig, IDOK));
    });
  }
  std::string Line() { return SignatureLine(TodayText().c_str()); }
  std::string Appended(const std::string& base, const std::string& text) {
    return base + AppendSeparator(TodayText().c_str()) + text;
  }
};

/* Until the clock's second changes: a provider takes longer than that to draw a signature,
** so whatever was written before signing lies in an earlier second than the signing. */
void WaitForTheNextSecond() {
  SYSTEMTIME start, now;
  GetLocalTime(&start);
  do {
    Sleep(20);
    GetLocalTime(&now);
  } while (now.wSecond == start.wSecond);
}

TEST_F(SignedHistory, TheEditorsPathsLeaveNothingToReportAndAChangeOutsideItIsFound) {
  ASSERT_EQ(GetModuleHandleA("Fenwirt.dll"), nullptr) << "the real component is loaded by name";
  const long stored = Day(2024, 4, 2), fresh = Day(2024, 4, 3);
  StoreNote(6, kPatient, stored, "exam done\r\nrecall 6 months");

  // An edit in the middle, stored before signing.
  driver.Expect([&](HWND dlg) {
    SendMessageA(Item(dlg, IDC_NOTE_TEXT), EM_SETSEL, 0, 4);
    Type(dlg, "Exam");
    ModalDriver::Press(dlg, IDOK);
  });
  ASSERT_EQ(Open(kPatient, stored), kPatient);
  WaitForTheNextSecond();

  // Another edit in the middle, not stored, then signed: the signature line and that edit
  // reach the store with the write-back of Close, the first write after signing.
  driver.Expect([&](HWND dlg) {
    SendMessageA(Item(dlg, IDC_NOTE_TEXT), EM_SETSEL, 9, 9);
    Type(dlg, ", no caries");
    SignInTheDialog();
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_SIGNATURE));
    EXPECT_TRUE(TextReadOnly(dlg)) << "signed";
    ModalDriver::Press(dlg, IDOK);
  });
  ASSERT_EQ(Open(kPatient, stored), kPatient);
  const std::string signedText = "Exam done, no caries\r\nrecall 6 months" + Line();
  ASSERT_EQ(Clinical(kPatient, stored), Strings{signedText});

  // A note never stored before it was signed.
  driver.Expect([&](HWND dlg) {
    Type(dlg, "new note");
    SignInTheDialog();
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_SIGNATURE));
    ModalDriver::Press(dlg, IDCANCEL);  // Cancel after signing stores the signed note too
  });
  Open(kPatient, fresh);
  ASSERT_EQ(Clinical(kPatient, fresh), Strings{"new note" + Line()});

  // Appended to, twice for the first note, through the editor opened again.
  for (long date : {stored, fresh, stored}) {
    driver.Expect([&](HWND dlg) {
      EXPECT_TRUE(TextReadOnly(dlg));
      driver.Expect([&](HWND a) {
        SendDlgItemMessageA(a, IDC_NOTE_TEXT, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("later"));
        ExpectBox("Append to Clinical Note", "Append note?", IDYES);
        EXPECT_TRUE(ModalDriver::Press(a, IDOK));
      });
      EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_APPEND));
      ModalDriver::Press(dlg, IDOK);
    });
    ASSERT_EQ(Open(kPatient, date), kPatient);
  }
  ASSERT_EQ(Clinical(kPatient, stored), Strings{Appended(Appended(signedText, "later"), "later")});

  // Each of those writes is in the history: the stored note's edit before signing, its write
  // after signing and two appended notes; the new note's append (its add keeps nothing).
  const std::string history = DataFile("history.txt");
  ASSERT_EQ(RunProcess("pelloradb.exe", "history \"" + DataDir() + "\" --file 44 --patient 1001",
                       120000, history),
            0);
  EXPECT_NE(ReadTextFile(history).find("# 5 version(s)"), std::string::npos) << ReadTextFile(history);
  std::string output;
  EXPECT_EQ(Verify(&output), 0) << output;
  EXPECT_NE(output.find(": 2\r\n# no signed note changed other than by growing at its end"),
            std::string::npos)
      << output;

  // The same note rewritten in its middle by this program through the library.
  const KDB_SESSION session = KDB_StartSession(1);
  ASSERT_NE(session, 0);
  const KDB_HANDLE notes = KDB_OpenFile(session, kNoteFile);
  ASSERT_NE(notes, 0);
  const Bytes key = NoteKeyBytes(6, kPatient, stored);
  uint8_t fixed[36];
  ASSERT_NE(0, KDB_FindRec(notes, kNoteIndex, key.data(), fixed));
  Bytes changed = NoteImage(6, kPatient, stored, "Exam done, caries 3\r\nrecall 6 months" + Line());
  ASSERT_NE(0, KDB_WriteRec(notes, changed.data()));
  KDB_CloseFile(notes);
  KDB_EndSession(session);

  EXPECT_EQ(Verify(&output), 6) << output;
  for (const char* part : {"patient 1001, note of 04/02/2024, signed ", ", rewrite of record @",
                           ", by notes, workstation ", ", program test_note_signed_history.exe\r\n",
                           "    text changed at character 12: was ...\"xam done, no caries",
                           ", now ...\"xam done, caries 3",
                           "# 1 change(s) of signed notes other than growth at their end, in 1 note(s)"})
    EXPECT_NE(output.find(part), std::string::npos) << part << "\n" << output;
}

}  // namespace
