/*
** condition_gathering.h - the summary of a patient's dental condition as of a date, gathered
** from the procedure history (records/condition_summary.h).
*/
#ifndef TORVANE_SERVICES_CONDITION_GATHERING_H
#define TORVANE_SERVICES_CONDITION_GATHERING_H

#include <windows.h>

/* Walks the history of `patient` in its index order, looking up each entry's procedure code,
** and adds the condition as of day `date` to the 60-byte `summary` (callers pass it zeroed).
** The codes of the findings come from the settings of "CLINICALRECORD", read at every call. A
** history that cannot be opened or walked gives an untouched dentition (32 permanent teeth,
** four quadrants); `window` owns the error messages of the code lookups. Always returns 1. */
short GatherProcData(HWND window, long patient, long date, void* summary);

#endif
