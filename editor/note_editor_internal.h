/*
** note_editor_internal.h - what the note editor's files share: the editor state, the note text
** control, the write-back rule, loading the note on show, the note copy, and ending the dialog.
*/
#ifndef TORVANE_NOTES_NOTE_EDITOR_INTERNAL_H
#define TORVANE_NOTES_NOTE_EDITOR_INTERNAL_H

#include <windows.h>

#include <string>

#include "note_editor.h"

namespace note_editor {

/* The state of the open editor `dialog`, the object the dialog was created with. Throws when
** `dialog` is no open editor (a fault of the caller: the dialog then ends as a failed one). */
NoteEditorState& State(HWND dialog);
/* The state of `dialog` when it is an open editor, or null. */
NoteEditorState* EditorStateOf(HWND dialog);
/* Whether the editor has written since the host started (see NoteEditorWritten). */
bool& Written();

/* The note text (control 930) of `dialog`. */
HWND NoteText(HWND dialog);
/* The whole text of a window. */
std::string WindowText(HWND window);

/* The write-back rule before a command that leaves or copies the note. Returns true when the
** command may go on (written, or nothing to write); false after a failed write, which has been
** shown: the note file's current-record lock is released and the text stays as it is. */
bool WriteBack(HWND dialog);
/* Releases the note file's current-record lock. */
void Unlock();

/* The editing hold of the note on show (note_editor_hold.cpp): HoldNoteOnShow takes it for the
** editor's session, after releasing the hold of a note shown before; when another session holds
** it, heldElsewhere is set and holder names the holder. ReleaseHold ends the editor's hold. */
void HoldNoteOnShow(NoteEditorState& s);
void ReleaseHold(NoteEditorState& s);
/* The line of its own under the note text: why the note is read-only ("" hides it), with Try
** Again shown only while another session holds the note. */
void ShowReasonLine(HWND dialog, const std::string& line, bool tryAgain);
/* Try Again: takes the hold once it is free, then loads the note again, editable. */
void TryAgain(HWND dialog);
/* A write of `mine` found the note changed since it was loaded (`now` is what is stored): asks
** the user and stores both texts or the stored one (`mine` kept in the history), then shows the
** note as stored. True when the store is settled; false (nothing written) for Cancel or a
** failure, the editor's text left as it is. */
bool ResolveChange(HWND dialog, const NoteSeen& now, const std::string& mine);

/* Empties the note text for the note that replaces it, and shows the text it holds when this
** object goes: the rich edit lays a long text out again on every change it is let draw. */
class TextRefill {
 public:
  explicit TextRefill(HWND text);
  ~TextRefill();
  TextRefill(const TextRefill&) = delete;
  TextRefill& operator=(const TextRefill&) = delete;

 private:
  HWND text_;
};

/* Loads the note of the state's patient and date into the emptied note text. Returns NoteLoad's
** result: 1 shown, -1 none stored (isNew is set for -1 and cleared for 1), 0 failure. A note
** shown or found missing is what the store holds: writeFailed is cleared. */
short LoadNote(HWND dialog);
/* The note copy as at opening: none for a new note, otherwise KeepNoteCopy. */
void CopyAsAtOpening(HWND dialog);
void FreeCopy(NoteEditorState& s);
/* Makes the text of the control `text` (at most 4000 characters) the note copy of `s`; KeepNoteCopy
** for a text that is not the editor's own (the append dialog's). */
short KeepCopyOf(NoteEditorState& s, HWND text);

/* Ends the dialog with `result`: unlock, end, the override back to the logged-in user, the copy
** freed. */
void EndEditor(HWND dialog, INT_PTR result);
/* A note that could not be loaded must never be overwritten by what the editor shows instead:
** the dialog ends with 0, as it does when the load at opening fails. */
void EndAfterFailedLoad(HWND dialog);

/* "Note exceeds maximum size", titled "Edit Note". */
void ShowTooLong(HWND owner);
/* Creates the tooltip "Provider Signature" of the signature button (again). */
void AttachTooltip(HWND dialog);

/* The commands of the dialog (WM_COMMAND), Cancel, and the context menu at `screen`. */
void OnCommand(HWND dialog, int id, int code, LPARAM lParam);
void Cancel(HWND dialog);

}  // namespace note_editor

#endif
