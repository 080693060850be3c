/*
** search_modes.h - the six search modes of the patient search: their prompts, column titles,
** indexes, letters, and the search key each mode makes from a typed text.
**
** A mode is named by its radio button (148-153). With the setting SelectByID every search uses
** the patient-id index 19 instead, the text read as a decimal number. Keys are laid out as their
** index expects, zero-filled to the index's key length, every part cut to its field.
*/
#ifndef TORVANE_PATIENT_SEARCH_SEARCH_MODES_H
#define TORVANE_PATIENT_SEARCH_SEARCH_MODES_H

#include <string>

enum SearchModeId {
  SEARCH_LAST_NAME = 148,  /* index 20, letter 'L' */
  SEARCH_FIRST_NAME = 149, /* index 22, letter 'N' */
  SEARCH_PREFERRED = 150,  /* index 27, letter 'R' */
  SEARCH_PHONE = 151,      /* address index 51, then index 26; letter 'P' */
  SEARCH_CHART = 152,      /* index 23, letter 'C' */
  SEARCH_IDENTITY = 153    /* index 24, letter 'S' */
};

/* The most characters of the search text that are read. */
constexpr int kSearchTextMax = 31;
/* The longest key of the modes' indexes (index 20 and 22: 21 + 16 + 2 bytes). */
constexpr int kSearchKeyMax = 39;

/* Whether `mode` is one of the six radio ids. */
bool IsSearchMode(int mode);
/* The mode's letter at the end of a result line; 'N' for a mode not in the table. */
char SearchModeLetter(int mode);
/* The prompt shown above the search text ("&Enter Last Name (Last, First MI):" ...; with
** SelectByID "&Enter Patient ID:"). Mode 153 names the utility library's string 0. */
std::string SearchModePrompt(int mode, bool selectById);
/* The title of the result list's fourth column ("Status", "Preferred Name", "Phone #",
** "Chart #", the utility library's string 0). */
std::string SearchModeColumnTitle(int mode);

/* The index a mode searches: 19 under SelectByID; 51 (the address index) in phone mode; 20
** for a mode not in the table. */
short SearchModeIndex(int mode, bool selectById);

/* A name typed in first-name order ("First MI Last"). */
struct FirstNameParts {
  std::string first, middle, last;
};
/* Splits a first-name text by blanks: the first word is the first name; a second word of one
** character followed by more text is the middle initial and the third word the last name; a
** second word of one character with nothing after it, or any longer second word, is the last
** name. Later words are ignored. */
FirstNameParts SplitFirstName(const std::string& text);

struct SearchKey {
  short index = 0;                             /* the index searched */
  unsigned char bytes[kSearchKeyMax + 1] = {}; /* the key image, zero-filled */
  int length = 0;                              /* the index's key length */
};
/* The key of `mode` for `text` (already cut to kSearchTextMax characters):
**   148 PLR_UnpackName: last name in 21 bytes, first name in 16, middle initial in 2;
**   149 SplitFirstName: first name in 16 bytes, middle initial in 2, last name in 21;
**   150 the text without blanks (16 bytes); 151 the text without '-', blanks, '(' and ')'
**   (16 bytes); 152 the text without blanks (10 bytes); 153 the text without '-' and blanks
**   (10 bytes); SelectByID: the text's leading decimal number in 4 bytes (0 when there is none).
** A mode not in the table keys as 148. The parts of a name are cut as the records store them
** (at most their field's width less one); the other texts are cut to their key's length. */
SearchKey BuildSearchKey(int mode, bool selectById, const std::string& text);

/* The text of a phone search: `text` without '-', blanks, '(' and ')', at most 16 characters. */
std::string PhoneDigits(const std::string& text);

#endif
