/*
** settings_exports.cpp - the exported settings functions of plr32.dll (ordinals 60, 61, 63, 64,
** 65) and the data directory (ordinal 68). Rules in settings.h.
*/
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "guarded.h"
#include "plr.h"
#include "settings.h"

namespace {

short CopyOut(const char* text, char* buffer, short size) {
  size_t n = strlen(text);
  if (n >= (size_t)size) n = (size_t)size - 1;
  memcpy(buffer, text, n);
  buffer[n] = 0;
  return (short)n;
}

/* The default copied into the buffer: what a read gives when it cannot be made. */
short DefaultInto(const char* def, char* buffer, short size) {
  if (!buffer || size <= 0) return 0;
  return CopyOut(def ? def : "", buffer, size);
}

short ReadText(const std::string& file, const char* section, const char* key, const char* def,
               char* buffer, short size) {
  if (!buffer || size <= 0) return 0;
  if (file.empty() || !section || !key) return DefaultInto(def, buffer, size);
  if (!def) def = "";
  return (short)GetPrivateProfileStringA(section, key, def, buffer, (DWORD)size, file.c_str());
}

}  // namespace

extern "C" {

short WINAPI PlrGetTextSettingFrom(const char* section, const char* key, const char* def,
                                   char* buffer, short size, const char* settingsName) {
  return plr::Guarded<short>(DefaultInto(def, buffer, size), [&] {
    return ReadText(plr::SettingsFile(settingsName), section, key, def, buffer, size);
  });
}

short WINAPI PlrGetTextSetting(const char* section, const char* key, const char* def,
                               char* buffer, short size) {
  return PlrGetTextSettingFrom(section, key, def, buffer, size, PLR_SETTINGS_NAME);
}

long WINAPI PlrGetIntSettingFrom(const char* section, const char* key, long def,
                                 const char* settingsName) {
  if (!section || !key) return def;
  return plr::Guarded<long>(def, [&] {
    return plr::ReadIntSetting(plr::SettingsFile(settingsName), section, key, def);
  });
}

long WINAPI PlrGetIntSetting(const char* section, const char* key, long def) {
  return PlrGetIntSettingFrom(section, key, def, PLR_SETTINGS_NAME);
}

BOOL WINAPI PlrWriteIntSetting(const char* section, const char* key, long value,
                               const char* settingsName) {
  return plr::Guarded<BOOL>(FALSE, [&]() -> BOOL {
    const std::string file = plr::SettingsFile(settingsName);
    if (file.empty() || !section || !*section || !key || !*key) return FALSE;
    char text[16];
    snprintf(text, sizeof text, "%ld", value);
    return WritePrivateProfileStringA(section, key, text, file.c_str());
  });
}

short WINAPI PlrGetDataDirectory(char* buffer, short size) {
  if (!buffer || size <= 0) return 0;
  *buffer = 0;
  return plr::Guarded<short>(0, [&]() -> short {
    const std::string dir = plr::DataDirectory();
    if (dir.size() >= (size_t)size) return 0;
    memcpy(buffer, dir.c_str(), dir.size() + 1);
    return (short)dir.size();
  });
}

}  // extern "C"
