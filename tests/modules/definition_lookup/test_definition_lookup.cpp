// The definition lookup against a real definitions file: the list lines of both formats, the
// preselection and "<ALL>", what the three dialogs return when a line is picked, when cancelled,
// when nothing is listed and when the dialog cannot be created, a set broken by another user
// (error 160, produced for real through a replaced entry) and other database errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_fixture.h"
#include "definition_lookup.h"
#include "descriptor_ops.h"
#include "keyed_ops.h"
#include "lock_state.h"
#include "records/definition_record.h"
#include "suite_dialogs.h"

namespace def = definition_record;

namespace {

const std::string kLong =
    "Payment agreement with monthly instalments and interest after ninety days";

std::vector<std::string> Lines(HWND list) {
  std::vector<std::string> lines;
  const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char line[128] = {};
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
    lines.push_back(line);
  }
  return lines;
}
int Selected(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)); }

class DefinitionLookup : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    const FileDescriptor* d = DescriptorForFile(def::kFile);
    ASSERT_EQ(OpenDescriptor(d), 1);
    const struct {
      uint8_t type, number;
      const char* text;
    } rows[] = {{1, 12, "Insurance"}, {1, 1, "Cash"}, {1, 3, kLong.c_str()}, {2, 1, "Premedicate"}};
    for (const auto& r : rows) {
      uint8_t rec[def::kSize] = {};
      PutU8(rec, def::kType, r.type);
      PutU8(rec, def::kNumber, r.number);
      PutText(rec, def::kText, r.text);
      ASSERT_EQ(DbAdd(def::kFile, rec), 0);
    }
    CloseDescriptor(d);
    owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
    list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_NOTIFY, 0, 0, 300, 200, owner,
                           reinterpret_cast<HMENU>(IDC_FINDDEF_LIST), nullptr, nullptr);
    plr = GetModuleHandleA("plr32.dll");
  }
  void TearDown() override {
    DestroyWindow(owner);
    DbTest::TearDown();
  }

  const FileDescriptor* definitions = DescriptorForFile(def::kFile);
  HWND owner = nullptr, list = nullptr;
  HMODULE plr = nullptr;
};

const std::string kCut = kLong.substr(0, 50);

TEST_F(DefinitionLookup, ListsTheTypeInNumberOrder) {
  EXPECT_EQ(FillDefinitionList(owner, IDC_FINDDEF_LIST, 12, 1, definitions), 3);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{" 1: Cash", " 3: " + kCut, "12: Insurance"}));
  EXPECT_EQ(Selected(list), 2);
  for (short absent : {0, 7}) {
    EXPECT_EQ(FillDefinitionList(owner, IDC_FINDDEF_LIST, absent, 1, definitions), 3);
    EXPECT_EQ(Selected(list), LB_ERR) << absent;
  }
  EXPECT_EQ(FillDefinitionListPadded(nullptr, owner, 3, 1, IDC_FINDDEF_LIST), 3);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"01: Cash", "03: " + kCut, "12: Insurance"}));
  EXPECT_EQ(Selected(list), 1);
  EXPECT_EQ(FillDefinitionList(owner, IDC_FINDDEF_LIST, 1, 2, definitions), 1);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{" 1: Premedicate"}));
  EXPECT_EQ(FillDefinitionList(owner, IDC_FINDDEF_LIST, 0, 5, definitions), 0);
  EXPECT_TRUE(Lines(list).empty());
}

TEST_F(DefinitionLookup, FileThatCannotBeOpened) {
  OtherSession other;
  ASSERT_NE(other.OpenExclusive(def::kFile), 0);
  driver.Expect(PressOk(9048));
  EXPECT_EQ(FillDefinitionList(owner, IDC_FINDDEF_LIST, 0, 1, definitions), -1);
}

/* Another user deletes the set's current member just before the next step. */
OtherSession* g_other;
void* g_realNext;
bool g_deleteOnce;
short WINAPI DeletingNext(KDB_SET set, void* record) {
  if (g_deleteOnce) {
    g_deleteOnce = false;
    const uint8_t* r = static_cast<const uint8_t*>(record);
    const uint8_t key[2] = {r[0], r[1]};
    uint8_t found[def::kSize] = {};
    KDB_HANDLE h = g_other->Open(def::kFile);
    if (h && KDB_FindRec(h, def::kIndex, key, found)) KDB_DeleteCurRec(h);
    KDB_CloseFile(h);
  }
  return reinterpret_cast<decltype(&KDB_NextRecInSet)>(g_realNext)(set, record);
}

TEST_F(DefinitionLookup, BrokenSetIsListedAgainFromTheStart) {
  OtherSession other;
  g_other = &other;
  g_deleteOnce = true;
  ShownDialogs shown;
  ReplacedEntry next(PE_KDB_NextRecInSet, reinterpret_cast<void*>(DeletingNext));
  g_realNext = next.real();
  EXPECT_EQ(FillDefinitionList(owner, IDC_FINDDEF_LIST, 12, 1, definitions), 2);
  EXPECT_FALSE(g_deleteOnce);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{" 3: " + kCut, "12: Insurance"}));
  EXPECT_EQ(Selected(list), 1);
  EXPECT_TRUE(shown.lines().empty());
}

TEST_F(DefinitionLookup, OtherDatabaseErrorShowsMessage3027) {
  OtherSession other;
  KDB_HANDLE h = other.Open(def::kFile);
  const uint8_t key[2] = {1, 12};
  uint8_t found[def::kSize] = {};
  ASSERT_TRUE(KDB_LKISAM(other.id(), KDB_LOCK_PLAIN) && KDB_FindRec(h, def::kIndex, key, found));
  SetRetry("1", "0");
  ASSERT_EQ(DbSetLockMode(KDB_LOCK_PLAIN), 0);
  ShownDialogs shown;
  driver.Expect(PressOk(3027));
  EXPECT_EQ(FillDefinitionList(owner, IDC_FINDDEF_LIST, 0, 1, definitions), 0);
  EXPECT_EQ(shown.lines(), std::vector<std::string>{"message 3027 42 0 0"});
  EXPECT_EQ(Lines(list), (std::vector<std::string>{" 1: Cash", " 3: " + kCut}));
  // The dialog treats it as nothing listed. Its message comes while the dialog is opening, so
  // the driver meets the opening dialog first.
  driver.Expect([](HWND) {});
  driver.Expect(PressOk(3027));
  EXPECT_EQ(SelectDefinitionOrFail(nullptr, plr, definitions, 0, 1), -1);
}

/* Picks line `line` of the dialog's list with OK (or a double click). */
ModalDriver::Handler Pick(int line, bool doubleClick = false) {
  return [line, doubleClick](HWND dlg) {
    HWND l = GetDlgItem(dlg, IDC_FINDDEF_LIST);
    SendMessageA(l, LB_SETCURSEL, line, 0);
    if (doubleClick)
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_FINDDEF_LIST, LBN_DBLCLK),
                   reinterpret_cast<LPARAM>(l));
    else
      ModalDriver::Press(dlg, IDOK);
    if (IsWindow(dlg)) PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  };
}
ModalDriver::Handler Cancel() {
  return [](HWND dlg) { ModalDriver::Press(dlg, IDCANCEL); };
}

TEST_F(DefinitionLookup, DialogsReturnThePickedNumber) {
  driver.Expect([](HWND dlg) {
    EXPECT_EQ(ModalDriver::Title(dlg), "Select Billing Type");
    HWND l = GetDlgItem(dlg, IDC_FINDDEF_LIST);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{" 1: Cash", " 3: " + kCut, "12: Insurance"}));
    EXPECT_EQ(Selected(l), 2) << "the number passed is preselected";
    ModalDriver::Press(dlg, IDOK);
  });
  EXPECT_EQ(SelectDefinition(nullptr, plr, definitions, 12, 1), 12);
  driver.Expect(Pick(1, true));
  EXPECT_EQ(SelectDefinition(nullptr, plr, definitions, 12, 1), 3);
  driver.Expect(Cancel());
  EXPECT_EQ(SelectDefinition(nullptr, plr, definitions, 12, 1), 0);
  driver.Expect(Pick(-1));
  EXPECT_EQ(SelectDefinition(nullptr, plr, definitions, 12, 1), 0);

  driver.Expect([](HWND dlg) {
    EXPECT_EQ(Lines(GetDlgItem(dlg, IDC_FINDDEF_LIST)),
              (std::vector<std::string>{" 0: <ALL>", " 1: Cash", " 3: " + kCut, "12: Insurance"}));
    Pick(0)(dlg);
  });
  EXPECT_EQ(SelectDefinitionWithAll(nullptr, plr, definitions, 0, 1), 0);
  driver.Expect(Pick(3));
  EXPECT_EQ(SelectDefinitionWithAll(nullptr, plr, definitions, 0, 1), 12);
  driver.Expect(Cancel());
  EXPECT_EQ(SelectDefinitionWithAll(nullptr, plr, definitions, 0, 1), -1);
  EXPECT_EQ(FillDefinitionList(owner, IDC_FINDDEF_LIST, 0, 1, definitions), 3);
  EXPECT_EQ(Lines(list)[0], " 1: Cash") << "no <ALL> once that dialog has ended";

  driver.Expect(Pick(0));
  EXPECT_EQ(SelectDefinitionOrFail(nullptr, plr, definitions, 0, 1), 1);
  driver.Expect(Cancel());
  EXPECT_EQ(SelectDefinitionOrFail(nullptr, plr, definitions, 0, 1), -1);
}

TEST_F(DefinitionLookup, TypeWithoutDefinitionsEndsAtOnce) {
  EXPECT_EQ(SelectDefinition(nullptr, plr, definitions, 4, 5), 0);
  EXPECT_EQ(SelectDefinitionWithAll(nullptr, plr, definitions, 4, 5), -1);
  EXPECT_EQ(SelectDefinitionOrFail(nullptr, plr, definitions, 4, 5), -1);
}

TEST_F(DefinitionLookup, DialogThatCannotBeCreated) {
  HMODULE none = GetModuleHandleA(nullptr);  // the test program holds no such template
  driver.Expect(PressOk(3040));
  EXPECT_EQ(SelectDefinition(nullptr, none, definitions, 7, 1), 7);
  driver.Expect(PressOk(3040));
  EXPECT_EQ(SelectDefinitionWithAll(nullptr, none, definitions, 7, 1), -1);
  driver.Expect(PressOk(3040));
  EXPECT_EQ(SelectDefinitionOrFail(nullptr, none, definitions, 7, 1), -1);
}

TEST(DefinitionLines, Formats) {
  EXPECT_EQ(DefinitionLine(1, "Cash", false), " 1: Cash");
  EXPECT_EQ(DefinitionLine(12, "Insurance", false), "12: Insurance");
  EXPECT_EQ(DefinitionLine(5, "x", true), "05: x");
  EXPECT_EQ(DefinitionLine(200, "y", false), "200: y");
  EXPECT_EQ(DefinitionLine(0, "<ALL>", false), " 0: <ALL>");
  EXPECT_EQ(DefinitionLine(3, kLong.c_str(), false), " 3: " + kCut);
  EXPECT_EQ(DefinitionLineNumber(" 3: 12 apples"), 3);
  EXPECT_EQ(DefinitionLineNumber("12: Insurance"), 12);
  EXPECT_EQ(DefinitionLineNumber("<none>"), 0);
}

}  // namespace
