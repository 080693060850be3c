/*
** search_window.cpp - the index modes of the patient search and scrolling them
** (search_window.h); the phone mode is in phone_search.cpp.
*/
#include "search_window.h"

#include <cstring>

#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"
#include "phone_search.h"
#include "plr.h"
#include "records/patient_record.h"
#include "search_modes.h"
#include "var_records.h"

namespace pat = patient_record;

namespace {

enum { MSG_SEARCH_FAILED = 3020 };

struct Walk {
  short index;
  SearchOptions options;
  LineStyle style;
};

/* The line of the file's current record, which `record` holds. */
SearchLine CurrentLine(const Walk& walk, const uint8_t* record) {
  return {BuildResultLine(record, walk.style, nullptr), DbRecordPosition(pat::kFile)};
}

/* Reads on from the current record until the window holds seven lines or the index ends.
** Returns 0, 160 or another error number (101 is the normal end). */
short FillForward(const Walk& walk, uint8_t* record, SearchWindow* window) {
  while (window->lines.size() < static_cast<size_t>(kWindowLines)) {
    if (DbNext(walk.index, record)) {
      const short e = DbLastError();
      return e == KDB_ERR_NOT_FOUND ? 0 : (e ? e : DbLastResult());
    }
    if (PatientPassesFilter(record, walk.options))
      window->lines.push_back(CurrentLine(walk, record));
  }
  return 0;
}

/* One search on the open file. Returns 0, or the error number that ended it. */
short SearchOnce(const Walk& walk, const SearchKey& key, SearchWindow* window) {
  uint8_t record[pat::kSize] = {}, before[pat::kSize] = {};
  bool startIsContext = true;
  const uint8_t* start = record;
  if (DbFind(walk.index, key.bytes, record) == 0) {
    if (DbPrevious(walk.index, before) == 0) {
      start = before;
    } else if (DbLastError() == KDB_ERR_NOT_FOUND) {
      startIsContext = false;  // the match itself is the first record of the index
    } else {
      return DbLastError();
    }
  } else if (DbLastError() != KDB_ERR_NOT_FOUND) {
    return DbLastError();
  } else if (DbFindLessOrEqual(walk.index, key.bytes, record) == 0) {
    while (walk.options.guarantors && !GetU8(record, pat::kGuarantorFlag)) {
      if (DbPrevious(walk.index, record) == 0) continue;
      if (DbLastError() != KDB_ERR_NOT_FOUND) return DbLastError();
      startIsContext = false;  // no guarantor at or below the text
      break;
    }
  } else if (DbLastError() != KDB_ERR_NOT_FOUND) {
    return DbLastError();
  } else if (DbFindGreaterOrEqual(walk.index, key.bytes, record) == 0) {
    startIsContext = false;
  } else {
    return DbLastError() == KDB_ERR_NOT_FOUND ? 0 : DbLastError();
  }
  const bool shown = PatientPassesFilter(start, walk.options);
  if (shown) window->lines.push_back(CurrentLine(walk, start));
  const short e = FillForward(walk, record, window);
  FinishSearch(window, startIsContext && shown);
  return e;
}

Walk WalkOf(const SearchOptions& options) {
  return {SearchModeIndex(options.mode, options.selectById), options, LineStyleOf(options)};
}

}  // namespace

bool PatientPassesFilter(const uint8_t* patient, const SearchOptions& options) {
  const bool archived = GetU8(patient, pat::kStatus) == pat::kArchived;
  if (options.archivedOnly) return archived;
  if (archived && !options.showArchived) return false;
  return !options.guarantors || GetU8(patient, pat::kGuarantorFlag) != 0;
}

LineStyle LineStyleOf(const SearchOptions& options) {
  return {options.mode, options.noMark, options.editFamilyId || options.selectById};
}

bool UsesPhoneWalk(const SearchOptions& options) {
  return options.mode == SEARCH_PHONE && !options.selectById;
}

void FinishSearch(SearchWindow* window, bool firstIsContext) {
  const size_t n = window->lines.size();
  window->selected = n == 0 ? -1 : (firstIsContext && n > 1 ? 1 : 0);
  window->scrollEnabled = n > 0;
  window->scrollPos = n == static_cast<size_t>(kWindowLines) ? kScrollMiddle : kScrollBottom;
  window->patient = n == 1 ? LinePatientId(window->lines[0].text) : 0;
}

int SearchFailed(HWND owner, short error) {
  PlrMessage(owner, PLR_MSG_ERROR, MSG_SEARCH_FAILED, error, 0, 0);
  return -1;
}

int SearchPatients(HWND owner, const FileDescriptor* patients, const char* text,
                   const SearchOptions& options, SearchWindow* window) {
  *window = SearchWindow{};
  std::string typed(text ? text : "");
  typed = typed.substr(0, kSearchTextMax);
  if (typed.empty()) return 0;
  if (options.mode != SEARCH_FIRST_NAME)
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
  if (UsesPhoneWalk(options)) return PhoneSearch(owner, PhoneDigits(typed), options, window);
  const SearchKey key = BuildSearchKey(options.mode, options.selectById, typed);
  const Walk walk = WalkOf(options);
  for (int attempt = 0;; ++attempt) {
    *window = SearchWindow{};
    if (!OpenDescriptor(patients)) return -1;
    const short e = SearchOnce(walk, key, window);
    CloseDescriptor(patients);
    if (e == KDB_ERR_RESTART_SET && attempt < kRestartLimit) continue;
    if (e) {
      FinishSearch(window, false);
      return SearchFailed(owner, e);
    }
    return static_cast<int>(window->lines.size());
  }
}

void ShiftWindow(SearchWindow* window, bool down, SearchLine line) {
  std::vector<SearchLine>& lines = window->lines;
  if (down) {
    lines.push_back(std::move(line));
    lines.erase(lines.begin());
  } else {
    lines.insert(lines.begin(), std::move(line));
    if (lines.size() > static_cast<size_t>(kWindowLines)) lines.pop_back();
  }
}

int ScrollPatients(HWND owner, const FileDescriptor* patients, const SearchOptions& options,
                   ScrollMove move, SearchWindow* window) {
  const bool down = move == SCROLL_LINE_DOWN || move == SCROLL_PAGE_DOWN;
  const int count = move == SCROLL_LINE_UP || move == SCROLL_LINE_DOWN ? 1 : kPageLines;
  if (window->lines.empty() || (down && window->lines.size() < static_cast<size_t>(kWindowLines)))
    return 0;
  if (UsesPhoneWalk(options)) return PhoneScroll(owner, options, down, count, window);
  const Walk walk = WalkOf(options);
  if (!OpenDescriptor(patients)) return -1;
  uint8_t record[pat::kSize] = {};
  const long from = down ? window->lines.back().data : window->lines.front().data;
  short e = DbReadAtPosition(pat::kFile, from, record);
  if (!e) e = DbSetCurrent(walk.index, from, record, 0);
  int moved = 0;
  bool ended = false;
  while (!e && moved < count) {
    if (down ? DbNext(walk.index, record) : DbPrevious(walk.index, record)) {
      e = DbLastError();
      if (e == KDB_ERR_NOT_FOUND) ended = true, e = 0;
      break;
    }
    if (!PatientPassesFilter(record, options)) continue;
    ShiftWindow(window, down, CurrentLine(walk, record));
    ++moved;
  }
  CloseDescriptor(patients);
  if (e == KDB_ERR_NOT_FOUND) return 0;  // the line's record is gone: the window stays
  if (e) return SearchFailed(owner, e);
  window->scrollPos = ended ? (down ? kScrollBottom : kScrollTop) : kScrollMiddle;
  return moved;
}
