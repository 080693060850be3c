/*
** append_to_note.h - Append to Note: a dated addendum at the end of a note that may no longer be
** edited (a note of a closed month, or a signed note), typed in the dialog "LB_DLG_APPENDNOTE"
** and written at once; what is already in the note cannot be changed through it.
*/
#ifndef TORVANE_NOTES_APPEND_TO_NOTE_H
#define TORVANE_NOTES_APPEND_TO_NOTE_H

#include <windows.h>

#include <cstddef>
#include <string>

#include "note_records.h"

/* AppendSeparator, the separator between a note and its addendum, is note_records.h's. */

/* Whether a note copy of `baseLength` characters leaves no room for an addendum (the length
** plus 75 reaches 4000). */
bool AppendRefused(size_t baseLength);

/* Whether an addendum of `textLength` characters still fits after a prefix (the note and the
** separator) of `prefixLength`: together below 4000 characters. */
bool AppendFits(size_t prefixLength, size_t textLength);

/* The editor's Append to Note command (942) on the editor `editor`, the dialog from `instance`.
** Shows the addendum typed, after a confirmation, in the note text and writes the note. Returns
** 1 when the appended note was written, 0 otherwise (refused, cancelled, or the write failed, as
** reported by the note operations; the editor then shows the appended note, the store keeps the
** note as it was, and the next write-back tries again). */
short AppendToNote(HWND editor, HINSTANCE instance);

#endif
