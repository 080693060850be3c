/*
** test_record_e2e.cpp - torvane.exe with the real ORVALLE.DLL on the demo practice under wine,
** driven from this process as a user would: the host started for a patient while another start
** hands over a second patient before the login is answered; the record of the demo patient with
** her particulars and summaries; a later start switching the record to another patient; a new
** exam reserved, saved and listed; the note editor opened from the record and its note shown
** there afterwards. Windows are looked for only among torvane.exe's, and every process started
** here is ended (HostStartTest).
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exam_select_ids.h"
#include "foreign_window.h"
#include "host_run.h"
#include "notes_ids.h"
#include "orvalle_ids.h"
#include "shared/day_numbers.h"

namespace {

constexpr long kModuleOffset = 72988;

/* "MM/DD/YYYY" of a suite day number. */
std::string DateText(long day) {
  int y = 0, m = 0, d = 0;
  suite_calendar::SplitDayNumber(day, &y, &m, &d);
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", m, d, y);
  return text;
}

class RecordEndToEnd : public HostStartTest {
 protected:
  /* The record window of the host, once it shows `needle` (null after the wait). */
  HWND RecordShowing(DWORD pid, const std::string& needle) {
    WaitRecordTexts(pid, needle);
    std::vector<HWND> records = TopLevelWindowsOf(pid, "OrvalleClinicalRecord");
    return records.empty() || RecordTexts(pid).find(needle) == std::string::npos ? nullptr
                                                                                : records.front();
  }
  /* The first dialog of the host whose title begins with `title`. */
  static HWND DialogTitled(DWORD pid, const std::string& title) {
    for (DWORD waited = 0; waited < kWaitMs; waited += 50) {
      for (HWND dlg : TopLevelWindowsOf(pid, "#32770"))
        if (ForeignText(dlg).rfind(title, 0) == 0) return dlg;
      Sleep(50);
    }
    return nullptr;
  }
  static bool WaitClosed(HWND window) {
    for (DWORD waited = 0; IsWindow(window) && IsWindowVisible(window); waited += 50) {
      if (waited >= kWaitMs) return false;
      Sleep(50);
    }
    return true;
  }
  static void Command(HWND record, int id) {
    PostMessageA(record, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
};

// A start for patient 1010 while the first start's login dialog is still open hands 1010 over;
// after the login the record shows 1010, not the patient the host was started with. A later start
// switches the record to the demo patient, with her particulars and summaries.
TEST_F(RecordEndToEnd, HandOffDuringLoginThenAnotherPatient) {
  ASSERT_NO_FATAL_FAILURE(MakeDemoPractice());
  const std::string today = std::to_string(DemoDay());
  ChildProcess host;
  ASSERT_TRUE(host.Start("torvane.exe", "1001 " + today));
  HWND login = WaitForDialogOf(host.Id(), kWaitMs);
  ASSERT_TRUE(login);
  EXPECT_EQ(RunProcess("torvane.exe", "1010 " + today, kWaitMs), 0);
  EXPECT_TRUE(WaitTrace("patient=1010 date=" + std::to_string(DemoDay() - kModuleOffset) +
                        " result=1"))
      << Trace();
  ASSERT_TRUE(AnswerLogin(login, "demo", kPassword));
  HWND record = RecordShowing(host.Id(), "Chen, Robert K.\tPatient 1010");
  ASSERT_TRUE(record) << RecordTexts(host.Id());
  EXPECT_EQ(ForeignText(record), "Clinical Record - Chen, Robert K. (1010)");
  EXPECT_EQ(CountInTrace("Vasquez"), 0);

  EXPECT_EQ(RunProcess("torvane.exe", "1001 " + today, kWaitMs), 0);
  ASSERT_TRUE(RecordShowing(host.Id(), "Vasquez, Elena M.\tPatient 1001")) << RecordTexts(host.Id());
  const std::string texts = RecordTexts(host.Id());
  for (const std::string& part :
       {std::string("Alerts: Premedicate; Latex allergy"), std::string("Private phone"),
        "Dentition as of " + DateText(DemoDay()), std::string("Teeth present\t28 permanent"),
        "Periodontal exam of " + DateText(DemoDay() - 10),
        std::string("Sites probing 5 mm or more\t12"),
        "Latest exam\t" + DateText(DemoDay() - 10), std::string("Plaque index\t1.2\t0.8\t+0.4"),
        "Clinical note of " + DateText(DemoDay())})
    EXPECT_NE(texts.find(part), std::string::npos) << part << " in:\n" << texts;
  EXPECT_EQ(texts.find("Chen"), std::string::npos) << texts;

  PostMessageA(HostWindow(), 3126, 0, 0);
  EXPECT_EQ(host.Wait(kWaitMs), 0);
}

// In the record of patient 1002: a new exam reserved, filled in and saved becomes the latest
// exam and is listed first; the note editor opened from the record stores a note that the record
// then shows.
TEST_F(RecordEndToEnd, NewExamAndClinicalNote) {
  ASSERT_NO_FATAL_FAILURE(MakeDemoPractice());
  ChildProcess host;
  ASSERT_NO_FATAL_FAILURE(StartRecord(host, "1002 " + std::to_string(DemoDay())));
  HWND record = RecordShowing(host.Id(), "Vasquez, Daniel R.");
  ASSERT_TRUE(record) << RecordTexts(host.Id());

  Command(record, IDC_REC_NEW_EXAM);
  HWND form = DialogTitled(host.Id(), "New Exam - Vasquez, Daniel R.");
  ASSERT_TRUE(form);
  EXPECT_EQ(ForeignText(GetDlgItem(form, IDC_EXAM_PROVIDER)), "DDS1");
  ASSERT_TRUE(SetForeignItemText(form, IDC_EXAM_PLAQUE, "0.9"));
  ASSERT_TRUE(SetForeignItemText(form, IDC_EXAM_GINGIVAL, "0.6"));
  ASSERT_TRUE(SetForeignItemText(form, IDC_EXAM_NOTE, "Calculus lower anteriors."));
  PressForeignButton(form, IDOK);
  ASSERT_TRUE(WaitClosed(form)) << ForeignTexts(form);
  ASSERT_TRUE(RecordShowing(host.Id(), "Plaque index\t0.9\t0.4\t+0.5")) << RecordTexts(host.Id());
  EXPECT_NE(RecordTexts(host.Id()).find("Latest exam\t" + DateText(DemoDay())), std::string::npos);

  Command(record, IDC_REC_EXAM_LIST);
  HWND list = DialogTitled(host.Id(), "Select Exam");
  ASSERT_TRUE(list);
  std::vector<std::string> lines;
  for (DWORD waited = 0; lines.size() < 2 && waited < kWaitMs; waited += 50) {
    lines = ForeignListLines(GetDlgItem(list, IDC_EXAMSELECT_LIST));
    if (lines.size() < 2) Sleep(50);
  }
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 10), DateText(DemoDay()));
  EXPECT_NE(lines[0].find("0.9 / 0.6"), std::string::npos) << lines[0];
  PressForeignButton(list, IDCANCEL);
  ASSERT_TRUE(WaitClosed(list));

  Command(record, IDC_REC_EDIT_NOTE);
  HWND editor = DialogTitled(host.Id(), "Clinical Notes");
  ASSERT_TRUE(editor);
  for (DWORD waited = 0; !GetDlgItem(editor, IDC_NOTE_TEXT) && waited < kWaitMs; waited += 50)
    Sleep(50);
  ASSERT_TRUE(SetForeignItemText(editor, IDC_NOTE_TEXT, "Periodic exam; calculus removed."));
  PressForeignButton(editor, IDOK);
  ASSERT_TRUE(WaitClosed(editor));
  ASSERT_TRUE(RecordShowing(host.Id(), "Periodic exam; calculus removed.")) << RecordTexts(host.Id());

  PostMessageA(HostWindow(), 3126, 0, 0);
  EXPECT_EQ(host.Wait(kWaitMs), 0);
}

}  // namespace
