/*
** test_front_desk.cpp - the front desk's own code in this process on a copy of the demo
** practice: the patient page of a patient, the resource list control's three exports found by
** name and filling a list with the practice's rows, and the definitions window picking through
** the definition lookup. Expected values come from the demo's seed (its patients, addresses and
** definitions) or from the records read here through the record database.
*/
#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "clinical_record_start.h"
#include "definitions_window.h"
#include "demo_practice_test.h"
#include "front_desk_ids.h"
#include "host_exports.h"
#include "kdb.h"
#include "patient_finder.h"
#include "patient_particulars.h"
#include "patient_search.h"
#include "records/resource_record.h"
#include "resources_window.h"
#include "suite_dialogs.h"

namespace res = resource_record;

namespace {

class FrontDeskPractice : public DemoPracticeTest {};

std::string Line(const PatientPage& page, const std::string& label) {
  for (const auto& line : page.lines)
    if (line.first == label) return line.second;
  return "<no line " + label + ">";
}

/* Today's year, month and day as the system gives them. */
SYSTEMTIME Today() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return t;
}

// The page of the demo patient shows her particulars from the summary, her record and address;
// a patient who does not exist gives 101 and leaves the page alone.
TEST_F(FrontDeskPractice, PatientPageOfTheDemoPatient) {
  PatientPage page;
  ASSERT_EQ(LoadPatientPage(nullptr, kElena, DemoDay(), &page), 0);
  const SYSTEMTIME t = Today();
  const int age = t.wYear - 1984 - (t.wMonth < 6 || (t.wMonth == 6 && t.wDay < 12) ? 1 : 0);
  EXPECT_EQ(page.title, "Vasquez, Elena M (1001)");
  EXPECT_EQ(Line(page, "Name"), "Vasquez, Elena M");
  EXPECT_EQ(Line(page, "Preferred name"), "Elena");
  EXPECT_EQ(Line(page, "Patient id"), "1001");
  EXPECT_EQ(Line(page, "Birth date"), "06/12/1984 (age " + std::to_string(age) + ")");
  EXPECT_EQ(Line(page, "Status"), "Patient");
  EXPECT_EQ(Line(page, "Chart #"), "VAS001");
  EXPECT_EQ(Line(page, "Provider"), "DDS1");
  EXPECT_EQ(Line(page, "Address"), "14 Larkspur Lane, Millbrook, OR 97045");
  EXPECT_EQ(Line(page, "Phone").substr(0, 13), "(503)555-0181");
  EXPECT_EQ(Line(page, "Alerts"), "Premedicate; Latex allergy");
  EXPECT_LE(page.lines.size(), static_cast<size_t>(kParticularLines));

  PatientPage inactive;
  ASSERT_EQ(LoadPatientPage(nullptr, 1050, DemoDay(), &inactive), 0);
  EXPECT_EQ(Line(inactive, "Status"), "Inactive");

  PatientPage kept = page;
  EXPECT_EQ(LoadPatientPage(nullptr, 999999, DemoDay(), &kept), 101);
  EXPECT_EQ(kept.title, page.title);
}

TEST(PatientPageRules, AgeOnDayCountsCompletedYears) {
  struct Case {
    int by, bm, bd, ty, tm, td, age;
  } cases[] = {{1984, 6, 12, 2027, 1, 4, 42},  {1984, 6, 12, 2027, 6, 11, 42},
               {1984, 6, 12, 2027, 6, 12, 43}, {2000, 2, 29, 2001, 2, 28, 0},
               {2000, 2, 29, 2001, 3, 1, 1},   {2027, 1, 5, 2027, 1, 4, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(AgeOnDay(PLR_DateIn(c.by, c.bm, c.bd), PLR_DateIn(c.ty, c.tm, c.td)), c.age)
        << c.by << "-" << c.bm << "-" << c.bd << " on " << c.ty << "-" << c.tm << "-" << c.td;
  EXPECT_EQ(AgeOnDay(0, PLR_DateIn(2027, 1, 4)), -1) << "no birth date";
}

// The search's new-family button follows the front desk's setting; hidden when it is absent.
TEST_F(FrontDeskPractice, NewFamilyButtonModeFromTheSettings) {
  EXPECT_EQ(FinderModeWord(START_NORMAL), SEARCH_MODE_WORD(START_NORMAL, NEW_FAMILY_HIDDEN, false));
  ASSERT_TRUE(WritePrivateProfileStringA("FRONTDESK", "NewFamilyButton", "2",
                                         DataFile("PELLORA.INI").c_str()));
  AwaitSettingsLook();
  EXPECT_EQ(FinderModeWord(START_QUIET), SEARCH_MODE_WORD(START_QUIET, NEW_FAMILY_SHOWN, false));
  EXPECT_EQ(FinderModeWord(START_QUIET), 0x0201);
}

TEST(ClinicalRecordStart, CommandLineIsPatientThenDay) {
  EXPECT_EQ(ClinicalRecordCommand(1001, 119362), "torvane.exe 1001 119362");
  EXPECT_EQ(ClinicalRecordCommand(1, 0), "torvane.exe 1 0");
}

/* The IDs of the records of `type` in data file 6 that are active (or all with `inactive`),
** read here through the record database, sorted. */
std::vector<std::string> ResourceIds(uint8_t type, bool inactive) {
  std::vector<std::string> ids;
  const KDB_SESSION session = KDB_StartSession(1);
  if (!session) return ids;
  if (const KDB_HANDLE file = KDB_OpenFile(session, res::kFile)) {
    uint8_t key[1] = {type}, record[res::kSize] = {};
    if (KDB_SET set = KDB_StartSet(file, res::kIndexTypeId, 0, key, record, 1)) {
      do {
        std::string id(reinterpret_cast<const char*>(record) + res::kId.offset, 4);
        id.erase(id.find_last_not_of(' ') + 1);
        if (inactive || record[419] == 0) ids.push_back(id);
      } while (KDB_NextRecInSet(set, record));
      KDB_EndSet(set);
    }
    KDB_CloseFile(file);
  }
  KDB_EndSession(session);
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<std::string> ListIds(HWND list) {
  std::vector<std::string> ids;
  const int n = ListView_GetItemCount(list);
  for (int i = 0; i < n; ++i) {
    char text[16] = {};
    ListView_GetItemText(list, i, 0, text, sizeof text);
    std::string id = text;
    id.erase(id.find_last_not_of(' ') + 1);
    ids.push_back(id);
  }
  return ids;
}

// The three exports, found by name on the process's module as the front desk finds them, fill
// a list view with the practice's providers, staff or operatories (inactive ones only when
// asked), sort it, and free the rows again.
TEST_F(FrontDeskPractice, HostExportsFillTheListWithThePracticesRows) {
  HostExports exports;
  std::string why;
  ASSERT_TRUE(LoadHostExports(&exports, &why)) << why;
  HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 400, 300, owner,
                              nullptr, nullptr, nullptr);
  ASSERT_TRUE(list);
  const struct {
    short kind;
    uint8_t type;
    bool inactive;
  } cases[] = {{1, res::kProvider, false}, {1, res::kProvider, true}, {2, res::kStaff, false},
               {2, res::kStaff, true},     {3, res::kOperatory, false}};
  for (const auto& c : cases) {
    const std::vector<std::string> expected = ResourceIds(c.type, c.inactive);
    ASSERT_FALSE(expected.empty());
    RscListCtrlInfo request = ResourceRequest(owner, list, c.kind, c.inactive);
    EXPECT_EQ(FillResourceList(exports, &request), static_cast<long>(expected.size()))
        << "kind " << c.kind << (c.inactive ? " with inactive" : "");
    EXPECT_EQ(ListIds(list), expected) << "sorted by ID";
    request.descending = 1;
    EXPECT_TRUE(exports.sort(&request, 0));
    EXPECT_EQ(ListIds(list).front(), expected.back()) << "descending";
  }
  exports.erase(list);
  EXPECT_EQ(ListView_GetItemCount(list), 0);
  DestroyWindow(owner);
  FreeHostExports(&exports);
}

TEST(DefinitionsRules, NumberTyped) {
  const struct {
    const char* text;
    int number;
  } cases[] = {{"", 0}, {"  ", 0}, {"12", 12}, {" 7 ", 7}, {"255", 255},
               {"0", -1}, {"256", -1}, {"1a", -1}, {"-3", -1}};
  for (const auto& c : cases) EXPECT_EQ(DefinitionNumberOf(c.text), c.number) << c.text;
}

// The definitions window: the type chosen among the offered types, Pick opens the definition
// lookup of that type, the number picked and its text are shown, and OK gives both back.
TEST_F(FrontDeskPractice, DefinitionsWindowPicksThroughTheLookup) {
  DefinitionChoice choice;
  std::vector<std::string> listed;
  std::string shownText;
  driver.Expect([&](HWND dlg) {
    HWND types = GetDlgItem(dlg, IDC_FD_DEF_TYPE);
    SendMessageA(types, CB_SETCURSEL, 1, 0);  // "Patient alerts", type 2
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_FD_DEF_TYPE, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(types));
    driver.Expect([&](HWND lookup) {
      HWND box = GetDlgItem(lookup, IDC_FINDDEF_LIST);
      const int n = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        char line[80] = {};
        SendMessageA(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
        listed.push_back(line);
      }
      SendMessageA(box, LB_SETCURSEL, n - 1, 0);
      ModalDriver::Press(lookup, IDOK);
    });
    ModalDriver::Press(dlg, IDC_FD_DEF_PICK);
    shownText = ModalDriver::Text(dlg, IDC_FD_DEF_TEXT);
    ModalDriver::Press(dlg, IDOK);
  });
  EXPECT_EQ(ShowDefinitionsWindow(nullptr, GetModuleHandleA(nullptr), &choice), IDOK);
  EXPECT_EQ(driver.Unexpected(), 0);
  const std::vector<std::string> expected = {" 1: Premedicate", " 2: Latex allergy",
                                             " 3: Anxious patient",
                                             "10: Prefers morning appointments"};
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(shownText, "Prefers morning appointments");
  EXPECT_EQ(choice.type, 2);
  EXPECT_STREQ(choice.number, "10");
}

}  // namespace
