// The bindings to the two suite libraries when a library or an entry point is missing: each is
// reported once, naming the file and the entry, and callers get failure results instead of a
// crash. The isolated cases run in a copy of this program in a folder of its own, where no
// PLRDB32.dll exists and plr32.dll is a stand-in with two entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding.h"
#include "data_dir.h"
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

// Each case starts with no reports captured.
class BindingIsolated : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Isolated()) GTEST_SKIP() << "runs in the isolated copy";
    g_reports.clear();
    PlatformSetReporter(Capture);
  }
};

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

// Runs the cases above in a copy of this program in a folder without the suite libraries.
TEST(Binding, IsolatedCopyWithoutLibraries) {
  if (Isolated()) GTEST_SKIP();
  TempDataDir dir;
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string exe = dir.File("binding_isolated.exe");
  ASSERT_TRUE(CopyFileA(self, exe.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA((BinaryDir() + "\\partial_plr.dll").c_str(), dir.File("plr32.dll").c_str(),
                        FALSE));
  // The copy starts in its own folder: the loader also searches the current folder.
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, cwd);
  SetCurrentDirectoryA(dir.path().c_str());
  SetEnvironmentVariableA("TORVANE_BINDING_ISOLATED", "1");
  std::string out = dir.File("out.txt");
  long code = RunProcess(exe, "--gtest_filter=BindingIsolated.*", 60000, out);
  SetEnvironmentVariableA("TORVANE_BINDING_ISOLATED", nullptr);
  SetCurrentDirectoryA(cwd);
  std::string text = ReadTextFile(out);
  EXPECT_EQ(code, 0) << text;
  EXPECT_NE(text.find("[  PASSED  ] 2 tests"), std::string::npos) << text;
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
