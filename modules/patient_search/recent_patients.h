/*
** recent_patients.h - the recently chosen patients beside the search window: the utility
** library's three entries (ordinals 43, 44, 46), each line rebuilt for the current mode from
** the patient's record, entries whose patient is gone or archived-and-hidden removed.
*/
#ifndef TORVANE_PATIENT_SEARCH_RECENT_PATIENTS_H
#define TORVANE_PATIENT_SEARCH_RECENT_PATIENTS_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "file_table.h"
#include "search_window.h"

struct RecentLine {
  std::string text;
  long patient = 0;
};

/* The line of patient `id` for the options: its record read on index 19 (into `record`, a
** buffer of the patient record's size), in phone mode with the phone of its address. Returns 0,
** 101 when there is no such patient, or the error FindInFile showed. */
short PatientLineById(HWND owner, const FileDescriptor* patients, long id,
                      const SearchOptions& options, std::string* line, uint8_t* record);

/* Reads the recent entries 1-3, rebuilds each entry's line for the options' mode from its
** patient's record (a record that cannot be read keeps the stored line), and removes with
** ordinal 46 every entry whose patient no longer exists or that the archive filter hides.
** Returns the lines to list, newest first; in guarantor mode only those that begin with '*'. */
std::vector<RecentLine> LoadRecentPatients(HWND owner, const FileDescriptor* patients,
                                           const SearchOptions& options);

#endif
