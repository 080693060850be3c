/*
** note_editor.h - the clinical-note editor: the modal dialog "LB_DLG_CLINNOTEEDIT" in which the
** user reads and writes the clinical note (type 6) of one patient for one date, moves to the
** previous or next note or another date, inserts a date line, clears, copies, adds template
** lines, appends to a note that may no longer be edited, and signs.
**
** A note dated in a month closed by the month-end run, and a signed note, are shown read-only:
** "Close" instead of "&OK", no Cancel, Append enabled, Clear, Templates and Insert Dateline
** disabled. A read-only note changes only through Append to Note and the signature line the
** editor adds after a signature; nothing else the editor offers (Clear, the templates, the date
** line, the context menu, undo) reaches its text or its stored record.
**
** While it shows an editable note the editor holds that note's key (an editing hold of the record
** database), so that a second workstation opening the same note is told who edits it and gets it
** read-only, with a line naming the holder and a Try Again button; the line also says why a note
** of a closed month or a signed note is read-only. Every write-back is checked against what the
** store held when the note was loaded: a note changed (or stored) by someone else since is never
** overwritten, the user chooses between keeping both texts and discarding their own.
**
** Each open editor has its own state (NoteEditorState), owned by the call that opens it and
** handed to the dialog at creation; only whether the editor has written since the host started
** is kept for the whole process (NoteEditorWritten).
*/
#ifndef TORVANE_NOTES_NOTE_EDITOR_H
#define TORVANE_NOTES_NOTE_EDITOR_H

#include <windows.h>

#include <string>

#include "file_table.h"
#include "kdb.h"
#include "note_records.h"

/* The longest note the editor lets the user type, and what OK keeps of a longer one. */
constexpr long kNoteMaxLength = 4000;

struct NoteEditorState {
  short type = 0;                            /* always 6 in an open editor */
  long patient = 0;                          /* the patient of the note on show */
  long date = 0;                             /* day number of the note on show */
  const FileDescriptor* descriptor = nullptr; /* the note file's, handed in by the caller */
  HINSTANCE instance = nullptr;              /* holds the dialogs and bitmaps */
  HWND window = nullptr;                     /* the open editor (the template dialogs' owner) */
  bool isNew = false;     /* the note on show is not stored (its load found none) */
  bool readOnly = false;  /* closed month or signed */
  bool isSigned = false;  /* the note's signature marker exists */
  bool cleared = false;   /* Clear was used since the editor opened */
  bool copyHeld = false;  /* `copy` holds the note copy */
  std::string copy;       /* the note copy: the note text, at most 4000 characters */
  /* The last write of the text on show failed, so it may hold what the store does not: Cancel
  ** asks before it discards it. Cleared by a successful write and when a note is loaded. */
  bool writeFailed = false;
  /* Windows is ending the session and the note has been written back for it: nothing is written
  ** again, since the host ends its database sessions next. Cleared when the editor opens. */
  bool sessionEnding = false;
  /* The editing hold: while an editable note is on show the editor's session holds its key, so
  ** that every other session is told who edits it. A note another session holds is shown
  ** read-only (`heldElsewhere`, `holder` names the holder) and never written back. */
  KDB_SESSION session = 0;      /* the session current when the editor opened: the holds' */
  bool held = false;            /* `session` holds `heldKey` */
  unsigned char heldKey[kNoteHoldKeyBytes] = {};
  bool heldElsewhere = false;
  KDB_LOCK_HOLDER holder = {};
  /* What the store held of the note on show when it was loaded (or last written by the editor):
  ** a write-back finding anything else overwrites nothing. */
  NoteSeen seen;
  HBITMAP signatureBitmap = nullptr;  /* the image on the signature button */
  HWND tooltip = nullptr;             /* "Provider Signature" on the signature button */
};

/* The state of the open editor `dialog`, or null when `dialog` is not an open note editor: for
** the template dialogs it owns and for tests, which have its window from the dialog driver. */
const NoteEditorState* NoteEditorOf(HWND dialog);

/* Set by every successful write of an editor and cleared by a signature capture, whether the
** note was signed before or not; clear when the host starts and kept from one opening of the
** editor to the next (process-wide, not the state of one editor). A read-only note is written
** back only while it is clear: once after a signature, with its signature line, and otherwise
** rewritten with the text it was loaded with. A failed write of an appended note clears it too,
** so that the addendum the user confirmed, which the editor still shows, is tried again by the
** next write-back instead of being dropped at Close. */
bool NoteEditorWritten();

/* Opens the editor owned by `owner` on the note of `type` (6), `patient` and `date` (a day
** number), with the dialogs of `instance`, the caller's database session being current. Locking
** is raised to lock what is read for the dialog's life and restored afterwards. Returns the
** patient id when the dialog ended with OK (or Close), 0 when it ended otherwise, could not be
** created (message 3040) or `type` is not 6. Right 49 is checked first (message 3001 when it is
** refused). */
long EditClinicalNote(HWND owner, HINSTANCE instance, const FileDescriptor* descriptor,
                      long patient, long date, short type);

/* The editor's own steps, used by the append and signature commands. */

/* Shows the note date, reads the last month-end closing and the signature marker, shows the
** signature bitmap, and switches the controls between editable and read-only. */
void RefreshNoteState(HWND dialog);
/* Enables Previous and Next exactly when the patient has an earlier or later note. */
void RefreshNavigation(HWND dialog);
/* Makes the text of the editor `dialog`'s control 930 (at most 4000 characters) the note copy.
** Returns 1, or 0 and no copy for an empty text. */
short KeepNoteCopy(HWND dialog);
/* Puts the note copy back into the note text and writes it. Returns 1 written, 0 failure. */
short RestoreNoteCopy(HWND dialog);
/* OK: cuts an editable note longer than 4000 characters (after asking; a read-only one is neither
** asked about nor cut), writes the note and ends the dialog with 1. Returns false, the dialog
** left open, when the user wants to go on editing or the write failed. */
bool FinishNote(HWND dialog);
/* Windows is ending the session (log-off, restart, shutdown) and may end the process as soon as
** the message is answered: the open editor writes its note back by the write-back rule, as a
** command that leaves the note would, and releases the note file's current-record lock, so
** that what the user typed is in the store; once per ending and editor, and nothing when no
** editor is open. Every editor open in the process is found by its window. Called by the
** editor's own WM_ENDSESSION and by the host's, whichever comes first. */
void NoteEditorSessionEnding();
/* Whether the signature marker of the note of `patient` and `date` exists (read in a session of
** its own). */
short IsNoteSigned(long patient, long date);

#endif
