// The bindings to the two suite libraries when a library or an entry point is missing: each is
// reported once, naming the file and the entry, and callers get failure results instead of a
// crash. The isolated cases run in a copy of this program in a folder of its own, where no
// PLRDB32.dll exists and plr32.dll is a stand-in with two entries, or the real plr32.dll, which
// binds the record database itself. Last, the real torvane.exe in a folder without PLRDB32.dll.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "binding.h"
#include "data_dir.h"
#include "foreign_window.h"
#include "modal_driver.h"
#include "process.h"

namespace {

std::vector<std::string> g_reports;
void Capture(const char* text) { g_reports.push_back(text); }

int CountReports(const std::string& needle) {
  int n = 0;
  for (const std::string& r : g_reports) n += r.find(needle) != std::string::npos;
  return n;
}

bool Isolated() { return GetEnvironmentVariableA("TORVANE_BINDING_ISOLATED", nullptr, 0) > 0; }

/* Each isolated case that ran to its end writes its name into the file the parent names, so the
** parent knows the cases really ran (a skipped case passes too). */
void MarkRan() {
  char file[MAX_PATH];
  if (!GetEnvironmentVariableA("TORVANE_BINDING_RAN", file, MAX_PATH)) return;
  std::ofstream(file, std::ios::app | std::ios::binary)
      << ::testing::UnitTest::GetInstance()->current_test_info()->name() << "\n";
}

// Each case starts with no reports captured.
class BindingIsolated : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Isolated()) GTEST_SKIP() << "runs in the isolated copy";
    g_reports.clear();
    PlatformSetReporter(Capture);
  }
  void TearDown() override {
    if (Isolated() && !HasFailure()) MarkRan();
  }
};

/* A copy of this program in a folder of its own with `libraries` (name in the build, name in
** the copy's folder) beside it, run with `filter`; the names of the cases that ran. */
std::string RunIsolated(const std::vector<std::pair<std::string, std::string>>& libraries,
                        const std::string& filter, long* exitCode) {
  TempDataDir dir;
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string exe = dir.File("binding_isolated.exe");
  if (!CopyFileA(self, exe.c_str(), FALSE)) return "copy failed";
  for (const auto& lib : libraries)
    if (!CopyFileA((BinaryDir() + "\\" + lib.first).c_str(), dir.File(lib.second).c_str(), FALSE))
      return "copy of " + lib.first + " failed";
  // The copy starts in its own folder: the loader also searches the current folder.
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, cwd);
  SetCurrentDirectoryA(dir.path().c_str());
  const std::string ran = dir.File("ran.txt"), out = dir.File("out.txt");
  SetEnvironmentVariableA("TORVANE_BINDING_ISOLATED", "1");
  SetEnvironmentVariableA("TORVANE_BINDING_RAN", ran.c_str());
  *exitCode = RunProcess(exe, "--gtest_filter=" + filter, 60000, out);
  SetEnvironmentVariableA("TORVANE_BINDING_ISOLATED", nullptr);
  SetEnvironmentVariableA("TORVANE_BINDING_RAN", nullptr);
  SetCurrentDirectoryA(cwd);
  if (*exitCode != 0) return ReadTextFile(out);
  return ReadTextFile(ran);
}

}  // namespace

TEST_F(BindingIsolated, MissingLibraryReportedOnceAndCallsFail) {
  EXPECT_EQ(KDB_InitDataBase("C:\\"), 0);
  EXPECT_EQ(KDB_StartSession(1), 0);
  EXPECT_EQ(KDB_OpenFile(1, 18), 0);
  EXPECT_EQ(KDB_GetLastResultNum(1), KDB_ERR_UNBOUND);
  EXPECT_EQ(KDB_GetLastErrorNum(1), KDB_ERR_UNBOUND);
  EXPECT_EQ(KDB_GetLockMode(1), -1);
  EXPECT_EQ(CountReports("PLRDB32.dll"), 1) << "one report for the whole library";
  EXPECT_FALSE(PlatformHasEntry(PE_KDB_FindRec));
}

// The real plr32.dll loads without PLRDB32.dll: its own functions work, those that need the
// database fail as without a database, and the missing library is reported once in the process,
// whichever of the two bindings meets it first.
TEST_F(BindingIsolated, RealUtilityLibraryWithoutDatabaseLibraryHostFirst) {
  EXPECT_EQ(PLR_DateIn(1899, 12, 30), 72988) << "plr32.dll loaded";
  EXPECT_EQ(KDB_InitDataBase("C:\\"), 0);
  ModalDriver driver;  // a box of plr32.dll's own would be cancelled and counted here
  long id = 5;
  char line[103] = "stale";
  EXPECT_EQ(PlrRecentGet(1, &id, line), 0);
  EXPECT_EQ(PlrRecentAdd("Vasquez, Elena", 1001), 0);
  EXPECT_EQ(driver.Unexpected(), 0);
  EXPECT_EQ(CountReports("PLRDB32.dll"), 1);
  EXPECT_EQ(CountReports("plr32.dll"), 0);
}

TEST_F(BindingIsolated, RealUtilityLibraryWithoutDatabaseLibraryUtilityFirst) {
  ModalDriver driver;
  std::string told;
  driver.Expect([&](HWND box) {
    told = ModalDriver::Joined(box);
    ModalDriver::Press(box, IDOK);
  });
  long id = 5;
  char line[103] = "stale";
  EXPECT_EQ(PlrRecentGet(1, &id, line), 0);  // plr32.dll meets the missing library first
  EXPECT_NE(told.find("PLRDB32.dll"), std::string::npos) << told;
  EXPECT_EQ(KDB_StartSession(1), 0);
  EXPECT_EQ(PlrRecentGet(2, &id, line), 0);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);
  EXPECT_EQ(CountReports("PLRDB32.dll"), 0) << "told already, by plr32.dll";
}

TEST_F(BindingIsolated, MissingEntriesReportedOnceEachWithFailureResults) {
  // present in the stand-in, by name and by ordinal
  EXPECT_EQ(PLR_DateIn(2007, 1, 15), 20070115);
  EXPECT_EQ(PlrGetIntSetting("PLCTREEM", "RETRY", 10), 11);
  // missing: the failure value of each
  EXPECT_EQ(PlrLogin(nullptr, nullptr), -1);
  EXPECT_EQ(PlrLogin(nullptr, nullptr), -1);
  EXPECT_EQ(PlrCheckRight(nullptr, 58, 0), -1);
  EXPECT_EQ(PlrRecordLocked(nullptr, 44), IDCANCEL);
  EXPECT_EQ(PlrGetIntSettingFrom("SELPAT", "SelectBy", 148, "PELLORA"), 148);
  char text[8] = "xxxxxxx";
  EXPECT_EQ(PlrGetTextSetting("GENERAL", "def_prov", "AB", text, sizeof text), 2);
  EXPECT_STREQ(text, "AB");
  EXPECT_EQ(PlrGetTextSetting("GENERAL", "def_prov", "too long for it", text, 4), 3);
  EXPECT_STREQ(text, "too");
  short y = 1, m = 1, d = 1;
  PLR_DateOut(100, &y, &m, &d);
  EXPECT_EQ(y + m + d, 0);
  long id = 5;
  char line[103] = "stale";
  EXPECT_EQ(PlrRecentGet(1, &id, line), 0);
  EXPECT_EQ(id, 0);
  EXPECT_STREQ(line, "");
  EXPECT_FALSE(ExistsPreviousInstance("PLR_TORVANE_MUTEX"));
  EXPECT_STREQ(PLR_GetString(10), "");
  PLR_SetOverrideToLoggedIn();  // nothing to call, nothing breaks

  EXPECT_EQ(CountReports("plr32.dll has no entry point ordinal 23 (PlrLogin)"), 1);
  EXPECT_EQ(CountReports("plr32.dll has no entry point PLR_DateOut"), 1);
  EXPECT_EQ(CountReports("PLR_DateIn"), 0);
  EXPECT_EQ(CountReports("ordinal 65 "), 0);
  EXPECT_EQ(CountReports("could not be loaded"), 0);
}

// Runs the cases above in copies of this program in folders without the record database.
TEST(Binding, IsolatedCopyWithoutLibraries) {
  if (Isolated()) GTEST_SKIP();
  long code = 0;
  std::string ran = RunIsolated({{"partial_plr.dll", "plr32.dll"}},
                                "BindingIsolated.Missing*", &code);
  EXPECT_EQ(code, 0) << ran;
  EXPECT_NE(ran.find("MissingLibraryReportedOnceAndCallsFail\n"), std::string::npos) << ran;
  EXPECT_NE(ran.find("MissingEntriesReportedOnceEachWithFailureResults\n"), std::string::npos)
      << ran;
  // Each order in a process of its own: the report marks last as long as the process.
  for (const char* order : {"HostFirst", "UtilityFirst"}) {
    const std::string name = std::string("RealUtilityLibraryWithoutDatabaseLibrary") + order;
    ran = RunIsolated({{"plr32.dll", "plr32.dll"}}, "BindingIsolated." + name, &code);
    EXPECT_EQ(code, 0) << ran;
    EXPECT_EQ(ran, name + "\n");
  }
}

// torvane.exe with the real plr32.dll and no PLRDB32.dll beside it (the test's own folder, its
// current folder, holds one: the host must not take it from there): the person is told once
// that the record database library is missing, and the host ends, reporting that it could not
// start.
TEST(Binding, HostWithoutDatabaseLibraryTellsOnceAndEnds) {
  if (Isolated()) GTEST_SKIP();
  TempDataDir dir;
  for (const char* file : {"torvane.exe", "plr32.dll", "ORVALLE.DLL"})
    ASSERT_TRUE(CopyFileA((BinaryDir() + "\\" + file).c_str(), dir.File(file).c_str(), FALSE))
        << file;
  ChildProcess host;
  ASSERT_TRUE(host.Start(dir.File("torvane.exe"), "1001 119362"));
  std::vector<std::string> told;
  long code = -1;
  for (int waited = 0; waited < 600 && (code = host.Wait(0)) == -1; ++waited) {
    std::vector<HWND> boxes = TopLevelWindowsOf(host.Id(), "#32770");
    if (boxes.empty()) {
      Sleep(50);
      continue;
    }
    told.push_back(ForeignTexts(boxes.front()));
    PressForeignButton(boxes.front(), IDOK);
    for (int i = 0; i < 100 && IsWindow(boxes.front()); ++i) Sleep(50);
  }
  ASSERT_EQ(told.size(), 1u) << (told.empty() ? "nothing shown" : told.back());
  EXPECT_NE(told[0].find("PLRDB32.dll"), std::string::npos) << told[0];
  EXPECT_EQ(code, 1) << "the host could not start";
  EndProcessesStartedHere("torvane.exe");
}

// A replaced entry is what callers reach; putting the old address back restores the library.
TEST(Binding, ReplacedEntryIsCalledAndRestored) {
  PlatformReporter previous = PlatformSetReporter(Capture);
  static int calls = 0;
  struct Fake {
    static short WINAPI LastError(KDB_SESSION) {
      ++calls;
      return 160;
    }
  };
  void* old = PlatformReplaceEntry(PE_KDB_GetLastErrorNum, reinterpret_cast<void*>(&Fake::LastError));
  EXPECT_EQ(KDB_GetLastErrorNum(3), 160);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(PlatformReplaceEntry(PE_KDB_GetLastErrorNum, old),
            reinterpret_cast<void*>(&Fake::LastError));
  EXPECT_EQ(PlatformLibraryOf(PE_KDB_GetLastErrorNum), std::string("PLRDB32.dll"));
  EXPECT_EQ(PlatformLibraryOf(PE_PlrLogin), std::string("plr32.dll"));
  PlatformSetReporter(previous);
}
