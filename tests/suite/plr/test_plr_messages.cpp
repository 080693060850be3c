/*
** test_plr_messages.cpp - the message boxes of plr32.dll driven as a user would answer them:
** captions naming the message number, the numbers and texts placed in the message, the buttons
** that the style bits ask for, the answer given back; the record-locked prompt, the database
** error and the database-not-found report; and a text for every message number the suite uses.
*/
#include <windows.h>

#include <string>

#include "lock_holder_text.h"
#include "message_text.h"
#include "modal_driver.h"
#include "plr_test.h"

namespace {

// Called by EnumChildWindows for one child after another: TRUE goes on to the next child, FALSE
// ends the search at the first icon control. `found` is the address of the caller's HICON, which
// stays as it was when no child matches.
BOOL CALLBACK FindIcon(HWND child, LPARAM found) {
  char cls[16];
  GetClassNameA(child, cls, sizeof cls);
  // The low style bits hold one type value and not separate flags, so they are masked with
  // SS_TYPEMASK and compared whole; testing for the SS_ICON bits alone would also match other
  // static types.
  if (lstrcmpiA(cls, "Static") != 0 || (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
    return TRUE;
  *(HICON*)found = (HICON)SendMessageA(child, STM_GETICON, 0, 0);
  return FALSE;
}

/* The icon a message box shows (its static control with the icon style). */
HICON BoxIcon(HWND box) {
  // Stays null for a box without an icon, so a missing icon fails the comparison in the test
  // instead of leaving an old handle.
  HICON icon = nullptr;
  EnumChildWindows(box, FindIcon, (LPARAM)&icon);
  return icon;
}

// A message box blocks its caller until it is answered, so each test queues the answer first, then
// makes the call that opens the box, and looks at caption_, text_ and icon_ after that call has
// returned. Each box handled by Answer overwrites what the one before it left there.
class PlrMessages : public PlrTest {
 protected:
  ModalDriver driver_;
  /* What the next box showed. */
  std::string caption_, text_;
  HICON icon_ = nullptr;

  /* Queues a handler that records the box, checks which of the buttons exist and presses
  ** `press`. */
  void Answer(int press, std::initializer_list<int> present, std::initializer_list<int> absent) {
    // An initializer_list does not own its elements, and those of a braced argument are gone once
    // the call to Answer ends. The handler runs later, when the box is up, so it needs copies of
    // its own.
    std::vector<int> yes(present), no(absent);
    driver_.Expect([this, press, yes, no](HWND box) {
      caption_ = ModalDriver::Title(box);
      text_ = ModalDriver::Joined(box);
      icon_ = BoxIcon(box);
      // The buttons of a message box carry their answer (IDOK, IDYES and so on) as control id, so
      // GetDlgItem tells whether a button exists.
      for (int id : yes) EXPECT_NE(GetDlgItem(box, id), nullptr) << "button " << id;
      for (int id : no) EXPECT_EQ(GetDlgItem(box, id), nullptr) << "button " << id;
      // Pressed last, because the answer closes the box and its controls can no longer be read.
      EXPECT_TRUE(ModalDriver::Press(box, press));
    });
  }
  void TearDown() override {
    // A handler still queued here means that a box the test announced did not appear.
    EXPECT_EQ(driver_.Pending(), 0u);
    EXPECT_EQ(driver_.Unexpected(), 0);
  }
  bool Shows(const std::string& part) const { return text_.find(part) != std::string::npos; }
};

TEST_F(PlrMessages, NumberedMessagesShowTheirNumberAndReturnTheButtonPressed) {
  // `kind` decides the start of the caption and the icon: 6 gives "Pellora error" with the error
  // icon, 5 "Pellora warning" with the warning icon, 0 plain "Pellora" with the information icon.
  // `n1` and `n2` fill the message's markers: for 3062, 42 becomes the error number and 3 the
  // file, shown with its name. `expected` is the button id that PlrMessage hands back.
  struct Case {
    short kind, number;
    long n1, n2;
    UINT style;
    int press, expected;
    std::initializer_list<int> present, absent;
    const char* caption;
    const char* shows;
    LPCSTR icon;
  } const cases[] = {
      {6, 3062, 42, 3, 0, IDOK, IDOK, {IDOK}, {IDCANCEL, IDYES},
       "Pellora error - message 3062",
       "Database error 42: the record is locked by another user.\nFile: 3 (procedure code file)",
       IDI_ERROR},
      {5, 3196, 11, 0, 0, IDOK, IDOK, {IDOK}, {IDCANCEL}, "Pellora warning - message 3196",
       "start error 11", IDI_WARNING},
      {6, 6042, 0, 0, MB_OKCANCEL, IDCANCEL, IDCANCEL, {IDOK, IDCANCEL}, {IDYES},
       "Pellora error - message 6042", "earlier", IDI_ERROR},
      {6, 6068, 0, 0, MB_YESNO, IDNO, IDNO, {IDYES, IDNO}, {IDOK, IDCANCEL},
       "Pellora error - message 6068", "clear the whole note", IDI_ERROR},
      {6, 6068, 0, 0, MB_YESNO, IDYES, IDYES, {IDYES, IDNO}, {IDOK}, "Pellora error - message 6068",
       "clear the whole note", IDI_ERROR},
      {0, 3040, 0, 0, MB_SYSTEMMODAL, IDOK, IDOK, {IDOK}, {IDCANCEL}, "Pellora - message 3040",
       "not enough memory", IDI_INFORMATION},
      {6, 3283, 2, 45, 0, IDOK, IDOK, {IDOK}, {}, "Pellora error - message 3283",
       "error 2).\nFile: 45 (clinical note file)", IDI_ERROR},
      {6, 9048, 18, 0, 0, IDOK, IDOK, {IDOK}, {}, "Pellora error - message 9048",
       "The patient file (data file 18) is opened exclusively", IDI_ERROR},
      {6, 1234, 7, 8, 0, IDOK, IDOK, {IDOK}, {}, "Pellora error - message 1234", "Message 1234",
       IDI_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Answer(c.press, c.present, c.absent);
    EXPECT_EQ(PlrMessage(nullptr, c.kind, c.number, c.n1, c.n2, c.style), c.expected);
    EXPECT_EQ(caption_, c.caption);
    EXPECT_TRUE(Shows(c.shows)) << text_;
    EXPECT_EQ(text_.find('%'), std::string::npos) << text_;  // every marker replaced
    // LoadIconA with a null instance gives the shared system icon, the same handle at each load,
    // so comparing handles is enough.
    EXPECT_EQ(icon_, LoadIconA(nullptr, c.icon));
  }
}

TEST_F(PlrMessages, RecordLockedPromptNamesTheFileAndOffersRetry) {
  Answer(IDRETRY, {IDRETRY, IDCANCEL}, {IDOK});
  // 4 is the value of IDRETRY; the caller gets the button id here just as it does for Cancel
  // below.
  EXPECT_EQ(PlrRecordLocked(nullptr, 44), 4);
  EXPECT_NE(caption_.find("message 9990"), std::string::npos) << caption_;
  EXPECT_TRUE(Shows("clinical note file (data file 44)")) << text_;
  Answer(IDCANCEL, {IDRETRY, IDCANCEL}, {});
  // File 9 has no name of its own, so the prompt falls back to its number, where file 44 above
  // shows both name and number.
  EXPECT_EQ(PlrRecordLocked(nullptr, 9), IDCANCEL);
  EXPECT_TRUE(Shows("data file 9")) << text_;
}

// The holder's words in the record-locked prompt (a real conflict: test_kdb_lock_prompt).
TEST(LockHolderText, NamesUserWorkstationTimeAndPartOfTheSuite) {
  // %N, %W, %T and %P belong to the holder. %1 and %X are not ExpandHolder's and have to come
  // through unchanged.
  const std::string text = "%N at %W has had this record open since %T (%P). %1 %X";
  // SYSTEMTIME lists year, month, weekday, day, hour, minute: this is 14 March 2024, 16:05, and
  // the first 14 is the day. `morning` is 10:42 that same day and shows as a time alone; `before`
  // is the 13th, so its date is shown too.
  const SYSTEMTIME now{2024, 3, 4, 14, 16, 5, 0, 0};
  const SYSTEMTIME morning{2024, 3, 4, 14, 10, 42, 7, 0}, before{2024, 3, 3, 13, 9, 5, 0, 0};
  struct Case {
    plr::LockHolderParts holder;
    bool tellable;
    const char* expected;
  };
  // The first of the three leading names that isn't empty is shown: "Elena", then "ev", then
  // "frontdesk". A program without a known part appears under its file name, an empty one as
  // unknown. In "50%T off" the %T stays, since inserted text is not expanded again. With no name
  // at all, or no workstation, the holder can't be told.
  const Case cases[] = {
      {{"Elena", "elena", "ev", "FRONTDESK", "torvane.exe", morning}, true,
       "Elena at FRONTDESK has had this record open since 10:42 (clinical record). %1 %X"},
      {{"", "ev", "winev", "OP2", "PELLORADB.EXE", morning}, true,
       "ev at OP2 has had this record open since 10:42 (database tool). %1 %X"},
      {{"", "", "frontdesk", "OP2", "veskar.exe", before}, true,
       "frontdesk at OP2 has had this record open since 03/13/2024 09:05 (veskar.exe). %1 %X"},
      {{"50%T off", "", "", "OP%W", "", morning}, true,
       "50%T off at OP%W has had this record open since 10:42 (unknown program). %1 %X"},
      {{"", "", "", "OP2", "torvane.exe", morning}, false, nullptr},
      {{"Elena", "elena", "", "", "torvane.exe", morning}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder.name + "/" + c.holder.workstation);
    EXPECT_EQ(plr::HolderTellable(c.holder), c.tellable);
    if (c.expected) EXPECT_EQ(plr::ExpandHolder(text, c.holder, now), c.expected);
  }
}

TEST_F(PlrMessages, DatabaseErrorShowsFileErrorTextAndLastFile) {
  Answer(IDOK, {IDOK}, {IDCANCEL});
  // The arguments are the data file, the error and the last file used. 18 and 19 both bear the
  // name "patient file", so the numbers in the text tell them apart.
  EXPECT_EQ(PlrDbError(nullptr, 18, 90, 19), IDOK);
  EXPECT_NE(caption_.find("message 9991"), std::string::npos) << caption_;
  EXPECT_TRUE(Shows("patient file (data file 18)")) << text_;
  EXPECT_TRUE(Shows("Error 90: the database is damaged or is not a practice database")) << text_;
  EXPECT_TRUE(Shows("Last file: 19 (patient file)")) << text_;
}

// Data file 0 is the database as a whole: the report says where it is and how to check it.
TEST_F(PlrMessages, UnusableDatabaseNamesTheDataDirectoryAndTheCheck) {
  Answer(IDOK, {IDOK}, {IDCANCEL});
  EXPECT_EQ(PlrDbError(nullptr, 0, 91, 0), IDOK);
  EXPECT_NE(caption_.find("message 9993"), std::string::npos) << caption_;
  EXPECT_TRUE(Shows(DataDir())) << text_;
  EXPECT_TRUE(Shows("Error 91: the database was made by a newer version")) << text_;
  // The quotes keep a directory with spaces in it a single argument when the command is typed as
  // shown.
  EXPECT_TRUE(Shows("pelloradb check \"" + DataDir() + "\"")) << text_;
}

TEST_F(PlrMessages, DatabaseNotFoundNamesTheDataDirectory) {
  Answer(IDOK, {IDOK}, {IDCANCEL});
  PLR_DBFindErr(GetDesktopWindow());
  EXPECT_NE(caption_.find("message 9992"), std::string::npos) << caption_;
  EXPECT_TRUE(Shows(DataDir())) << text_;
}

// Every message number that the host and the suite's modules show has a text of its own.
TEST_F(PlrMessages, EveryMessageTheSuiteUsesHasItsOwnText) {
  std::vector<int> numbers = {3001, 3017, 3020, 3026, 3027, 3030, 3040, 3178, 3196, 3224,
                              3283, 6042, 6068, 6113, 6114, 6115, 9002, 9035, 9046, 9047,
                              9048, 9049};
  // Both ends of these ranges count: 3062 to 3108 adds 47 numbers.
  for (int n = 3062; n <= 3108; ++n) numbers.push_back(n);
  for (int n = 3132; n <= 3177; ++n) numbers.push_back(n);
  for (int n = 3205; n <= 3208; ++n) numbers.push_back(n);
  HMODULE library = GetModuleHandleA("plr32.dll");
  if (!library) library = LoadLibraryA("plr32.dll");
  ASSERT_NE(library, nullptr);
  // Number 1 stands for a message without a text. What comes back for it is the fallback, and a
  // number in the list that yields the same has no text of its own. The check holds as long as 1
  // is left unused.
  const std::string missing = plr::LoadMessageText(library, 1);
  for (int n : numbers) EXPECT_NE(plr::LoadMessageText(library, n), missing) << n;
}

TEST(PlrMessageText, Markers) {
  // Markers count from 1: %1 is 42, %2 is 19 and %3 is 9. %E1 therefore gives the text of error 42
  // and %F2 the name of file 19, while %4 lies past the three numbers and stays as written.
  const long numbers[3] = {42, 19, 9};
  struct Case {
    const char *text, *expected;
  } const cases[] = {
      {"error %1 on %2", "error 42 on 19"},
      {"%E1", "the record is locked by another user"},
      {"%F2 / %F3", "patient file / data file 9"},
      {"100%% sure", "100% sure"},
      {"%4 %0 %x %", "%4 %0 %x %"},  // not markers: shown as written
      {"in %D", "in C:\\practice"},
      {"%E", "%E"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plr::ExpandMessage(c.text, numbers, 3, "C:\\practice"), c.expected) << c.text;
}

}  // namespace
