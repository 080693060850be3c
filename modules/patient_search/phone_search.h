/*
** phone_search.h - the phone mode of the patient search: patients in the order of their
** address's phone number (address index 51), each address's patients in the order of the
** patients' address index 26. Every search and scroll runs under a database session of its own
** (or the one a PhoneSessionScope keeps), on the patient and address files opened directly with
** the record-database library and closed before it returns.
*/
#ifndef TORVANE_PATIENT_SEARCH_PHONE_SEARCH_H
#define TORVANE_PATIENT_SEARCH_PHONE_SEARCH_H

#include <windows.h>

#include <string>

#include "search_window.h"

/* While one lives, the phone searches and scrolls share its database session instead of
** starting and ending one each; the patient search dialog holds one while it is open. Scopes
** nest; the session ends with the outermost. */
class PhoneSessionScope {
 public:
  PhoneSessionScope();
  ~PhoneSessionScope();
  PhoneSessionScope(const PhoneSessionScope&) = delete;
  PhoneSessionScope& operator=(const PhoneSessionScope&) = delete;
};

/* SearchPatients in phone mode for `digits` (the typed text without '-', blanks and
** parentheses): line 0 is the last patient the filter shows before the first address whose phone
** is at or above the digits, the following lines that address's patients and the next ones.
** Digits beyond every phone show the last patient alone. Each line's data is its patient id. */
int PhoneSearch(HWND owner, const std::string& digits, const SearchOptions& options,
                SearchWindow* window);

/* ScrollPatients in phone mode: the patient before the first line or after the last is found
** through its address (index 50) and that address's patients, moving on to the previous or next
** address in phone order when they are exhausted. */
int PhoneScroll(HWND owner, const SearchOptions& options, bool down, int count,
                SearchWindow* window);

#endif
