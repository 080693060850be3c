/*
** perio_data.h - the summary of a patient's newest periodontal exam within the 31 days
** that end on a date (records/perio_summary.h).
*/
#ifndef TORVANE_SERVICES_PERIO_DATA_H
#define TORVANE_SERVICES_PERIO_DATA_H

#include <windows.h>

#include <cstdint>

/* Adds the measurements of the periodontal exam record `exam` to the 50-byte `summary` and
** puts the exam's date there as a module day number; bytes 30-49 are not written. */
void SummarisePerioExam(const uint8_t* exam, uint8_t* summary);

/* Finds the newest periodontal exam of `patient` dated from `date` - 30 to `date` and adds it
** to the 50-byte `summary` (callers pass it zeroed). Returns 0 when an exam was summarised;
** otherwise the error number of the read that ended the search, 101 when there is no exam in
** that range; the summary is then unchanged. The file is closed on every path; `window` is not
** used. */
short GetPerioData(HWND window, long patient, long date, void* summary);

#endif
