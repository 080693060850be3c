/*
** hand_off.h - the hand-off of a patient from a later start to the running copy: the named
** 8-byte mapping (hand_off_record.h) and the message 3127.
*/
#pragma once

#include <windows.h>

/* Creates (or opens, when it exists) the page-file-backed, read/write hand-off mapping of 8
** bytes. Returns its handle, null on failure. */
HANDLE CreateHandOffMapping();

/* Passes `patient` and `date` (a suite day number) to the running copy: writes them into the
** mapping and posts message 3127 with wParam `flag` reduced to 0 or 1. When no window of class
** "Torvane" is found, starts "torvane.exe patient date" through the utility library instead, and
** shows message 3196 (owned by `owner`) when that fails. Returns 1 when the patient was passed or
** a new copy was started, 0 otherwise. */
int HandOffPatient(HWND owner, long patient, long date, long flag);

/* Reads the pending hand-off from `mapping` into *patient and *date. Returns false (and sets
** nothing) when the mapping cannot be viewed. */
bool ReadHandOff(HANDLE mapping, long* patient, long* date);
