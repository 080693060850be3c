/*
** note_editor_rules.cpp - the note editor's decisions (see note_editor_rules.h).
*/
#include "note_editor_rules.h"

#include "append_to_note.h"
#include "change_texts.h"
#include "conflict_dialog.h"

// Decides what the editor may do and builds its texts from the values passed in, without touching
// a window, the store or the editor's state. Callers must therefore pass current values.
// EditorWrites puts the hold of another session in front of WriteBackWrites.
bool NoteMonthClosed(short noteYear, short noteMonth, bool haveClosing, short endYear,
                     short endMonth) {
  if (!haveClosing) return false;
  // The closing month itself counts as closed: with a closing of 3/2024, notes of 12/2023 and
  // 3/2024 are closed and one of 4/2024 is open.
  return noteYear < endYear || (noteYear == endYear && noteMonth <= endMonth);
}

bool WriteBackWrites(bool readOnly, bool written) { return !readOnly || !written; }

bool FinishCutsNote(bool readOnly, long length, long limit) { return !readOnly && length > limit; }

bool CancelUndoesClear(bool cleared, bool readOnly, bool discarding) {
  return cleared && !readOnly && !discarding;
}

std::string DatelineText(const char* today) {
  return std::string("--------------- ") + today + " ---------------";
}

bool TypingPassesLimit(long textLength, long selectionLength, unsigned character, long limit) {
  // Backspace (0x08) and other control characters add no text, so they pass even at the limit.
  // Typing over a selection passes too: at 4000 of 4000 characters "a" is stopped, but not with
  // one character selected.
  const bool inserts = character >= 0x20 ? character != 0x7F : character == '\r' || character == '\t';
  return inserts && selectionLength == 0 && textLength >= limit;
}

NoteMenuGreying NoteMenuGreyed(bool canUndo, bool canPaste, bool hasText, bool hasSelection,
                               bool readOnly) {
  NoteMenuGreying g;
  // Read-only greys what would change the text; Copy and Select All depend on the text alone.
  g.undo = !canUndo || readOnly;
  g.cut = !hasSelection || readOnly;
  g.copy = !hasSelection;
  g.paste = !canPaste || readOnly;
  g.remove = !hasSelection || readOnly;
  g.selectAll = !hasText;
  return g;
}

bool EditorWrites(bool readOnly, bool written, bool heldElsewhere) {
  return !heldElsewhere && WriteBackWrites(readOnly, written);
}

std::string ClosedMonthLine() { return "Read-only: the month of this note is closed"; }

std::string SignedLine(const std::string& person, const std::string& date) {
  std::string line = "Read-only: signed";
  // Each part is left out when empty, so without a person the line reads "Read-only: signed on"
  // and the date.
  if (!person.empty()) line += " by " + person;
  if (!date.empty()) line += " on " + date;
  return line;
}

std::string KeepBothText(const std::string& stored, const std::string& mine, const char* today) {
  return stored + AppendSeparator(today) + mine;
}

ConflictTexts NoteConflictTexts(const KDB_RECORD_CHANGE& change, bool added, long offsetMinutes) {
  ConflictTexts t;
  t.title = "Clinical Notes";
  t.message = ChangeLine(change, "note", added, offsetMinutes) +
              "\n\nKeep Both puts your text below theirs, under an \"Appended on\" line."
              "\nDiscard Mine keeps their note as it is; your text stays in the note's history."
              "\nCancel goes back to your text without saving it.";
  t.first = "Keep &Both";
  t.second = "&Discard Mine";
  return t;
}
