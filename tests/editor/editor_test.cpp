/* editor_test.cpp - see editor_test.h. */
#include "editor_test.h"

#include <richedit.h>

#include <cstring>

#include "login_ids.h"
#include "note_editor.h"
#include "notes_ids.h"
#include "plr.h"
#include "process.h"
#include "records/definition_record.h"
#include "records/month_end_record.h"
#include "records/patient_record.h"

namespace {

constexpr const char* kLogin = "notes";
constexpr const char* kPassword = "a note-taker's password";
constexpr short kRightsFile = 903; /* user int32, right int16, zero int16 */

}  // namespace

long EditorTest::user_ = 0;

void EditorTest::SetUp() {
  StoreTest::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  LogIn();
  if (HasFatalFailure() || !GrantsNoteRight()) return;
  GrantNoteRight();
}

void EditorTest::LogIn() {
  if (user_ > 0) return;
  // The login is the process's; the user need only exist in the database it logs in against.
  const std::string arguments = "user add \"" + DataDir() + "\" " + kLogin;
  ASSERT_EQ(RunProcessWithInput("pelloradb.exe", arguments, std::string(kPassword) + "\n", 60000,
                                DataFile("user-add.txt")),
            0)
      << ReadTextFile(DataFile("user-add.txt"));
  driver.Expect([](HWND dlg) {
    ModalDriver::SetText(dlg, IDC_LOGIN_USER, kLogin);
    ModalDriver::SetText(dlg, IDC_LOGIN_PASSWORD, kPassword);
    ASSERT_TRUE(ModalDriver::Press(dlg, IDOK));
  });
  user_ = PlrLogin(nullptr, nullptr);
  ASSERT_GT(user_, 0);
}

void EditorTest::LogOut() {
  driver.Expect([](HWND dlg) { ModalDriver::Press(dlg, IDCANCEL); });
  EXPECT_EQ(PlrLogin(nullptr, nullptr), -1);
  user_ = 0;
}

void EditorTest::GrantNoteRight() {
  Bytes right(8, 0);
  const int32_t user = static_cast<int32_t>(user_);
  const int16_t number = PLR_RIGHT_NOTE_EDITOR;
  std::memcpy(&right[0], &user, 4);
  std::memcpy(&right[4], &number, 2);
  ASSERT_TRUE(store->Add(kRightsFile, right));
}

long EditorTest::Open(long patient, long date) {
  return EditClinicalNote(nullptr, GetModuleHandleA(nullptr), Notes(), patient, date, 6);
}

void EditorTest::StoreClosing(short year, short month) {
  namespace me = month_end_record;
  Bytes r(me::kSize, 0);
  PutI16(r.data(), me::kType, me::kClosing);
  PutI16(r.data(), me::kYear, year);
  PutI16(r.data(), me::kMonth, month);
  ASSERT_TRUE(store->Add(me::kFile, r));
}

void EditorTest::StoreSignatureMarker(long patient, long date) {
  ASSERT_TRUE(store->Add(kNoteFile, NoteImage(53, patient, date, "")));
}

void EditorTest::StorePatient(long patient, const char* last, const char* first,
                              const char* middle) {
  namespace pat = patient_record;
  Bytes r(pat::kSize, 0);
  PutI32(r.data(), pat::kId, static_cast<int32_t>(patient));
  PutText(r.data(), pat::kLastName, last);
  PutText(r.data(), pat::kFirstName, first);
  PutText(r.data(), pat::kMiddle, middle);
  ASSERT_TRUE(store->Add(pat::kFile, r));
}

void EditorTest::StoreCustomNote(int number, const std::string& text) {
  namespace def = definition_record;
  Bytes r(def::kSize, 0);
  PutU8(r.data(), def::kType, def::kCustomNote);
  PutU8(r.data(), def::kNumber, static_cast<uint8_t>(number));
  PutText(r.data(), def::kText, text.c_str());
  ASSERT_TRUE(store->Add(def::kFile, r));
}

const NoteEditorState& EditorTest::EditorOf(HWND dlg) {
  if (const NoteEditorState* s = NoteEditorOf(dlg)) return *s;
  ADD_FAILURE() << "the window is not an open note editor";
  static const NoteEditorState none;
  return none;
}

void EditorTest::LeaveWrittenClear() {
  driver.Expect([&](HWND dlg) {
    EXPECT_TRUE(TextReadOnly(dlg)) << "the closed month's note";
    InjectedFailure failing(PE_KDB_AddRec, 8);
    driver.Expect([&](HWND a) {
      SendDlgItemMessageA(a, IDC_NOTE_TEXT, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
      driver.Expect([](HWND box) { ModalDriver::Press(box, IDYES); });  // append note?
      driver.Expect([](HWND box) { ModalDriver::Press(box, IDOK); });   // 3165
      ModalDriver::Press(a, IDOK);
    });
    ModalDriver::Press(dlg, IDC_NOTE_APPEND);
    driver.Expect([](HWND box) { ModalDriver::Press(box, IDYES); });  // discard it?
    PostMessageA(Item(dlg, IDC_NOTE_TEXT), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  Open(kFlagPatient, Day(2024, 3, 20));
  EXPECT_TRUE(StoredTexts(6, kFlagPatient, Day(2024, 3, 20)).empty());
}

void EditorTest::LeaveWrittenSet() {
  driver.Expect([&](HWND dlg) {
    TypeAtEnd(dlg, "x");
    ModalDriver::Press(dlg, IDOK);
  });
  Open(kFlagPatient, Day(2024, 6, 1));
  EXPECT_FALSE(StoredTexts(6, kFlagPatient, Day(2024, 6, 1)).empty());
}

void EditorTest::ExpectMessage(long number, int button) {
  driver.Expect([number, button](HWND dlg) {
    const std::string all = ModalDriver::Title(dlg) + "\n" + ModalDriver::Joined(dlg);
    EXPECT_NE(all.find("message " + std::to_string(number)), std::string::npos)
        << "expected message " << number << ", shown:\n" << all;
    EXPECT_TRUE(ModalDriver::Press(dlg, button)) << all;
  });
}

void EditorTest::ExpectBox(const std::string& title, const std::string& text, int button) {
  driver.Expect([title, text, button](HWND dlg) {
    const std::string said = ModalDriver::Joined(dlg);
    EXPECT_EQ(ModalDriver::Title(dlg), title) << said;
    EXPECT_NE(said.find(text), std::string::npos) << said;
    EXPECT_TRUE(ModalDriver::Press(dlg, button)) << said;
  });
}

bool StillOpen(HWND dialog) { return IsWindow(dialog) && IsWindowVisible(dialog); }
void ShowNow(HWND dialog) { ShowWindow(dialog, SW_SHOWNA); }

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(Item(dialog, id)) != FALSE; }
bool Visible(HWND dialog, int id) {
  return (GetWindowLongA(Item(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}
bool TextReadOnly(HWND dialog) {
  return (GetWindowLongA(Item(dialog, IDC_NOTE_TEXT), GWL_STYLE) & ES_READONLY) != 0;
}
std::string NoteShown(HWND dialog) {
  const HWND text = Item(dialog, IDC_NOTE_TEXT);
  std::string shown(static_cast<size_t>(GetWindowTextLengthA(text)) + 1, '\0');
  shown.resize(static_cast<size_t>(GetWindowTextA(text, &shown[0], static_cast<int>(shown.size()))));
  return shown;
}

void Type(HWND dialog, const std::string& text) {
  SendMessageA(Item(dialog, IDC_NOTE_TEXT), EM_REPLACESEL, TRUE,
               reinterpret_cast<LPARAM>(text.c_str()));
}

void TypeAtEnd(HWND dialog, const std::string& text) {
  const HWND note = Item(dialog, IDC_NOTE_TEXT);
  const int end = GetWindowTextLengthA(note);
  SendMessageA(note, EM_SETSEL, end, end);
  Type(dialog, text);
}

void PressCtrl(HWND dialog, char key) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  SendMessageA(Item(dialog, IDC_NOTE_TEXT), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
}

void Command(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(Item(dialog, id)));
}

long Day(int year, int month, int day) {
  return PLR_DateIn(static_cast<short>(year), static_cast<short>(month), static_cast<short>(day));
}

std::string TodayText() {
  char text[32] = {};
  PLR_SysDate(2, text);
  return text;
}
