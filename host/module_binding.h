/*
** module_binding.h - the host's binding of the clinical-record module ORVALLE.DLL and its three
** entry points ClMain, ClUpdate and ClDestroy (stdcall; every argument and result 32 bits).
**
** A module or entry point that is missing behaves as a call that does nothing and returns 0; no
** message is shown. Dates passed to the module are module day numbers (DateToModule, dates.h).
*/
#pragma once

#include <windows.h>

constexpr char kClinicalRecordFile[] = "ORVALLE.DLL";

/* Loads `file` through the system's library search and looks up the three entry points by name.
** Returns true when the library loaded (entry points may still be missing). A module bound
** before is released first. */
bool BindClinicalRecord(const char* file = kClinicalRecordFile);
/* Unloads the module when one is loaded; the entry points become missing. */
void ReleaseClinicalRecord();
/* Whether a module is loaded. */
bool ClinicalRecordLoaded();

/* The entry points through the binding. `date` is already a module day number. */
long CallClMain(HWND host, long patient, long date, void* services);
long CallClUpdate(HWND host, long flag, long patient, long date);
long CallClDestroy(HWND host);
