/*
** settings.cpp - where the data directory and the settings files are, and reading integers
** from a settings file (see settings.h for the rules).
*/
#include "settings.h"

#include "connection_check.h"
#include "library_module.h"
#include "settings_cache.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plr {
namespace {

const char kRegistryKey[] = "Software\\Pellora";
const char kRegistryValue[] = "DataDirectory";

/* The registry value DataDirectory under `root`, environment references expanded; "" if unset. */
std::string RegistryDirectory(HKEY root) {
  HKEY key;
  if (RegOpenKeyExA(root, kRegistryKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return "";
  char value[MAX_PATH] = "";
  DWORD type = 0, size = sizeof value - 1;
  LONG rc = RegQueryValueExA(key, kRegistryValue, nullptr, &type, (BYTE*)value, &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return "";
  value[size < sizeof value ? size : sizeof value - 1] = 0;
  if (type == REG_SZ) return value;
  char expanded[MAX_PATH];
  DWORD n = ExpandEnvironmentStringsA(value, expanded, sizeof expanded);
  return n && n <= sizeof expanded ? expanded : "";
}

/* The folder "data" beside this library. */
std::string DefaultDirectory() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(ThisLibrary(), path, sizeof path);
  if (n == 0 || n >= sizeof path) return "data";
  std::string dir(path, n);
  size_t slash = dir.find_last_of("\\/");
  dir.erase(slash == std::string::npos ? 0 : slash + 1);
  return dir + "data";
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool NamesFit(const char* section, const char* key) {
  return !SectionProblem(section) && !KeyProblem(key);
}

/* Whether the profile API would drop the quotes around `value` when reading it back. */
bool LosesItsQuotes(const std::string& value) {
  return !value.empty() && (value.front() == '"' || value.front() == '\'') &&
         value.back() == value.front();
}

}  // namespace

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && IsSeparator(path.back())) {
    if (path.size() == 3 && path[1] == ':') break;  // "C:\"
    path.pop_back();
  }
  return path;
}

std::string DataDirectory() {
  char env[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("PELLORA_DATA", env, sizeof env);
  std::string dir = n && n < sizeof env ? std::string(env, n) : "";
  if (dir.empty()) dir = RegistryDirectory(HKEY_CURRENT_USER);
  if (dir.empty()) dir = RegistryDirectory(HKEY_LOCAL_MACHINE);
  if (dir.empty()) dir = DefaultDirectory();
  return WithoutTrailingSeparator(dir);
}

std::string SettingsFileIn(const std::string& dir, const char* name) {
  if (!IsPlainSettingsName(name) || dir.empty()) return "";
  std::string file = WithoutTrailingSeparator(dir);
  if (!IsSeparator(file.back())) file += '\\';
  file += std::string(name) + ".INI";
  return file.size() < MAX_PATH ? file : "";
}

std::string SettingsFile(const char* name) { return SettingsFileIn(DataDirectory(), name); }

short CopySettingDefault(const char* def, char* buffer, short size) {
  if (!buffer || size <= 0) return 0;
  if (!def) def = "";
  size_t n = strlen(def);
  if (n >= (size_t)size) n = (size_t)size - 1;
  memcpy(buffer, def, n);
  buffer[n] = 0;
  return (short)n;
}

short ReadTextSetting(const std::string& file, const char* section, const char* key,
                      const char* def, char* buffer, short size) {
  if (!buffer || size <= 0) return 0;
  if (file.empty() || !NamesFit(section, key)) return CopySettingDefault(def, buffer, size);
  if (!def) def = "";
  std::string value;
  if (CachedSetting(file, section, key, &value)) return CopySettingDefault(value.c_str(), buffer, size);
  /* Absent: the default, which the profile API gives without its trailing blanks. */
  const size_t n = strlen(def);
  if (n > 1 && def[n - 1] == ' ')
    return (short)GetPrivateProfileStringA(section, key, def, buffer, (DWORD)size, file.c_str());
  return CopySettingDefault(def, buffer, size);
}

std::string MeaningProblem(const char* section, const char* key, const char* value) {
  if (!section || !key || !value || !*value || lstrcmpiA(section, "DATABASE") != 0 ||
      lstrcmpiA(key, "Connection") != 0)
    return "";
  return kdb::ConnectionProblem(value);
}

bool WriteTextSetting(const std::string& file, const char* section, const char* key,
                      const char* value) {
  if (file.empty() || !NamesFit(section, key) || ValueProblem(value) ||
      !MeaningProblem(section, key, value).empty())
    return false;
  const std::string text = LosesItsQuotes(value) ? '"' + std::string(value) + '"' : value;
  const bool written = WritePrivateProfileStringA(section, key, text.c_str(), file.c_str()) != FALSE;
  ForgetSettings(file); /* this process reads what it wrote at once */
  return written;
}

bool RemoveSetting(const std::string& file, const char* section, const char* key) {
  if (file.empty() || !NamesFit(section, key)) return false;
  const bool removed = WritePrivateProfileStringA(section, key, nullptr, file.c_str()) != FALSE;
  ForgetSettings(file);
  return removed;
}

long ReadIntSetting(const std::string& file, const char* section, const char* key, long def) {
  if (file.empty() || !NamesFit(section, key)) return def;
  char text[64] = "";
  std::string stored;
  if (CachedSetting(file, section, key, &stored)) CopySettingDefault(stored.c_str(), text, sizeof text);
  char* end = nullptr;
  errno = 0;
  long value = strtol(text, &end, 10);
  if (end == text || errno == ERANGE) return def;
  while (*end == ' ' || *end == '\t') ++end;
  return *end ? def : value;
}

}  // namespace plr
