/*
** test_plr_settings.cpp - settings files and the data directory of plr32.dll: values written and
** read back, defaults, refused settings names, and the order in which the data directory is
** found (environment, HKCU, HKLM, beside the library).
*/
#include <windows.h>

#include <fstream>
#include <string>

#include "plr_test.h"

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

TEST_F(PlrSettings, SettingsNamesThatAreNotPlainFileNamesAreRefused) {
  // A file that a path-like name would reach if it were taken as given.
  const std::string outside = DataDir() + "\\sub";
  CreateDirectoryA(outside.c_str(), nullptr);
  WriteSettingsFile("sub\\X.INI", "[S]\r\nK=7\r\n");
  WriteSettingsFile("PELLORA.INI", "[S]\r\nK=7\r\n");
  const char* const refused[] = {"sub\\X", "sub/X", "..\\PELLORA", "..", "C:PELLORA", "", nullptr};
  for (const char* name : refused) {
    const std::string shown = name ? name : "(null)";
    EXPECT_EQ(PlrGetIntSettingFrom("S", "K", 3, name), 3) << shown;
    char buffer[20] = "x";
    EXPECT_EQ(PlrGetTextSettingFrom("S", "K", "def", buffer, sizeof buffer, name), 3) << shown;
    EXPECT_STREQ(buffer, "def") << shown;
    EXPECT_FALSE(PlrWriteIntSetting("S", "W", 1, name)) << shown;
  }
  EXPECT_EQ(ReadTextFile(DataFile("sub\\X.INI")), "[S]\r\nK=7\r\n");
  EXPECT_EQ(ReadTextFile(DataFile("PELLORA.INI")), "[S]\r\nK=7\r\n");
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
