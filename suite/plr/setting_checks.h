/*
** setting_checks.h - which settings names, sections, keys and values a settings file can hold as
** given. The library's settings exports and the database tool's setting commands apply these
** same checks (through settings.h, which applies them to every read and write), so that a name
** never reaches outside its own line of its own file and what is written is what is read back.
**
** A settings name names the file <name>.INI of the data directory: 1 to 64 characters of
** printable ASCII, none of \ / : * ? " < > |, no ".." (so it names no other folder and no drive),
** no blank or dot at either end, and no device name of the system as its first part (CON, PRN,
** AUX, NUL, COM0-COM9, LPT0-LPT9, CONIN$, CONOUT$, CLOCK$, in any case, also with an extension:
** "nul.txt" opens the device too).
**
** A section or key is 1 to 255 characters without control characters and without blanks at
** either end (the profile API drops them), and not starting with ";" (a comment line). A section
** holds no "[" or "]"; a key holds no "=" and does not start with "[".
**
** A text value is at most 32766 characters (a read into 32767 bytes holds it) without control
** characters and without blanks at either end. Values in quotes are kept: see settings.h.
*/
#pragma once

#include <cstddef>

namespace plr {

constexpr size_t kSettingsFileNameMaxChars = 64;
constexpr size_t kSettingNameMaxChars = 255;     /* a section or a key */
constexpr size_t kSettingValueMaxChars = 32766;

/* Why each cannot be used as given (a sentence for the user); nullptr when it can. A null
** pointer is refused like an empty text. */
const char* SettingsNameProblem(const char* name);
const char* SectionProblem(const char* section);
const char* KeyProblem(const char* key);
const char* ValueProblem(const char* value);

/* Whether `name` may name a settings file: SettingsNameProblem(name) == nullptr. */
bool IsPlainSettingsName(const char* name);

}  // namespace plr
