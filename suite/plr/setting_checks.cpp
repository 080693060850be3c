/* setting_checks.cpp - see setting_checks.h. */
#include "setting_checks.h"

#include <cstring>

namespace plr {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsControl(char c) { return (unsigned char)c < 32 || c == 127; }

/* Length of `text`, or max + 1 when it is longer than `max` (it is not read further). */
size_t BoundedLength(const char* text, size_t max) {
  size_t n = 0;
  while (n <= max && text[n]) ++n;
  return n;
}

/* Whether `text` (of length n >= 1) survives a line of the settings file unchanged: no control
** characters and no blanks at either end. */
bool KeepsItsShape(const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (IsControl(text[i])) return false;
  return !IsBlank(text[0]) && !IsBlank(text[n - 1]);
}

/* Whether `part` (n characters) is the name of a device of the system, in any case. */
bool IsDeviceName(const char* part, size_t n) {
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$",
                                         "CLOCK$"};
  for (const char* device : kDevices)
    if (strlen(device) == n && _strnicmp(part, device, n) == 0) return true;
  // COM0-COM9 and LPT0-LPT9.
  return n == 4 && (_strnicmp(part, "COM", 3) == 0 || _strnicmp(part, "LPT", 3) == 0) &&
         part[3] >= '0' && part[3] <= '9';
}

}  // namespace

const char* SettingsNameProblem(const char* name) {
  static const char kProblem[] =
      "a settings name is a plain file name of at most 64 characters in the data folder: no "
      "folder, drive or device name";
  const size_t n = name ? BoundedLength(name, kSettingsFileNameMaxChars) : 0;
  if (n == 0 || n > kSettingsFileNameMaxChars) return kProblem;
  for (size_t i = 0; i < n; ++i)
    if ((unsigned char)name[i] < 32 || (unsigned char)name[i] > 126 ||
        strchr("\\/:*?\"<>|", name[i]))
      return kProblem;
  if (strstr(name, "..") || IsBlank(name[0]) || name[0] == '.' || IsBlank(name[n - 1]) ||
      name[n - 1] == '.')
    return kProblem;
  // The system takes "NUL", "nul.txt" and "NUL .x" alike for the device.
  size_t part = strcspn(name, ".");
  while (part > 0 && IsBlank(name[part - 1])) --part;
  return IsDeviceName(name, part) ? kProblem : nullptr;
}

bool IsPlainSettingsName(const char* name) { return SettingsNameProblem(name) == nullptr; }

const char* SectionProblem(const char* section) {
  const size_t n = section ? BoundedLength(section, kSettingNameMaxChars) : 0;
  if (n == 0 || n > kSettingNameMaxChars || !KeepsItsShape(section, n) || section[0] == ';' ||
      strpbrk(section, "[]"))
    return "a section is a name of 1 to 255 characters without control characters, \"[\" or "
           "\"]\", blanks at either end or a leading \";\"";
  return nullptr;
}

const char* KeyProblem(const char* key) {
  const size_t n = key ? BoundedLength(key, kSettingNameMaxChars) : 0;
  if (n == 0 || n > kSettingNameMaxChars || !KeepsItsShape(key, n) || key[0] == ';' ||
      key[0] == '[' || strchr(key, '='))
    return "a key is a name of 1 to 255 characters without control characters, \"=\", blanks "
           "at either end or a leading \";\" or \"[\"";
  return nullptr;
}

const char* ValueProblem(const char* value) {
  static const char kProblem[] =
      "a value has at most 32766 characters, no control characters and no blanks at either end";
  if (!value) return kProblem;
  const size_t n = BoundedLength(value, kSettingValueMaxChars);
  if (n > kSettingValueMaxChars || (n > 0 && !KeepsItsShape(value, n))) return kProblem;
  return nullptr;
}

}  // namespace plr
