/*
** note_editor_rules.h - what the note editor decides, as plain functions over plain values: the
** month-end rule, the write-back rule (with the editing hold), the read-only line, the texts of a
** note changed since it was loaded, the date line, the typing limit and the greying of the
** note text's context menu. The dialog code only gathers the values and applies the answers.
*/
#ifndef TORVANE_NOTES_NOTE_EDITOR_RULES_H
#define TORVANE_NOTES_NOTE_EDITOR_RULES_H

#include <string>

#include "conflict_dialog.h"
#include "kdb.h"

/* Whether a note of `noteYear`/`noteMonth` lies in a month closed by the month-end run, the last
** closing being `endYear`/`endMonth`: a year before the closing's, or the same year and a month
** not after it. Without a closing (`haveClosing` false) no month is closed. */
bool NoteMonthClosed(short noteYear, short noteMonth, bool haveClosing, short endYear,
                     short endMonth);

/* The write-back rule: an editable note is always written; a read-only one only while no write
** of the editor has succeeded since the host started or since the last signature capture
** (`written` clear). */
bool WriteBackWrites(bool readOnly, bool written);

/* Whether OK asks to cut a note of `length` characters to `limit` and keeps only that much. Only
** an editable note is cut: the user cannot shorten a read-only one (closed month or signed), and
** cutting it would drop the end of a closed or signed record from the store, so it is written
** back whole, as it was loaded or signed. */
bool FinishCutsNote(bool readOnly, long length, long limit);

/* Whether Cancel undoes a Clear by writing the note copy back (`discarding`: the user has just
** agreed to throw away a text the store refused). Never over a read-only note: the copy holds at
** most 4000 characters, so it would cut a longer signed or closed note reached since the Clear,
** and after a signature the text on show already is the signed note. */
bool CancelUndoesClear(bool cleared, bool readOnly, bool discarding);

/* The date line Insert Dateline puts at the caret: "--------------- " + today + " -----...". */
std::string DatelineText(const char* today);

/* Whether a character typed into the note text would take it past `limit` characters: a
** character that inserts text (printable, Enter, Tab) while nothing is selected and the text is
** `limit` characters or longer. Editing keys and control characters never do. */
bool TypingPassesLimit(long textLength, long selectionLength, unsigned character, long limit);

/* Which commands of the note text's context menu are greyed out. */
struct NoteMenuGreying {
  bool undo, cut, copy, paste, remove, selectAll;
};
/* Undo when nothing can be undone, Paste when nothing can be pasted, Select All for an empty
** text, Cut, Copy and Delete when nothing is selected; and on a read-only note every command
** that would change the text (Undo, Cut, Paste, Delete). */
NoteMenuGreying NoteMenuGreyed(bool canUndo, bool canPaste, bool hasText, bool hasSelection,
                               bool readOnly);

/* The write-back rule with the editing hold: a note shown read-only because another session
** holds it is never written back, whatever `written` says (its text is as loaded, and writing it
** would put that over the holder's edit); otherwise WriteBackWrites. */
bool EditorWrites(bool readOnly, bool written, bool heldElsewhere);

/* Why a note is read-only, for the editor's line of its own under the note text. */
std::string ClosedMonthLine();
/* "Read-only: signed by NAME on DATE"; without a name "Read-only: signed on DATE", without
** either "Read-only: signed". */
std::string SignedLine(const std::string& person, const std::string& date);

/* "Keep Both" of a note changed since it was loaded: the stored text, then the editor's text
** below it under the appended-note separator of `today`, as Append to Note writes it. */
std::string KeepBothText(const std::string& stored, const std::string& mine, const char* today);

/* The texts of the conflict dialog for a note changed (or, `added`, stored where none was) since
** the editor loaded it, by `change`. The first choice keeps both, the second discards the
** editor's text, which stays in the note's history. */
ConflictTexts NoteConflictTexts(const KDB_RECORD_CHANGE& change, bool added, long offsetMinutes);

#endif
