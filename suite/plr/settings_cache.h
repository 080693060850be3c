/*
** settings_cache.h - the settings files' values served from memory.
**
** What this process read of a settings file stays in memory. The file's time of last write and
** its size are looked at again at most every kSettingsCheckMs; when either changed, or the file
** came or went, what was read of it is forgotten and the next reads go to the file (through the
** system's profile API, so a value is exactly what the API reads). A write through this code,
** in any process of the desktop, counts in memory every copy of the code maps, and a reader that
** sees the count move forgets what it read: such a write is seen at the next read everywhere;
** any other change of the file (by hand, by another program) within kSettingsCheckMs.
*/
#pragma once
#include <windows.h>

#include <string>

namespace plr {

constexpr DWORD kSettingsCheckMs = 50;

/* The value of `key` in `section` of the settings file `file`, as GetPrivateProfileString reads
** it; false when the file has no such key. The names are already checked. */
bool CachedSetting(const std::string& file, const char* section, const char* key, std::string* value);
/* Forgets what was read of `file`, here and in every other reader: it was just written. */
void ForgetSettings(const std::string& file);

}  // namespace plr
