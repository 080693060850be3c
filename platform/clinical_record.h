/*
** clinical_record.h - the entry points that ORVALLE.DLL, the clinical-record module, exports to
** its host. The module defines them with these prototypes; the host binds them by name at run time.
**
** All three are stdcall and exported undecorated by name (orvalle.def); every argument and result
** is a 32-bit value. Dates are module day numbers: days since 30 December 1899, 0 = no date.
** The host's service table is 17 entry points; this form of the module does not call any of them.
*/
#ifndef TORVANE_CLINICAL_RECORD_H
#define TORVANE_CLINICAL_RECORD_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Number of entry points in the host's service table. */
enum { CL_SERVICE_COUNT = 17 };

/* Opens the clinical record of `patient` for `date` in a window of its own and runs the thread's
** messages until that window is closed (by the user or by ClDestroy). `host` is the host's window;
** `services` the address of its service table. Returns 1 when the record was shown, 0 when no
** window could be made (or a record is open already). */
long WINAPI ClMain(HWND host, long patient, long date, void* services);
/* Shows `patient` and `date` in the open record. `flag` is the host's hand-off flag. Returns 1
** when the record took the patient, 0 when no record is open. */
long WINAPI ClUpdate(HWND host, long flag, long patient, long date);
/* Closes the open record, which makes ClMain return. Returns 1 when a record was open, else 0. */
long WINAPI ClDestroy(HWND host);

#ifdef __cplusplus
}
#endif

#endif
