/* demo_practice_test.cpp - see demo_practice_test.h. */
#include "demo_practice_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <commctrl.h>

#include "binding.h"
#include "db_fixture.h"
#include "exam_select_ids.h"
#include "file_table.h"
#include "host_state.h"
#include "keyed_ops.h"
#include "lock_state.h"
#include "login_ids.h"
#include "plr.h"
#include "process.h"
#include "session.h"

namespace {

std::string g_template;
long g_demoDay = 0;
long g_user = 0; /* the user logged in, 0 = nobody */

constexpr const char* kLogin = "clinician";
constexpr const char* kPassword = "Incisal-Edge-42";
constexpr short kRightsFile = 903; /* user int32, right int16, zero int16 */

void ReportToOutput(const char* text) { std::fprintf(stderr, "binding: %s\n", text); }

std::string TemplateDir() {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  return std::string(temp) + "torvane_demo_" + std::to_string(GetCurrentProcessId());
}

/* The day seed-demo names in its report ("... complete as of day N"). */
long SeededDay(const std::string& report) {
  const std::string mark = "as of day ";
  const size_t at = report.find(mark);
  return at == std::string::npos ? 0 : std::atol(report.c_str() + at + mark.size());
}

void CopyFolder(const std::string& from, const std::string& to) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((from + "\\*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE) << from;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string name = found.cFileName;
    if (name == "pellora.lck") continue;
    ASSERT_TRUE(CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE))
        << name;
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

}  // namespace

std::vector<std::string> ExamListLines(HWND dialog) {
  std::vector<std::string> lines;
  HWND list = GetDlgItem(dialog, IDC_EXAMSELECT_LIST);
  const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[128] = {};
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}

bool SelectRowWithId(HWND list, const std::string& id) {
  const int n = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < n; ++row) {
    char text[16] = {};
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    std::string shown = text;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    if (shown != id) continue;
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    return true;
  }
  return false;
}

void DemoPracticeTest::SetUpTestSuite() {
  g_template = TemplateDir();
  RemoveTree(g_template);
  CreateDirectoryA(g_template.c_str(), nullptr);
  const std::string dir = "\"" + g_template + "\"";
  const std::string log = g_template + ".log";
  if (RunProcess("pelloradb.exe", "create " + dir, 60000, log) != 0 ||
      RunProcessWithInput("pelloradb.exe", "seed-demo " + dir, "", 120000, log) != 0) {
    std::fprintf(stderr, "the demo practice could not be made: %s\n", ReadTextFile(log).c_str());
    g_demoDay = 0;
  } else {
    g_demoDay = SeededDay(ReadTextFile(log));
  }
  DeleteFileA(log.c_str());
}

void DemoPracticeTest::TearDownTestSuite() {
  RemoveTree(g_template);
  g_template.clear();
}

long DemoPracticeTest::DemoDay() { return g_demoDay; }

void DemoPracticeTest::LogInWithNoteRight() {
  if (g_user == 0) {
    // The user need only exist in the database the login runs against.
    const std::string arguments = "user add \"" + DataDir() + "\" " + kLogin;
    ASSERT_EQ(RunProcessWithInput("pelloradb.exe", arguments, std::string(kPassword) + "\n",
                                  60000, DataFile("user.txt")),
              0)
        << ReadTextFile(DataFile("user.txt"));
    driver.Expect([](HWND dlg) {
      ModalDriver::SetText(dlg, IDC_LOGIN_USER, kLogin);
      ModalDriver::SetText(dlg, IDC_LOGIN_PASSWORD, kPassword);
      ASSERT_TRUE(ModalDriver::Press(dlg, IDOK));
    });
    g_user = PlrLogin(nullptr, nullptr);
    ASSERT_GT(g_user, 0);
  }
  Bytes right(8, 0);
  const int32_t user = static_cast<int32_t>(g_user);
  const int16_t number = PLR_RIGHT_NOTE_EDITOR;
  std::memcpy(&right[0], &user, 4);
  std::memcpy(&right[4], &number, 2);
  ASSERT_TRUE(store->Add(kRightsFile, right));
}

void DemoPracticeTest::SetUp() {
  ASSERT_GT(g_demoDay, 0) << "no demo practice";
  PlatformSetReporter(ReportToOutput);
  ASSERT_NO_FATAL_FAILURE(CopyFolder(g_template, DataDir()));
  ASSERT_EQ(DbInitialise(), 1);
  // As the host runs the module: locking enabled and at once suspended.
  DbSetLockMode(KDB_LOCK_PLAIN);
  DbSetLockMode(KDB_LOCK_SUSPEND);
  Host().instance = GetModuleHandleA(nullptr);
  FillServiceTable();
  store = std::make_unique<RecordStore>();
  ASSERT_NE(store->session(), 0);
}

void DemoPracticeTest::TearDown() {
  store.reset();
  EndHostSession();
  EXPECT_EQ(driver.Unexpected(), 0) << "dialogs that opened with nothing queued";
  EXPECT_EQ(driver.Pending(), 0u) << "dialogs queued that never opened";
}
