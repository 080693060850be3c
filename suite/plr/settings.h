/*
** settings.h - the suite's settings files and its data directory.
**
** The data directory is, in this order: the environment variable PELLORA_DATA; the registry
** value DataDirectory (REG_SZ or REG_EXPAND_SZ) of HKCU\Software\Pellora, then of
** HKLM\Software\Pellora; the folder "data" beside plr32.dll. The first that is set and not
** empty wins. It is given without a trailing separator unless it is a root ("C:\").
**
** A settings name ("PELLORA") names the file <data directory>\<name>.INI, read and written
** through the system's profile API. A settings name must be a plain file name: empty names,
** names with "\", "/", ":" or "..", and names too long for a path are refused (reads give the
** default, writes fail).
*/
#pragma once
#include <string>

namespace plr {

/* The data directory as described above. */
std::string DataDirectory();
/* Removes trailing separators unless the path is a root ("C:\", "\"). */
std::string WithoutTrailingSeparator(std::string path);
/* Whether `name` may name a settings file (see above). */
bool IsPlainSettingsName(const char* name);
/* Full path of the settings file `name` in the data directory; "" when the name is refused. */
std::string SettingsFile(const char* name);
/* Full path of the settings file `name` in directory `dir` (a trailing separator is allowed);
** "" when the name is refused or the path is too long. */
std::string SettingsFileIn(const std::string& dir, const char* name);
/* Copies `def` (nullptr = "") into `buffer` of `size` bytes, cut and terminated; its length. */
short CopySettingDefault(const char* def, char* buffer, short size);
/* Reads text setting `key` of `section` from `file` into `buffer` of `size` bytes (always
** terminated): the value, or `def` when it is absent or the file name was refused (""). Returns
** the length copied. */
short ReadTextSetting(const std::string& file, const char* section, const char* key,
                      const char* def, char* buffer, short size);
/* Writes `value` as text setting `key` of `section` into `file`. False when the file name was
** refused (""), the section or key is empty, or the system could not write the file. */
bool WriteTextSetting(const std::string& file, const char* section, const char* key,
                      const char* value);
/* Reads an integer: `def` when absent, empty or not a whole decimal number (blanks around it
** are allowed). */
long ReadIntSetting(const std::string& file, const char* section, const char* key, long def);

}  // namespace plr
