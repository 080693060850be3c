/*
** settings_exports.cpp - the exported settings functions of plr32.dll (ordinals 60, 61, 63, 64,
** 65) and the data directory (ordinal 68). Rules in settings.h: every settings name, section and
** key is checked (setting_checks.h) before the settings file is touched; a refused read gives
** the default, a refused write FALSE with the file unchanged.
*/
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "plr.h"
#include "settings.h"
#include "shared/guarded_call.h"

extern "C" {

short WINAPI PlrGetTextSettingFrom(const char* section, const char* key, const char* def,
                                   char* buffer, short size, const char* settingsName) {
  return guarded::Call<short>(plr::CopySettingDefault(def, buffer, size), [&] {
    return plr::ReadTextSetting(plr::SettingsFile(settingsName), section, key, def, buffer,
                                 size);
  });
}

short WINAPI PlrGetTextSetting(const char* section, const char* key, const char* def,
                               char* buffer, short size) {
  return PlrGetTextSettingFrom(section, key, def, buffer, size, PLR_SETTINGS_NAME);
}

long WINAPI PlrGetIntSettingFrom(const char* section, const char* key, long def,
                                 const char* settingsName) {
  return guarded::Call<long>(def, [&] {
    return plr::ReadIntSetting(plr::SettingsFile(settingsName), section, key, def);
  });
}

long WINAPI PlrGetIntSetting(const char* section, const char* key, long def) {
  return PlrGetIntSettingFrom(section, key, def, PLR_SETTINGS_NAME);
}

BOOL WINAPI PlrWriteIntSetting(const char* section, const char* key, long value,
                               const char* settingsName) {
  return guarded::Call<BOOL>(FALSE, [&]() -> BOOL {
    char text[16];
    snprintf(text, sizeof text, "%ld", value);
    return plr::WriteTextSetting(plr::SettingsFile(settingsName), section, key, text);
  });
}

short WINAPI PlrGetDataDirectory(char* buffer, short size) {
  if (!buffer || size <= 0) return 0;
  *buffer = 0;
  return guarded::Call<short>(0, [&]() -> short {
    const std::string dir = plr::DataDirectory();
    if (dir.size() >= (size_t)size) return 0;
    memcpy(buffer, dir.c_str(), dir.size() + 1);
    return (short)dir.size();
  });
}

}  // extern "C"
