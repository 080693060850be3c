/*
** note_editor_rules.h - what the note editor decides, as plain functions over plain values: the
** month-end rule, the write-back rule, the date line, the typing limit and the greying of the
** note text's context menu. The dialog code only gathers the values and applies the answers.
*/
#ifndef TORVANE_NOTES_NOTE_EDITOR_RULES_H
#define TORVANE_NOTES_NOTE_EDITOR_RULES_H

#include <string>

/* Whether a note of `noteYear`/`noteMonth` lies in a month closed by the month-end run, the last
** closing being `endYear`/`endMonth`: a year before the closing's, or the same year and a month
** not after it. Without a closing (`haveClosing` false) no month is closed. */
bool NoteMonthClosed(short noteYear, short noteMonth, bool haveClosing, short endYear,
                     short endMonth);

/* The write-back rule: an editable note is always written; a read-only one only while the
** editor holds a change of it that is not stored (`written` clear). */
bool WriteBackWrites(bool readOnly, bool written);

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

#endif
