/*
** record_window.h - the clinical-record window: one at a time, showing the patient and the date
** it was given, closed by the user (Close button or the caption's close box) or by the host.
*/
#pragma once

#include <windows.h>

/* Creates and shows the window for `patient` and `date` (module day number). Returns it, or null
** when it could not be made or a record window is open already. */
HWND OpenRecordWindow(HINSTANCE module, long patient, long date);
/* The open record window, or null. */
HWND OpenRecord();
/* Shows another patient and date in the open window. False when none is open. */
bool ShowRecordPatient(long patient, long date);
/* Destroys the open window. False when none is open. */
bool CloseRecord();
/* Runs the thread's messages until the record window is gone. A quit message that arrives
** meanwhile closes the window and is posted again for the caller's own loop. */
void RunRecordLoop();
