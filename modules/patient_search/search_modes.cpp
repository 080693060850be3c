/* search_modes.cpp - the search modes and their keys (search_modes.h). */
#include "search_modes.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "plr.h"

namespace {

struct ModeRow {
  int mode;
  const char* prompt; /* nullptr: built from the utility library's string 0 */
  const char* title;  /* nullptr: the utility library's string 0 */
  short index;
  char letter;
  int keyLength;       /* of the index */
  const char* removed; /* single-field keys: the characters left out of the text */
};

const ModeRow kModes[] = {
    {SEARCH_LAST_NAME, "&Enter Last Name (Last, First MI):", "Status", 20, 'L', 39, nullptr},
    {SEARCH_FIRST_NAME, "&Enter First Name (First MI Last):", "Status", 22, 'N', 39, nullptr},
    {SEARCH_PREFERRED, "&Enter Preferred Name:", "Preferred Name", 27, 'R', 16, " "},
    {SEARCH_PHONE, "&Enter Phone Number:", "Phone #", 51, 'P', 16, "- ()"},
    {SEARCH_CHART, "&Enter Chart #:", "Chart #", 23, 'C', 10, " "},
    {SEARCH_IDENTITY, nullptr, nullptr, 24, 'S', 10, "- "},
};

const ModeRow* Row(int mode) {
  for (const ModeRow& r : kModes)
    if (r.mode == mode) return &r;
  return nullptr;
}

std::string Without(const std::string& text, const char* removed) {
  std::string out;
  for (char c : text)
    if (!std::strchr(removed, c)) out += c;
  return out;
}

/* Copies at most `width` - `reserve` characters of `text` to `key` + `offset`. */
void Put(SearchKey* key, int offset, int width, int reserve, const std::string& text) {
  const size_t n = std::min(text.size(), static_cast<size_t>(width - reserve));
  std::memcpy(key->bytes + offset, text.data(), n);
}

}  // namespace

bool IsSearchMode(int mode) { return Row(mode) != nullptr; }

char SearchModeLetter(int mode) {
  const ModeRow* r = Row(mode);
  return r ? r->letter : 'N';
}

std::string SearchModePrompt(int mode, bool selectById) {
  if (selectById) return "&Enter Patient ID:";
  const ModeRow* r = Row(mode);
  if (!r) r = Row(SEARCH_LAST_NAME);
  if (r->prompt) return r->prompt;
  return std::string("&Enter ") + PLR_GetString(0) + ":";
}

std::string SearchModeColumnTitle(int mode) {
  const ModeRow* r = Row(mode);
  if (!r) r = Row(SEARCH_LAST_NAME);
  return r->title ? r->title : PLR_GetString(0);
}

short SearchModeIndex(int mode, bool selectById) {
  if (selectById) return 19;
  const ModeRow* r = Row(mode);
  return r ? r->index : 20;
}

FirstNameParts SplitFirstName(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w && words.size() < 3;) words.push_back(w);
  FirstNameParts parts;
  if (!words.empty()) parts.first = words[0];
  if (words.size() >= 3 && words[1].size() == 1) {
    parts.middle = words[1];
    parts.last = words[2];
  } else if (words.size() >= 2) {
    parts.last = words[1];
  }
  return parts;
}

std::string PhoneDigits(const std::string& text) {
  return Without(text, Row(SEARCH_PHONE)->removed).substr(0, 16);
}

SearchKey BuildSearchKey(int mode, bool selectById, const std::string& text) {
  SearchKey key;
  if (selectById) {
    key.index = 19;
    key.length = 4;
    const long id = std::strtol(text.c_str(), nullptr, 10);
    std::memcpy(key.bytes, &id, 4);
    return key;
  }
  const ModeRow* r = Row(mode);
  if (!r) r = Row(SEARCH_LAST_NAME);
  key.index = r->index;
  key.length = r->keyLength;
  if (r->removed) {
    Put(&key, 0, key.length, 0, Without(text, r->removed));
  } else if (r->mode == SEARCH_LAST_NAME) {
    char last[21] = {}, first[16] = {}, middle[2] = {};
    PLR_UnpackName(text.c_str(), last, first, middle);
    last[20] = first[15] = middle[1] = 0;
    Put(&key, 0, 21, 1, last);
    Put(&key, 21, 16, 1, first);
    Put(&key, 37, 2, 1, middle);
  } else {
    const FirstNameParts parts = SplitFirstName(text);
    Put(&key, 0, 16, 1, parts.first);
    Put(&key, 16, 2, 1, parts.middle);
    Put(&key, 18, 21, 1, parts.last);
  }
  return key;
}
