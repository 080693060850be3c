/*
** patient_picture.h - the patient's picture and the status warning of the patient search: is
** there a stored picture, hand a patient to the suite's picture viewer (starting it when asked),
** bring the viewer to the front, and warn when a chosen patient is not an active patient.
** Folder and file names follow picture_files.h.
*/
#ifndef TORVANE_PATIENT_SEARCH_PATIENT_PICTURE_H
#define TORVANE_PATIENT_SEARCH_PATIENT_PICTURE_H

#include <windows.h>

#include <string>

/* The picture folder: the setting "PicturePath" of "GENERAL" in "PELLORA" (ordinal 60), by
** default the data directory (ordinal 68) and "VESKARS\"; always ending with a backslash. */
std::string PictureFolder();
/* The pattern of a patient's picture files: folder, name and ".*". */
std::string PicturePattern(long patientId);

/* 1 when at least one file (not a folder) matches the patient's picture pattern, else 0 (also
** when the pattern is too long for a path). */
int HasPatientPicture(long patientId);

/* With the viewer's window present: the result of posting message 1124 (wParam 0, lParam the
** patient id) to it. Otherwise, with `start` set, the result of starting "veskar.exe /ID<id>"
** through the utility library (ordinal 53, show mode 5: above 31 = started); otherwise 0. */
long ShowPatientPicture(long patientId, int start);

/* 0 when the viewer's window does not exist; otherwise its last active pop-up (or the window
** itself) is shown normally and brought to the foreground, and that result is returned. */
int ActivatePictureViewer();

/* Reads the patient (data file 18, index 19) with FindInFile: its error number when that fails;
** for a non-patient or an inactive patient a "Warning" box owned by `owner` (OK only) and the
** button pressed; otherwise 0. */
int WarnPatientStatus(HWND owner, long patientId);

#endif
