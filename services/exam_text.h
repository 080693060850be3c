/*
** exam_text.h - the note texts the text services read and write: a note of a type, patient and
** suite date (notes/note_records.h) copied into a caller's buffer, written from a caller's text,
** moved to another date, or deleted. Shared by the exam note text and the clinical note text.
*/
#ifndef TORVANE_SERVICES_EXAM_TEXT_H
#define TORVANE_SERVICES_EXAM_TEXT_H

/* Copies at most `maximum` characters of the note's text and a NUL into `buffer` (which holds
** `maximum` + 1 bytes). Returns 0 found, 101 not found or not readable. */
long NoteTextRead(short type, long patient, long date, char* buffer, long maximum);

/* Writes the first `length` characters of `text` as the note of `newDate`; when `newDate` differs
** from `oldDate` the note moves there, the old one going only once the new one is stored. An empty
** text deletes the note of `oldDate`. A stored note that cannot be read is left alone. Returns
** 0 done, 1 failed (nothing lost). */
long NoteTextWrite(short type, long patient, long newDate, long length, const char* text,
                   long oldDate);

/* Deletes the note when one can be read. Returns 1. */
long NoteTextDelete(short type, long patient, long date);

#endif
