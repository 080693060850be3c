/*
** plr.h - the utility library plr32.dll as the host and the suite use it: login and rights,
** messages, settings, dates, names, the single-instance claim, program start and the recent
** patients.
**
** Every function is stdcall. The functions named PLR_... and ExistsPreviousInstance are exported
** by name; the others are exported by ordinal only (the ordinal is given with each) and are
** declared here under names of our own. Inside the host they forward through the entry-point
** table of binding.h; the library defines them with exactly these prototypes.
**
** Day numbers: day 1 is 1 March 1700 in the proleptic Gregorian calendar; consecutive days have
** consecutive numbers up to day 3031453, 31 December 9999; 0 = no date, and so is every number
** outside 1-3031453. The clinical-record module's day numbers are 72988 lower (days since 30
** December 1899).
*/
#ifndef TORVANE_PLATFORM_PLR_H
#define TORVANE_PLATFORM_PLR_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Ordinals of the functions exported by ordinal only. */
enum {
  PLR_ORD_RECORD_LOCKED = 3,
  PLR_ORD_DB_ERROR = 4,
  PLR_ORD_PLACE_DIALOG = 11,
  PLR_ORD_MESSAGE = 20,
  PLR_ORD_LOGIN = 23,
  PLR_ORD_MARK_DATE_CHECKS = 41,
  PLR_ORD_DATE_CHECKS_DONE = 42,
  PLR_ORD_RECENT_GET = 43,
  PLR_ORD_RECENT_ADD = 44,
  PLR_ORD_RECENT_REMOVE = 46,
  PLR_ORD_START_PROGRAM = 53,
  PLR_ORD_TEXT_SETTING_FROM = 60,
  PLR_ORD_INT_SETTING_FROM = 61,
  PLR_ORD_WRITE_INT_SETTING = 63,
  PLR_ORD_TEXT_SETTING = 64,
  PLR_ORD_INT_SETTING = 65,
  PLR_ORD_DATA_DIRECTORY = 68,
  PLR_ORD_FORMAT_PHONE = 74,
  PLR_ORD_CHECK_RIGHT = 100
};

/* Message kinds of PlrMessage. */
enum { PLR_MSG_PLAIN = 0, PLR_MSG_WARNING = 5, PLR_MSG_ERROR = 6 };

/* Rights the host and its modules check. */
enum {
  PLR_RIGHT_NEW_FAMILY = 48,
  PLR_RIGHT_NOTE_EDITOR = 49,
  PLR_RIGHT_CLINICAL_RECORD = 58,
  PLR_RIGHT_MORE_INFO = 143
};

/* The settings file of the suite ("PELLORA" = PELLORA.INI in the data directory). */
#define PLR_SETTINGS_NAME "PELLORA"

/* ---- login and rights ---- */

/* ordinal 23. Asks for user name and password in a dialog owned by `owner` (centred on it) and
** logs the user in for this process. Returns the user's number (> 0), or -1 when no user is
** logged in (cancelled, three failed tries, no database); a failed login also ends an earlier
** one. Users and their salted PBKDF2-HMAC-SHA256 password hashes live in the practice database
** (data file 900); the database tool creates them. */
short WINAPI PlrLogin(HINSTANCE instance, HWND owner);
/* ordinal 100. Whether the acting user holds right `right` (`reserved` 0). > 0 = granted (also
** after a supervisor override in a second login, which then acts until
** PLR_SetOverrideToLoggedIn); 0 = refused; < 0 = nobody is logged in. */
short WINAPI PlrCheckRight(HWND owner, short right, short reserved);
/* Ends a supervisor override: the logged-in user acts again. */
void WINAPI PLR_SetOverrideToLoggedIn(void);
/* Who is logged in to this process (not a supervisor acting through an override): the user's
** login name into `login` and display name into `name` (buffers of `loginSize` and `nameSize`
** bytes, cut to fit, always terminated; either may be null; 21 and 41 bytes hold every name).
** Returns the user's number (> 0); 0 = nobody is logged in; -1 = the user's record cannot be
** read (both texts then ""). */
long WINAPI PLR_GetLoggedInUser(char* login, short loginSize, char* name, short nameSize);

/* Claims the named single-instance mutex for the life of the process. Nonzero when another
** process holds it already (this one then holds nothing). */
BOOL WINAPI ExistsPreviousInstance(const char* name);

/* ---- messages ---- */

/* ordinal 20. Shows message `number` of the suite's table, modal to `owner`, its caption naming
** the number ("Pellora error - message 3040"); `n1` and `n2` are placed in the text where the
** message says. `kind` 6 error, 5 warning, 0 plain (information icon); `style` message-box bits
** (MB_OKCANCEL, MB_YESNO, MB_SYSTEMMODAL ...).
** Returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO); 0 when no box could be shown. */
int WINAPI PlrMessage(HWND owner, short kind, short number, long n1, long n2, UINT style);
/* ordinal 4. Shows the database error for data file `file`: error number `error` with the
** library's text for it and the last file number `lastFile`. For `file` 0 (the database as a
** whole, which cannot be used) the report names the data directory and the tool's check.
** Returns IDOK. */
int WINAPI PlrDbError(HWND owner, short file, short error, short lastFile);
/* ordinal 3. Record-locked prompt naming data file `file`: 4 (IDRETRY) = try again, else 2. */
int WINAPI PlrRecordLocked(HWND owner, short file);
/* Shows that no practice database was found in the data directory (which it names). */
void WINAPI PLR_DBFindErr(HWND owner);

/* ---- settings: the suite's settings file in the data directory, through the profile API ----
** A settings name is a plain file name of the data directory (no folder, drive or device name
** such as NUL or COM1, at most 64 characters); a section or key has 1 to 255 characters, no
** control characters or blanks at either end, no leading ";", no "[" or "]" in a section and no
** "=" or leading "[" in a key. A read with a name outside these gives the default; a write
** fails and leaves the file as it was. */

/* ordinal 65. Integer setting `key` of `section` in PELLORA.INI; `def` when absent or not a
** number. */
long WINAPI PlrGetIntSetting(const char* section, const char* key, long def);
/* ordinal 64. Text setting into `buffer` of `size` bytes (always terminated); `def` when absent.
** Returns the length copied. */
short WINAPI PlrGetTextSetting(const char* section, const char* key, const char* def,
                               char* buffer, short size);
/* ordinal 60. As ordinal 64, from settings file `settingsName` (e.g. "PELLORA"). */
short WINAPI PlrGetTextSettingFrom(const char* section, const char* key, const char* def,
                                   char* buffer, short size, const char* settingsName);
/* ordinal 61. As ordinal 65, from settings file `settingsName`. */
long WINAPI PlrGetIntSettingFrom(const char* section, const char* key, long def,
                                 const char* settingsName);
/* ordinal 63. Writes integer setting `key` of `section` into `settingsName`. Nonzero on success. */
BOOL WINAPI PlrWriteIntSetting(const char* section, const char* key, long value,
                               const char* settingsName);
/* ordinal 68. The suite's data directory into `buffer` of `size` bytes, without a trailing
** separator unless it is a root. Found in this order: environment variable PELLORA_DATA, the
** registry value HKCU then HKLM "Software\Pellora\DataDirectory", the folder "data" beside
** plr32.dll. Returns its length, 0 when it does not fit. */
short WINAPI PlrGetDataDirectory(char* buffer, short size);

/* ---- program start, dialogs ---- */

/* ordinal 53. Starts the program of `commandLine` with show mode `show`. Returns a value above 31
** on success (33), an error code below 32 on failure as WinExec reports it: 2 file not found,
** 3 path not found, 11 not a program, 0 any other failure. */
UINT WINAPI PlrStartProgram(const char* commandLine, short show);
/* ordinal 11. Places dialog `dialog` relative to `owner`; `code` 10 = centred on the owner (on the
** screen when it has none or it is hidden), kept inside the work area; any other code leaves the
** dialog where it is. Nonzero on success. */
short WINAPI PlrPlaceDialog(HWND dialog, HWND owner, short code);

/* ---- date checks of the ledger (ordinals 41, 42) ---- */

/* ordinal 42. Nonzero when the system-date checks of kind `kind` were already made today on this
** workstation (so they need not run again). The marker is the day number in PELLORA.INI,
** section DATECHECKS, key "<computer name>.<kind>". */
short WINAPI PlrDateChecksDone(HWND owner, short kind);
/* ordinal 41. Records that the checks of kind `kind` are made today (`done` 1) or clears it (0).
** Nonzero on success. */
short WINAPI PlrMarkDateChecks(HWND owner, short kind, short done);

/* ---- recent patients: three entries per user, newest first, in the practice database (data
** file 905); with nobody logged in they belong to user 0 ---- */

/* ordinal 43. Entry `entry` (1-3): the patient id into *id (0 = none) and its line (up to 102
** characters) into `line` (at least 103 bytes). Returns 1 when the entry exists, else 0. */
short WINAPI PlrRecentGet(short entry, long* id, char* line);
/* ordinal 44. Puts patient `id` with `line` first; an older entry for the same id goes. */
short WINAPI PlrRecentAdd(const char* line, long id);
/* ordinal 46. Removes entry `entry` (1-3); the later ones move up. */
short WINAPI PlrRecentRemove(short entry);

/* ordinal 74. Formats the phone digits `digits` for display into `out` (at least 20 bytes):
** 10 digits "(999)999-9999", 7 digits "999-9999", others as given. Returns `out`. */
char* WINAPI PlrFormatPhone(char* out, const char* digits);

/* ---- dates ---- */

/* Day number of a date; 0 when year, month and day are not a date (years 1700-9999). */
long WINAPI PLR_DateIn(short year, short month, short day);
/* Splits a day number; a day number of 0 or below gives 0, 0, 0. */
void WINAPI PLR_DateOut(long date, short* year, short* month, short* day);
/* Today's day number. Mode 2 also writes today as display text into `text` (>= 24 bytes);
** mode 0 leaves `text` alone. */
long WINAPI PLR_SysDate(short mode, char* text);
/* The display text of a day number ("MM/DD/YYYY"; "" for 0) into `text` (>= 20 bytes). Returns
** `text`. */
char* WINAPI PLR_FormatNDate2000(char* text, long date);
/* Reads a typed date with a four-digit year. On success writes the normalised display text into
** `normal` (>= 12 bytes), the parts into *day, *month, *year and returns nonzero; otherwise 0.
** `flags` is 0. The accepted forms are documented with the library. */
short WINAPI PLR_fmtDateString2000(char* normal, const char* text, short flags, short* day,
                                   short* month, short* year);
/* As PLR_fmtDateString2000 for a two-digit year ("MMDDYY", "MM/DD/YY"): *year is 1900 + YY. */
short WINAPI PLR_fmtDateString1900(char* normal, const char* text, short flags, short* day,
                                   short* month, short* year);
/* Week day of a date, 1 = Sunday ... 7 = Saturday; 0 when it is not a date. */
short WINAPI PLR_week_day(short year, short month, short day);
/* The name of `month` (1-12) into `name` (>= 20 bytes; "" for another month). Returns `name`. */
char* WINAPI PLR_getmonth_name(short month, char* name);

/* ---- names ---- */

/* "Last, First M" from the parts into `out`, cut to `size` - 1 characters. `middle` points at the
** middle initial (one character; NUL or blank = none). Returns `out`. */
char* WINAPI PLR_PackName(char* out, const char* last, const char* first, const char* middle,
                          short size);
/* The inverse of PLR_PackName for a typed name "Last, First M": the last name into `last`
** (21 bytes), the first into `first` (16 bytes), the middle initial into `middle` (2 bytes). */
void WINAPI PLR_UnpackName(const char* name, char* last, char* first, char* middle);
/* Strings of the library: 0 the label of the identity number, 10 the patient search's radio
** text for it. "" for any other. */
const char* WINAPI PLR_GetString(short number);

#ifdef __cplusplus
}
#endif

#endif
