/*
** signature.h - the entry point of Fenwirt.dll, the suite's signature component, as its callers
** bind it: by name at run time (GetProcAddress "TabletSignatureDialog"), the library loaded for
** one use and released afterwards. The component defines it with this prototype.
**
** stdcall, exported undecorated by name (fenwirt.def); every argument and the result are 32-bit.
*/
#ifndef TORVANE_PLATFORM_SIGNATURE_H
#define TORVANE_PLATFORM_SIGNATURE_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Shows the provider-signature dialog for the clinical note of `patient` and `noteDate` (a day
** number), modal and owned by `owner`.
** `isSigned` 0: the provider signs in the dialog; Sign stores the signature (its strokes, the
** user logged in to the utility library, the date and time, the workstation) in the signature
** file of the practice database (data file 910) and then the note's signature marker (a note
** record of type 53 for the same patient and date); Cancel stores nothing.
** `isSigned` 1: the stored signature is shown read-only with who signed it, when and where.
** `patientName` (at most 40 characters, may be "" or null) is shown as given; when empty the
** component reads the name from the patient file.
** Returns non-zero only when a signature and its marker were stored, or, for a signed note, when
** the user confirmed the view with OK; 0 otherwise (Cancel, a failure the dialog reported, a
** note signed meanwhile on another workstation). */
long WINAPI TabletSignatureDialog(HWND owner, long isSigned, long patient, const char* patientName,
                                  long noteDate);
typedef long(WINAPI* TabletSignatureDialogProc)(HWND owner, long isSigned, long patient,
                                                const char* patientName, long noteDate);

#ifdef __cplusplus
}
#endif

#endif
