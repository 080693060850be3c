/*
** record_window.h - the clinical-record window: one at a time, showing for one patient and date
** the patient's particulars, the dentition and periodontal summaries, the latest exams and the
** clinical note, with the commands to list, open and start exams and to open the note editor.
** It reads everything through the host's services (services.h) and is closed by the user
** (Close, Escape or the caption's close box) or by the host.
*/
#pragma once

#include <windows.h>

#include "record_data.h"

constexpr char kRecordClass[] = "OrvalleClinicalRecord";

/* Creates and shows the window for `patient` and `date` (module day number; 0 or less: today)
** with the host's service table `services` (null: nothing can be read). Returns it, or null
** when it could not be made or a record window is open already. */
HWND OpenRecordWindow(HINSTANCE module, void* services, long patient, long date);
/* The open record window, or null. */
HWND OpenRecord();
/* Shows another patient and date in the open window (date as for OpenRecordWindow). False when
** none is open. */
bool ShowRecordPatient(long patient, long date);
/* Destroys the open window. False when none is open. */
bool CloseRecord();
/* Runs the thread's messages until the record window is gone. A quit message that arrives
** meanwhile closes the window and is posted again for the caller's own loop. */
void RunRecordLoop();
/* What the open window shows (null when none is open). */
const RecordData* RecordOnShow();
