/*
** note_editor_store.cpp - the note editor between its text and the store: whether it has written,
** the write-back rule, loading the note on show, the note copy and its restoring, ending the dialog.
*/
#include <richedit.h>

#include "keyed_ops.h"
#include "note_editor_internal.h"
#include "note_editor_rules.h"
#include "note_records.h"
#include "notes_ids.h"
#include "plr.h"
#include "records/note_record.h"

namespace note_editor {

bool& Written() {
  static bool written = false;  // clear when the host starts
  return written;
}

HWND NoteText(HWND dialog) { return GetDlgItem(dialog, IDC_NOTE_TEXT); }

std::string WindowText(HWND window) {
  const int n = GetWindowTextLengthA(window);
  if (n <= 0) return std::string();
  std::string text(static_cast<size_t>(n) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(window, &text[0], n + 1)));
  return text;
}

void Unlock() { DbUnlockCurrent(note_record::kFile); }

bool WriteBack(HWND dialog) {
  NoteEditorState& s = State(dialog);
  if (!EditorWrites(s.readOnly, Written(), s.heldElsewhere)) return true;
  NoteSeen now;
  const short r = NoteSaveChecked(s.isNew, s.descriptor, s.type, s.patient, s.date,
                                  NoteText(dialog), s.seen, &now);
  if (r == NOTE_CHANGED) return ResolveChange(dialog, now, WindowText(NoteText(dialog)));
  if (r != 1) {
    Unlock();
    s.writeFailed = true;
    return false;
  }
  s.seen = now;
  Written() = true;
  s.writeFailed = false;
  return true;
}

TextRefill::TextRefill(HWND text) : text_(text) {
  SendMessageA(text_, WM_SETREDRAW, FALSE, 0);
  SetWindowTextA(text_, "");
}

TextRefill::~TextRefill() {
  SendMessageA(text_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(text_, nullptr, TRUE);
}

short LoadNote(HWND dialog) {
  NoteEditorState& s = State(dialog);
  TextRefill refill(NoteText(dialog));
  const short loaded = NoteLoadSeen(s.type, s.descriptor, s.patient, s.date, NoteText(dialog),
                                    &s.seen);
  if (loaded != 0) {
    s.isNew = loaded == -1;
    s.writeFailed = false;
  }
  return loaded;
}

void FreeCopy(NoteEditorState& s) {
  s.copy.clear();
  s.copy.shrink_to_fit();
  s.copyHeld = false;
}

void CopyAsAtOpening(HWND dialog) {
  NoteEditorState& s = State(dialog);
  if (s.isNew)
    FreeCopy(s);
  else
    KeepNoteCopy(dialog);
}

void EndEditor(HWND dialog, INT_PTR result) {
  NoteEditorState& s = State(dialog);
  Unlock();
  ReleaseHold(s);
  EndDialog(dialog, result);
  PLR_SetOverrideToLoggedIn();
  FreeCopy(s);
}

void EndAfterFailedLoad(HWND dialog) { EndEditor(dialog, 0); }

void ShowTooLong(HWND owner) {
  MessageBoxA(owner, "Note exceeds maximum size", "Edit Note", MB_OK | MB_ICONINFORMATION);
}

}  // namespace note_editor

using namespace note_editor;

const NoteEditorState* NoteEditorOf(HWND dialog) { return EditorStateOf(dialog); }

bool NoteEditorWritten() { return Written(); }

namespace {

/* One window of the process's: an editor open in it writes its note back for the ending. */
BOOL CALLBACK EndingInWindow(HWND window, LPARAM) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  NoteEditorState* s = EditorStateOf(window);
  if (!s || !s->window || s->sessionEnding) return TRUE;
  s->sessionEnding = true;
  if (WriteBack(s->window)) Unlock();  // a failed write has unlocked already
  return TRUE;
}

}  // namespace

void NoteEditorSessionEnding() {
  // The editors are owned top-level windows, so the enumeration of top-level windows finds
  // every one that is open, however many.
  EnumWindows(EndingInWindow, 0);
}

short KeepNoteCopy(HWND dialog) { return KeepCopyOf(State(dialog), NoteText(dialog)); }

short note_editor::KeepCopyOf(NoteEditorState& s, HWND text) {
  std::string copy = WindowText(text);
  if (copy.size() > static_cast<size_t>(kNoteMaxLength)) copy.resize(kNoteMaxLength);
  FreeCopy(s);
  if (copy.empty()) return 0;
  s.copy = std::move(copy);
  s.copyHeld = true;
  return 1;
}

short RestoreNoteCopy(HWND dialog) {
  NoteEditorState& s = State(dialog);
  const HWND text = NoteText(dialog);
  SendMessageA(text, EM_SETSEL, 0, -1);
  SendMessageA(text, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(s.copyHeld ? s.copy.c_str() : ""));
  if (!NoteSave(s.isNew, s.descriptor, s.type, s.patient, s.date, text)) {
    Unlock();
    s.writeFailed = true;
    return 0;
  }
  Written() = true;
  s.writeFailed = false;
  return 1;
}
