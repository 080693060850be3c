/*
** note_editor_store.cpp - the note editor between its text and the store: the editor state, the
** write-back rule, loading the note on show, the note copy and its restoring, ending the dialog.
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

NoteEditorState& State() {
  static NoteEditorState state;
  return state;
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
  NoteEditorState& s = State();
  if (!EditorWrites(s.readOnly, s.written, s.heldElsewhere)) return true;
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
  s.written = true;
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
  NoteEditorState& s = State();
  TextRefill refill(NoteText(dialog));
  const short loaded = NoteLoadSeen(s.type, s.descriptor, s.patient, s.date, NoteText(dialog),
                                    &s.seen);
  if (loaded != 0) {
    s.isNew = loaded == -1;
    s.writeFailed = false;
  }
  return loaded;
}

void FreeCopy() {
  NoteEditorState& s = State();
  s.copy.clear();
  s.copy.shrink_to_fit();
  s.copyHeld = false;
}

void CopyAsAtOpening(HWND dialog) {
  if (State().isNew)
    FreeCopy();
  else
    KeepNoteCopy(dialog);
}

void EndEditor(HWND dialog, INT_PTR result) {
  Unlock();
  ReleaseHold();
  EndDialog(dialog, result);
  PLR_SetOverrideToLoggedIn();
  FreeCopy();
}

void EndAfterFailedLoad(HWND dialog) { EndEditor(dialog, 0); }

void ShowTooLong(HWND owner) {
  MessageBoxA(owner, "Note exceeds maximum size", "Edit Note", MB_OK | MB_ICONINFORMATION);
}

}  // namespace note_editor

using namespace note_editor;

const NoteEditorState& NoteEditorCurrent() { return State(); }

void NoteEditorSessionEnding() {
  NoteEditorState& s = State();
  if (!s.window || s.sessionEnding) return;
  s.sessionEnding = true;
  if (WriteBack(s.window)) Unlock();  // a failed write has unlocked already
}

short KeepNoteCopy(HWND dialog) {
  NoteEditorState& s = State();
  std::string text = WindowText(GetDlgItem(dialog, IDC_NOTE_TEXT));
  if (text.size() > static_cast<size_t>(kNoteMaxLength)) text.resize(kNoteMaxLength);
  FreeCopy();
  if (text.empty()) return 0;
  s.copy = std::move(text);
  s.copyHeld = true;
  return 1;
}

short RestoreNoteCopy(HWND dialog) {
  NoteEditorState& s = State();
  const HWND text = NoteText(dialog);
  SendMessageA(text, EM_SETSEL, 0, -1);
  SendMessageA(text, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(s.copyHeld ? s.copy.c_str() : ""));
  if (!NoteSave(s.isNew, s.descriptor, s.type, s.patient, s.date, text)) {
    Unlock();
    s.writeFailed = true;
    return 0;
  }
  s.written = true;
  s.writeFailed = false;
  return 1;
}
