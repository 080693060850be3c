/*
** test_plr_settings.cpp - settings files and the data directory of plr32.dll: values written and
** read back, defaults, refused settings names, sections, keys and values (the table of
** setting_shapes.h, through the exports and through the settings code they share with the
** database tool), values that read back exactly, and the order in which the data directory is
** found (environment, HKCU, HKLM, beside the library).
*/
#include <windows.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "plr_test.h"
#include "process.h"
#include "setting_shapes.h"
#include "settings.h"

namespace {

class PlrSettings : public PlrTest {
 protected:
  void WriteSettingsFile(const std::string& name, const std::string& text) {
    std::ofstream(DataFile(name), std::ios::binary) << text;
  }
  std::string Text(const char* section, const char* key, const char* def, short size = 60) {
    char buffer[128];
    memset(buffer, 'x', sizeof buffer);
    short n = PlrGetTextSetting(section, key, def, buffer, size);
    EXPECT_EQ((size_t)n, strlen(buffer)) << key;
    return buffer;
  }
};

const char kPellora[] =
    "[GENERAL]\r\n"
    "def_prov=DR1\r\n"
    "Font1=Arial,9,6,400\r\n"
    "[LEDGER]\r\n"
    "ML_PrePayEnabled=1\r\n"
    "Negative= -17 \r\n"
    "NotANumber=12abc\r\n"
    "Empty=\r\n";

TEST_F(PlrSettings, TextSettingsFromThePracticeFile) {
  WriteSettingsFile("PELLORA.INI", kPellora);
  EXPECT_EQ(Text("GENERAL", "def_prov", ""), "DR1");
  EXPECT_EQ(Text("general", "DEF_PROV", ""), "DR1");  // the profile API ignores case
  EXPECT_EQ(Text("GENERAL", "missing", "fallback"), "fallback");
  EXPECT_EQ(Text("NOSECTION", "def_prov", nullptr), "");
  EXPECT_EQ(Text("GENERAL", "Font1", "", 6), "Arial");  // cut to the buffer, terminated
  EXPECT_EQ(Text("GENERAL", "missing", "longdefault", 5), "long");

  char buffer[60];
  EXPECT_EQ(PlrGetTextSettingFrom("GENERAL", "def_prov", "", buffer, sizeof buffer, "PELLORA"), 3);
  EXPECT_STREQ(buffer, "DR1");
}

TEST_F(PlrSettings, IntegerSettingsAndTheirDefaults) {
  WriteSettingsFile("PELLORA.INI", kPellora);
  struct Case {
    const char* key;
    long def, expected;
  } const cases[] = {
      {"ML_PrePayEnabled", 0, 1}, {"Negative", 5, -17}, {"NotANumber", 5, 5},
      {"Empty", 5, 5},            {"Missing", -3, -3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlrGetIntSetting("LEDGER", c.key, c.def), c.expected) << c.key;
    EXPECT_EQ(PlrGetIntSettingFrom("LEDGER", c.key, c.def, "PELLORA"), c.expected) << c.key;
  }
}

TEST_F(PlrSettings, IntegersWrittenAreReadBackFromTheirOwnFile) {
  ASSERT_TRUE(PlrWriteIntSetting("SELPAT", "SelectBy", 151, "PELLORA"));
  ASSERT_TRUE(PlrWriteIntSetting("SELPAT", "SelectBy", -2147483647L - 1, "OTHER"));
  EXPECT_EQ(PlrGetIntSetting("SELPAT", "SelectBy", 148), 151);
  EXPECT_EQ(PlrGetIntSettingFrom("SELPAT", "SelectBy", 148, "OTHER"), -2147483647L - 1);
  EXPECT_NE(ReadTextFile(DataFile("PELLORA.INI")).find("SelectBy=151"), std::string::npos);
  EXPECT_NE(ReadTextFile(DataFile("OTHER.INI")).find("[SELPAT]"), std::string::npos);
  ASSERT_TRUE(PlrWriteIntSetting("SELPAT", "SelectBy", 149, "PELLORA"));
  EXPECT_EQ(PlrGetIntSetting("SELPAT", "SelectBy", 148), 149);
}

/* The names of the files and folders in `dir`. */
std::set<std::string> FolderContents(const std::string& dir) {
  std::set<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, "..")) names.insert(fd.cFileName);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return names;
}

/* A text read through ordinal 64 or 60 into a buffer that holds the longest value. */
std::string ExportText(const std::string& section, const std::string& key, const char* def,
                       const char* from = nullptr) {
  std::vector<char> buffer(plr::kSettingValueMaxChars + 1, 'x');
  const short n = from ? PlrGetTextSettingFrom(section.c_str(), key.c_str(), def, buffer.data(),
                                               (short)buffer.size(), from)
                       : PlrGetTextSetting(section.c_str(), key.c_str(), def, buffer.data(),
                                           (short)buffer.size());
  EXPECT_EQ((size_t)n, strlen(buffer.data()));
  return buffer.data();
}

TEST_F(PlrSettings, SettingsNamesThatAreNotPlainFileNamesAreRefused) {
  // A file that a path-like name would reach if it were taken as given.
  const std::string outside = DataDir() + "\\sub";
  CreateDirectoryA(outside.c_str(), nullptr);
  WriteSettingsFile("sub\\X.INI", "[S]\r\nK=7\r\n");
  WriteSettingsFile("PELLORA.INI", "[S]\r\nK=7\r\n");
  const std::set<std::string> contents = FolderContents(DataDir());
  std::vector<std::string> refused = RefusedSettingsFileNames();
  for (const std::string& name : refused) {
    EXPECT_FALSE(plr::IsPlainSettingsName(name.c_str())) << name;
    EXPECT_EQ(PlrGetIntSettingFrom("S", "K", 3, name.c_str()), 3) << name;
    char buffer[20] = "x";
    EXPECT_EQ(PlrGetTextSettingFrom("S", "K", "def", buffer, sizeof buffer, name.c_str()), 3)
        << name;
    EXPECT_STREQ(buffer, "def") << name;
    EXPECT_FALSE(PlrWriteIntSetting("S", "W", 1, name.c_str())) << name;
  }
  EXPECT_EQ(PlrGetIntSettingFrom("S", "K", 3, nullptr), 3);
  EXPECT_FALSE(PlrWriteIntSetting("S", "W", 1, nullptr));
  EXPECT_EQ(ReadTextFile(DataFile("sub\\X.INI")), "[S]\r\nK=7\r\n");
  EXPECT_EQ(ReadTextFile(DataFile("PELLORA.INI")), "[S]\r\nK=7\r\n");
  EXPECT_EQ(FolderContents(DataDir()), contents);
}

TEST_F(PlrSettings, PlainSettingsNamesNearADevicesNameAreFilesOfTheDataFolder) {
  long n = 0;
  for (const std::string& name : KeptSettingsFileNames()) {
    EXPECT_TRUE(plr::IsPlainSettingsName(name.c_str())) << name;
    ASSERT_TRUE(PlrWriteIntSetting("S", "K", ++n, name.c_str())) << name;
    EXPECT_EQ(PlrGetIntSettingFrom("S", "K", 0, name.c_str()), n) << name;
    EXPECT_EQ(ReadTextFile(DataFile(name + ".INI")), "[S]\r\nK=" + std::to_string(n) + "\r\n")
        << name;
  }
}

TEST_F(PlrSettings, RefusedSectionsAndKeysLeaveTheFileByteForByte) {
  WriteSettingsFile("PELLORA.INI", SettingsBefore());
  const std::string file = DataFile("PELLORA.INI");
  const std::set<std::string> contents = FolderContents(DataDir());
  for (const SettingShape& c : RefusedSettingNames()) {
    const char *section = c.section.c_str(), *key = c.key.c_str();
    EXPECT_TRUE(plr::SectionProblem(section) || plr::KeyProblem(key)) << c.what;
    // Writes fail: ordinal 63, and the text write and removal of the tool's settings code.
    EXPECT_FALSE(PlrWriteIntSetting(section, key, 99, "PELLORA")) << c.what;
    EXPECT_FALSE(plr::WriteTextSetting(file, section, key, c.value.c_str())) << c.what;
    EXPECT_FALSE(plr::RemoveSetting(file, section, key)) << c.what;
    // Reads give the default: ordinals 65, 61, 64, 60 and the tool's read.
    EXPECT_EQ(PlrGetIntSetting(section, key, -1), -1) << c.what;
    EXPECT_EQ(PlrGetIntSettingFrom(section, key, -1, "PELLORA"), -1) << c.what;
    EXPECT_EQ(ExportText(c.section, c.key, "fallback"), "fallback") << c.what;
    EXPECT_EQ(ExportText(c.section, c.key, "fallback", "PELLORA"), "fallback") << c.what;
    char text[20];
    EXPECT_EQ(plr::ReadTextSetting(file, section, key, "fallback", text, sizeof text), 8)
        << c.what;
    EXPECT_STREQ(text, "fallback") << c.what;
    ASSERT_EQ(ReadTextFile(file), SettingsBefore()) << c.what;
  }
  EXPECT_EQ(FolderContents(DataDir()), contents);
  EXPECT_EQ(PlrGetIntSetting("GENERAL", "def_prov", -1), 17);  // the file still reads
}

// The practice's server connection is written only as the record database would open it: a
// number, a driver file, a file for the driver manager or a password never reach the file, by
// the export or the tool's settings code; a sound one, and the empty one (the database file),
// are written.
TEST_F(PlrSettings, ADatabaseConnectionTheLibraryWouldRefuseIsNeverWritten) {
  WriteSettingsFile("PELLORA.INI", SettingsBefore());
  const std::string file = DataFile("PELLORA.INI");
  EXPECT_FALSE(PlrWriteIntSetting("DATABASE", "Connection", 7, "PELLORA"));
  EXPECT_FALSE(PlrWriteIntSetting("database", "CONNECTION", 7, "PELLORA"));
  for (const char* refused :
       {"Driver=/tmp/evil.so;Server=h", "Driver={PostgreSQL Unicode};Server=h;SAVEFILE=/tmp/s",
        "Driver={PostgreSQL Unicode};Server=h;Pwd=secret", "7"}) {
    EXPECT_FALSE(plr::WriteTextSetting(file, "DATABASE", "Connection", refused)) << refused;
    EXPECT_NE(plr::MeaningProblem("Database", "connection", refused), "") << refused;
  }
  ASSERT_EQ(ReadTextFile(file), SettingsBefore());
  EXPECT_TRUE(PlrWriteIntSetting("DATABASE", "Other", 7, "PELLORA")) << "only the connection";
  const char kSound[] = "Driver={PostgreSQL Unicode};Server=db;Port=5432;Database=p;Uid=u";
  EXPECT_TRUE(plr::WriteTextSetting(file, "DATABASE", "Connection", kSound));
  EXPECT_EQ(ExportText("DATABASE", "Connection", "", "PELLORA"), kSound);
  EXPECT_TRUE(plr::WriteTextSetting(file, "DATABASE", "Connection", ""));
}

TEST_F(PlrSettings, RefusedValuesLeaveTheFileByteForByte) {
  WriteSettingsFile("PELLORA.INI", SettingsBefore());
  const std::string file = DataFile("PELLORA.INI");
  for (const SettingShape& c : RefusedSettingValues()) {
    EXPECT_TRUE(plr::ValueProblem(c.value.c_str())) << c.what;
    EXPECT_FALSE(plr::WriteTextSetting(file, c.section.c_str(), c.key.c_str(), c.value.c_str()))
        << c.what;
    ASSERT_EQ(ReadTextFile(file), SettingsBefore()) << c.what;
  }
  EXPECT_FALSE(plr::WriteTextSetting(file, "GENERAL", "def_prov", nullptr));
  EXPECT_EQ(ReadTextFile(file), SettingsBefore());
}

TEST_F(PlrSettings, KeptShapesReadBackExactlyAsWritten) {
  const std::string file = DataFile("PELLORA.INI");
  for (const SettingShape& c : KeptSettingShapes()) {
    WriteSettingsFile("PELLORA.INI", SettingsBefore());
    const char *section = c.section.c_str(), *key = c.key.c_str();
    EXPECT_FALSE(plr::SectionProblem(section)) << c.what;
    EXPECT_FALSE(plr::KeyProblem(key)) << c.what;
    EXPECT_FALSE(plr::ValueProblem(c.value.c_str())) << c.what;
    ASSERT_TRUE(plr::WriteTextSetting(file, section, key, c.value.c_str())) << c.what;
    EXPECT_EQ(ExportText(c.section, c.key, "fallback"), c.value) << c.what;
    EXPECT_EQ(ExportText(c.section, c.key, "fallback", "PELLORA"), c.value) << c.what;
    // The rest of the file is as it was.
    EXPECT_EQ(PlrGetIntSetting("PLCTREEM", "Retry", -1), 5) << c.what;
    EXPECT_EQ(ReadTextFile(file).rfind("; the practice's settings\r\n[GENERAL]\r\n", 0), 0u)
        << c.what;
    // Integers go through ordinal 63 under the same names.
    ASSERT_TRUE(PlrWriteIntSetting(section, key, -12, "PELLORA")) << c.what;
    EXPECT_EQ(PlrGetIntSetting(section, key, 0), -12) << c.what;
    EXPECT_TRUE(plr::RemoveSetting(file, section, key)) << c.what;
    EXPECT_EQ(ExportText(c.section, c.key, "gone"), "gone") << c.what;
  }
}

TEST_F(PlrSettings, QuotedValuesWrittenElsewhereReadAsTheyAlwaysDid) {
  // A file written by hand or by an earlier version: the profile API's quotes are its own.
  WriteSettingsFile("PELLORA.INI", SettingsBefore());
  EXPECT_EQ(ExportText("GENERAL", "Font1", ""), "Arial,9");
  // Only values that would lose their quotes are written differently from before.
  const std::string file = DataFile("PELLORA.INI");
  ASSERT_TRUE(plr::WriteTextSetting(file, "GENERAL", "Font1", "\"Arial,9\""));
  ASSERT_TRUE(plr::WriteTextSetting(file, "GENERAL", "def_prov", "DR\"1"));
  const std::string after = ReadTextFile(file);
  EXPECT_NE(after.find("Font1=\"\"Arial,9\"\"\r\n"), std::string::npos) << after;
  EXPECT_NE(after.find("def_prov=DR\"1\r\n"), std::string::npos) << after;
}

/* Sets or clears (value nullptr) DataDirectory under `root`, restoring what was there. */
class RegistryDataDirectory {
 public:
  RegistryDataDirectory(HKEY root, const char* value) : root_(root) {
    HKEY key;
    if (RegCreateKeyExA(root_, "Software\\Pellora", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
      ADD_FAILURE() << "registry key not writable";
      return;
    }
    char old[MAX_PATH];
    DWORD size = sizeof old, type = 0;
    had_ = RegQueryValueExA(key, "DataDirectory", nullptr, &type, (BYTE*)old, &size) ==
           ERROR_SUCCESS;
    if (had_) old_.assign(old, size ? size - 1 : 0);
    if (value)
      RegSetValueExA(key, "DataDirectory", 0, REG_SZ, (const BYTE*)value, strlen(value) + 1);
    else
      RegDeleteValueA(key, "DataDirectory");
    RegCloseKey(key);
  }
  ~RegistryDataDirectory() {
    HKEY key;
    if (RegOpenKeyExA(root_, "Software\\Pellora", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    if (had_)
      RegSetValueExA(key, "DataDirectory", 0, REG_SZ, (const BYTE*)old_.c_str(), old_.size() + 1);
    else
      RegDeleteValueA(key, "DataDirectory");
    RegCloseKey(key);
  }

 private:
  HKEY root_;
  bool had_ = false;
  std::string old_;
};

std::string DataDirectory(short size = MAX_PATH) {
  char buffer[MAX_PATH] = "x";
  short n = PlrGetDataDirectory(buffer, size);
  EXPECT_EQ((size_t)n, strlen(buffer));
  return buffer;
}

/* Sets PELLORA_DATA for the scope (nullptr clears it); DataDirTest restores it afterwards. */
void SetDataEnv(const char* value) { SetEnvironmentVariableA("PELLORA_DATA", value); }

TEST_F(PlrSettings, DataDirectoryComesFromTheEnvironmentFirst) {
  RegistryDataDirectory user(HKEY_CURRENT_USER, "C:\\from-user");
  EXPECT_EQ(DataDirectory(), DataDir());
  SetDataEnv((DataDir() + "\\\\").c_str());
  EXPECT_EQ(DataDirectory(), DataDir());  // without its trailing separators
  SetDataEnv("C:\\");
  EXPECT_EQ(DataDirectory(), "C:\\");  // a root keeps it
  SetDataEnv("C:\\practice");
  EXPECT_EQ(DataDirectory(12), "C:\\practice");
  EXPECT_EQ(DataDirectory(11), "");  // one byte short of the terminator
}

TEST_F(PlrSettings, DataDirectoryThenFromTheRegistryThenBesideTheLibrary) {
  SetDataEnv(nullptr);
  {
    RegistryDataDirectory user(HKEY_CURRENT_USER, "C:\\from-user\\");
    RegistryDataDirectory machine(HKEY_LOCAL_MACHINE, "C:\\from-machine");
    EXPECT_EQ(DataDirectory(), "C:\\from-user");
  }
  {
    RegistryDataDirectory user(HKEY_CURRENT_USER, nullptr);
    RegistryDataDirectory machine(HKEY_LOCAL_MACHINE, "C:\\from-machine");
    EXPECT_EQ(DataDirectory(), "C:\\from-machine");
  }
  RegistryDataDirectory user(HKEY_CURRENT_USER, "");
  RegistryDataDirectory machine(HKEY_LOCAL_MACHINE, nullptr);
  char dll[MAX_PATH];
  GetModuleFileNameA(GetModuleHandleA("plr32.dll"), dll, sizeof dll);
  std::string beside = dll;
  beside.erase(beside.find_last_of('\\') + 1);
  EXPECT_EQ(DataDirectory(), beside + "data");
}

}  // namespace

/* Settings are read from memory: a write through the library, by this process or another, shows
** at the next read; a change of the file made otherwise once the file's time or size has been
** looked at again, at most 50 ms later. */
TEST_F(PlrSettings, WritesThroughTheLibraryShowAtOnceOtherChangesWithinTheBound) {
  constexpr DWORD kBound = 50, kPast = kBound + 30;
  ASSERT_TRUE(PlrWriteIntSetting("RECALL", "Months", 6, "PELLORA"));
  EXPECT_EQ(PlrGetIntSetting("RECALL", "Months", 0), 6);
  ASSERT_TRUE(PlrWriteIntSetting("RECALL", "Months", 7, "PELLORA"));
  EXPECT_EQ(PlrGetIntSetting("RECALL", "Months", 0), 7) << "this process's write";
  struct Change {
    const char* key;
    long value;
    const char* what;
  } const changes[] = {
      {"Months", 8, "a value of the same length"},
      {"Months", 12, "a longer value"},
      {"Weeks", 3, "a key that was absent"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    PlrGetIntSetting("RECALL", c.key, -1); /* what it was, now in memory */
    ASSERT_EQ(RunProcess("plr_test_child.exe", std::string("set PELLORA RECALL ") + c.key + " " +
                                                   std::to_string(c.value), 60000), 0);
    EXPECT_EQ(PlrGetIntSetting("RECALL", c.key, -1), c.value) << "another process's write";
    char text[16];
    PlrGetTextSetting("RECALL", c.key, "", text, sizeof text);
    EXPECT_EQ(std::string(text), std::to_string(c.value));
  }
  /* Changed by hand: the file removed, written again, rewritten with a value of the same
  ** length. */
  ASSERT_TRUE(DeleteFileA(DataFile("PELLORA.INI").c_str()));
  Sleep(kPast);
  EXPECT_EQ(PlrGetIntSetting("RECALL", "Months", -1), -1) << "no file, the default";
  WriteSettingsFile("PELLORA.INI", "[RECALL]\r\nMonths=24\r\n");
  Sleep(kPast);
  EXPECT_EQ(PlrGetIntSetting("RECALL", "Months", -1), 24);
  WriteSettingsFile("PELLORA.INI", "[RECALL]\r\nMonths=36\r\n");
  Sleep(kPast);
  EXPECT_EQ(PlrGetIntSetting("RECALL", "Months", -1), 36);
}
