/*
** exam_records.h - the exam services: the patient's exam records (data file 113, index 114) and
** exam index records (data file 120, index 121), each keyed by patient id and exam date, and the
** exam note text (a note of type 30). The clinical-record module owns what the records mean; the
** host stores them and passes them through unchanged except for their dates.
**
** Dates are the module's day numbers (72988 lower than the suite's): every date argument is
** converted; inside records the exam date at offset 6 is always converted, the exam record's
** dates at 10, 22 and 69 only when not 0. Results are 0 on success or the database error number
** of the failing operation (101 = no such record); failures other than 101 and a refused retry
** have been shown to the user by the access operations. Reads leave the module's buffer alone on
** failure. The writing services resume record locking (lock command 6) before they look up what
** they change and suspend it (5) before they return.
*/
#ifndef TORVANE_SERVICES_EXAM_RECORDS_H
#define TORVANE_SERVICES_EXAM_RECORDS_H

#include <windows.h>

/* Reads the patient's exam of `date` (mode 0), or when the low byte of `mode` is not 0 the latest
** exam dated before `date`, into `buffer` (730 bytes). */
long GetExam(HWND window, long patient, long date, void* buffer, long mode);

/* Rewrites the exam stored under the record's patient and `storedDate`, or adds it when there is
** none; the record's own exam date may differ, and the exam then moves to it. The provisional
** flag is cleared. */
long SaveExam(HWND window, const void* record, long storedDate);

/* Deletes the exam, and once that succeeded its exam index record and exam note text (whose
** failures are not returned). */
long DeleteExam(HWND window, long patient, long date);

/* Deletes the exam index record of the patient and module `date`. Returns 0 or the error. */
long ExamIndexDelete(HWND window, long patient, long date);

/* The exam index record of exactly `date`, or the latest one dated before it, into `buffer`
** (568 bytes). GetPriorExamIndex uses no window. */
long GetExamIndex(HWND window, long patient, long date, void* buffer);
long GetPriorExamIndex(HWND ignored, long patient, long date, void* buffer);

/* As SaveExam for exam index records (568 bytes; only the date at offset 6 converted). */
long SaveExamIndex(HWND window, const void* record, long storedDate);

/* The exam note text of the patient and `date` into `buffer` (at least `maximum` + 1 bytes):
** at most `maximum` characters and a NUL. Returns 0 found, 101 not found or not readable. */
long GetExamNoteText(HWND ignored, long patient, long date, char* buffer, long maximum);

/* Stores `text` as the exam note of `newDate`, moving it from `oldDate` when they differ; an empty
** text removes the note of `oldDate`. Returns 0 done, 1 failed (the stored note unchanged). */
long SaveExamNoteText(HWND ignored, long patient, long newDate, const char* text, long oldDate);

/* Adds `record` as a provisional exam of its patient and `date` when there is no exam yet.
** Returns 0 (also when one exists, nothing written) or the error. */
long ReserveExam(HWND window, const void* record, long date, long ignored);

/* Removes the exam of the record's patient and `date` while it is provisional; a saved exam is
** only unlocked. Returns the last database error number (0 = done). */
long ReleaseExam(HWND window, const void* record, long date);

#endif
