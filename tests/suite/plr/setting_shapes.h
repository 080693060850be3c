/*
** setting_shapes.h - the settings names, sections, keys and values that the settings code must
** refuse, and shapes next to them that it must keep, as one table: the library's exports, its
** settings code and the database tool's setting commands are all driven by it (they share one
** check, so they must agree on every row).
**
** Every refused row is built around the setting [GENERAL] def_prov of SettingsBefore(), so that
** a read that took the shape as given would find that setting instead of giving the default.
*/
#pragma once

#include <string>
#include <vector>

/* The settings file each table runs on: comments, quotes, blanks and a second section, in the
** file's own line ends. Not one byte of it may change when a row is refused. */
inline std::string SettingsBefore() {
  return "; the practice's settings\r\n"
         "[GENERAL]\r\n"
         "def_prov=17\r\n"
         "Font1=\"Arial,9\"\r\n"
         "\r\n"
         "[PLCTREEM]\r\n"
         "Retry=5\r\n";
}

struct SettingShape {
  const char* what;  /* shown when the row fails */
  std::string section, key, value;
  /* Whether the row can be given to the tool as command-line arguments (the system's command
  ** line is shorter than the longest rows). */
  bool fitsCommandLine = true;
};

/* Section and key shapes that no read or write may take. The value is one every check keeps. */
inline std::vector<SettingShape> RefusedSettingNames() {
  const std::string overBound(256, 'K'), huge(40000, 'K');
  return {
      {"section with CR LF", "GENERAL\r\n[PLCTREEM", "def_prov", "1"},
      {"section with LF", "GEN\nERAL", "def_prov", "1"},
      {"section with CR", "GEN\rERAL", "def_prov", "1"},
      {"section with a tab", "GEN\tERAL", "def_prov", "1"},
      {"section with [", "[GENERAL", "def_prov", "1"},
      {"section with ]", "GENERAL]", "def_prov", "1"},
      {"section ending another", "GENERAL]\r\ndef_prov=0\r\n[X", "def_prov", "1"},
      {"section starting with ;", ";GENERAL", "def_prov", "1"},
      {"empty section", "", "def_prov", "1"},
      {"section with a leading blank", " GENERAL", "def_prov", "1"},
      {"section with a trailing blank", "GENERAL ", "def_prov", "1"},
      {"section over 255 characters", overBound, "def_prov", "1", true},
      {"section of 40,000 characters", huge, "def_prov", "1", false},
      {"key with CR LF", "GENERAL", "def_prov\r\n[PLCTREEM]\r\nRetry", "1"},
      {"key with LF", "GENERAL", "def\nprov", "1"},
      {"key with CR", "GENERAL", "def\rprov", "1"},
      {"key with =", "GENERAL", "def_prov=0", "1"},
      {"key starting with [", "GENERAL", "[def_prov", "1"},
      {"key starting with ;", "GENERAL", ";def_prov", "1"},
      {"empty key", "GENERAL", "", "1"},
      {"key with a leading blank", "GENERAL", " def_prov", "1"},
      {"key with a trailing blank", "GENERAL", "def_prov ", "1"},
      {"key with DEL", "GENERAL", "def_prov\x7f", "1"},
      {"key over 255 characters", "GENERAL", overBound, "1", true},
      {"key of 40,000 characters", "GENERAL", huge, "1", false},
  };
}

/* Values that no text write may take, under a section and key every check keeps. */
inline std::vector<SettingShape> RefusedSettingValues() {
  return {
      {"value with CR LF and a section", "GENERAL", "def_prov", "DR1\r\n[PLCTREEM]\r\nRetry=0"},
      {"value with LF", "GENERAL", "def_prov", "DR1\nRetry=0"},
      {"value with CR", "GENERAL", "def_prov", "DR1\r"},
      {"value with a tab", "GENERAL", "def_prov", "DR\t1"},
      {"value with a leading blank", "GENERAL", "def_prov", " DR1"},
      {"value with a trailing blank", "GENERAL", "def_prov", "DR1 "},
      {"value over 32766 characters", "GENERAL", "def_prov", std::string(32767, 'v'), false},
      {"value of 40,000 characters", "GENERAL", "def_prov", std::string(40000, 'v'), false},
  };
}

/* Shapes every check keeps, each read back exactly as written: the profile API's own quotes,
** characters that only mean something elsewhere in a line, and names and values at the bound. */
inline std::vector<SettingShape> KeptSettingShapes() {
  return {
      {"value in double quotes", "GENERAL", "def_prov", "\"DR1\""},
      {"value in single quotes", "GENERAL", "def_prov", "'DR1'"},
      {"value of one double quote", "GENERAL", "def_prov", "\""},
      {"value of two double quotes", "GENERAL", "def_prov", "\"\""},
      {"value of one single quote", "GENERAL", "def_prov", "'"},
      {"value opening a quote only", "GENERAL", "def_prov", "\"DR1"},
      {"value of mixed quotes", "GENERAL", "def_prov", "\"DR1'"},
      {"value of two quoted words", "GENERAL", "def_prov", "\"a\" and \"b\""},
      {"value with = [ ] ;", "GENERAL", "def_prov", "a=b [c] ;d"},
      {"value with inner blanks", "GENERAL", "Font1", "Arial, 9"},
      {"empty value", "GENERAL", "def_prov", ""},
      {"key with ] and ;", "GENERAL", "def]prov;x", "2"},
      {"section with = and ;", "GEN=ERAL;", "def_prov", "3"},
      {"section of 255 characters", std::string(255, 'S'), "def_prov", "4"},
      {"key of 255 characters", "GENERAL", std::string(255, 'K'), "5"},
      {"value of 32766 characters", "GENERAL", "def_prov", std::string(32766, 'v'), false},
  };
}

/* Settings (file) names that no read or write may take: devices, paths, drives, bounds. */
inline std::vector<std::string> RefusedSettingsFileNames() {
  return {"NUL",      "nul",         "Nul",      "AUX",          "aux",       "CON",
          "con",      "PRN",         "COM1",     "com1",         "COM9",      "LPT1",
          "lpt1",     "LPT9",        "NUL.txt",  "nul.INI",      "COM1.log",  "Aux.x.y",
          "CON .x",   "CONIN$",      "conout$",  "CLOCK$",       "sub\\X",    "sub/X",
          "..\\PELLORA", "../PELLORA", "..",     ".",            "C:PELLORA", "C:\\PELLORA",
          "\\\\server\\share\\PELLORA", "\\PELLORA", "PELLORA.",  " PELLORA", "PELLORA ",
          ".PELLORA", "PEL*",        "PEL?",     "PEL|X",        "PEL<X",     "PEL>X",
          "PEL\"X",   "PEL\r\nX",    "PEL\tX",   "PEL\x80X",     "",          std::string(65, 'P'),
          std::string(40000, 'P')};
}

/* Settings names that are plain file names of the data folder, some near a device's name. */
inline std::vector<std::string> KeptSettingsFileNames() {
  return {"PELLORA", "OTHER",   "my-settings_2", "PELLORA.OLD", "COM10", "LPT",
          "NULL",    "CONSOLE", "AUXILIARY",     "Con1",        "A B",   std::string(64, 'P')};
}
