/*
** search_window.h - the patient search without its dialog: which lines a typed text gives and
** what the window of seven lines holds after a scroll, read from the record database.
**
** The window shows patients in the order of the mode's index (in phone mode: by the phone
** number of their address, then each address's patients), one line of context before the first
** patient at or after the text and six after it. Each line remembers where its patient stands:
** the record position in the patient file, or in phone mode the patient id. Scrolling moves the
** window through the whole index by one line or by six, skipping patients the filter hides.
*/
#ifndef TORVANE_PATIENT_SEARCH_SEARCH_WINDOW_H
#define TORVANE_PATIENT_SEARCH_SEARCH_WINDOW_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "file_table.h"
#include "search_line.h"

/* Lines of the window and the page a scroll moves by. */
constexpr int kWindowLines = 7;
constexpr int kPageLines = 6;
/* Scroll bar positions: a window in the middle of the index, and its two ends. */
constexpr int kScrollTop = 0, kScrollMiddle = 3, kScrollBottom = 6;

struct SearchOptions {
  int mode = 148;            /* radio id 148-153 */
  bool selectById = false;   /* setting SelectByID: index 19, the text as a number */
  bool editFamilyId = false; /* setting EditFamilyID: fourth column "id,family" */
  bool guarantors = false;   /* guarantor mode: guarantors only */
  bool showArchived = false; /* check box 927 */
  bool archivedOnly = false; /* archived patients only */
  bool noMark = false;       /* never show the mark */
};

struct SearchLine {
  std::string text;
  long data = 0; /* record position, or the patient id in phone mode */
};

struct SearchWindow {
  std::vector<SearchLine> lines;
  int selected = -1;          /* the line to select, -1 none */
  int scrollPos = kScrollTop; /* 0-6 */
  bool scrollEnabled = false;
  long patient = 0; /* the patient of the only line, else 0 */
};

enum ScrollMove { SCROLL_LINE_UP, SCROLL_LINE_DOWN, SCROLL_PAGE_UP, SCROLL_PAGE_DOWN };

/* Whether the filter shows a patient: with archivedOnly only archived patients; otherwise not
** archived unless showArchived, and in guarantor mode a guarantor. */
bool PatientPassesFilter(const uint8_t* patient, const SearchOptions& options);
/* The line style of the options (mode, marks, the family column under EditFamilyID or
** SelectByID). */
LineStyle LineStyleOf(const SearchOptions& options);
/* The phone-mode walk is used: mode 151 without SelectByID. */
bool UsesPhoneWalk(const SearchOptions& options);

/* Searches for `text` (at most 31 characters are read; trailing blanks are removed except in
** mode 149) and fills `window`: the record before the first match as line 0 and line 1
** selected; line 0 selected when the first line is itself the first match (nothing at or below
** the text, an exact match with nothing before it, a context record the filter hides, the walk
** back of guarantor mode reaching the start of the index) or when only one line was found. An
** empty text empties the window and disables the scroll bar. The patient file is opened through
** `patients` (phone mode opens its files under a session of its own) and closed again. Error
** 160 starts the search again; another database error shows message 3020 to `owner` and leaves
** the lines read so far. Returns the number of lines, or -1 after an error. */
int SearchPatients(HWND owner, const FileDescriptor* patients, const char* text,
                   const SearchOptions& options, SearchWindow* window);

/* Moves the window by one line or six, up or down, from its first or last line; the line at
** the other end goes (up-scrolling fills a window shorter than seven lines instead). A window
** of fewer than seven lines does not scroll down. Reaching the end of the index sets the scroll
** position to 6 (down) or 0 (up), otherwise it is 3; the selected line index stays. A database
** error shows message 3020 and keeps what was read. Returns the number of lines moved, or -1
** after an error. */
int ScrollPatients(HWND owner, const FileDescriptor* patients, const SearchOptions& options,
                   ScrollMove move, SearchWindow* window);

/* --- shared with the phone walk (phone_search.cpp) --- */

/* Adds `line` at the end (down) or the start of the window for a scroll; see ScrollPatients. */
void ShiftWindow(SearchWindow* window, bool down, SearchLine line);
/* The selection and scroll state after a search that found `window->lines` with the first line
** being context (`firstIsContext`) and the index ended before seven lines. */
void FinishSearch(SearchWindow* window, bool firstIsContext);
/* Shows message 3020 with `error` to `owner` and returns -1. */
int SearchFailed(HWND owner, short error);
/* How many times error 160 restarts a search before it counts as an error. */
constexpr int kRestartLimit = 100;

#endif
