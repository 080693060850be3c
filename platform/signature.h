/*
** signature.h - the suite's signature component Fenwirt.dll as the host calls it: one entry
** point, TabletSignatureDialog, exported undecorated by name and stdcall. The host loads the
** library for one use of the note editor's signature button and releases it afterwards; it has
** no link dependency on it. Shared by the component and the host.
*/
#ifndef TORVANE_PLATFORM_SIGNATURE_H
#define TORVANE_PLATFORM_SIGNATURE_H

#include <windows.h>

#define SIGNATURE_LIBRARY "Fenwirt.dll"
#define SIGNATURE_ENTRY "TabletSignatureDialog"

#ifdef __cplusplus
extern "C" {
#endif

/* Captures the provider's signature of the clinical note of `patient` dated `date` (a day
** number), modal to `owner` (the note editor). `isSigned` is 1 when the note's signature marker
** (the type-53 note of the same patient and date) exists, else 0; `patientName` is the packed
** name of the patient ("Last, First M", at most 41 bytes) for a signed note and "" otherwise.
** Returns non-zero when a signature was stored together with its marker (or, for a signed note,
** when the user confirmed the view), 0 otherwise. */
typedef int(WINAPI* TabletSignatureDialogFn)(HWND owner, int isSigned, long patient,
                                             const char* patientName, long date);

#ifdef __cplusplus
}
#endif

#endif
