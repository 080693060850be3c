/*
** append_to_note.cpp - Append to Note and its dialog (see append_to_note.h).
*/
#include "append_to_note.h"

#include <algorithm>

#include "dates.h"
#include "note_editor_internal.h"
#include "note_records.h"
#include "notes_ids.h"
#include "shared/guarded_window.h"

using namespace note_editor;

namespace {

constexpr size_t kRoomNeeded = 75;

constexpr const char* kConfirm =
    "This note will be appended to the Clinical Note in history with today's date inserted at "
    "the beginning\nof the appended note.  Once the note is added, it cannot be edited.  "
    "Append note?";

/* What the append dialog keeps while it is open. */
struct AppendRun {
  NoteEditorState* note; /* the editor's, whose copy gets the appended note */
  std::string prefix;   /* the note copy and the separator */
  std::string accepted; /* the last text typed that still fit */
  bool finishing = false;
};

void OnFieldNotification(HWND dialog, AppendRun* run) {
  const HWND field = GetDlgItem(dialog, IDC_NOTE_TEXT);
  const std::string text = WindowText(field);
  if (AppendFits(run->prefix.size(), text.size())) {
    run->accepted = text;
    return;
  }
  run->finishing = true;  // the field's own notifications while it is put back
  SetWindowTextA(field, run->accepted.c_str());
  SendMessageA(field, EM_SETSEL, run->accepted.size(), run->accepted.size());
  run->finishing = false;
  ShowTooLong(dialog);
}

void OnOk(HWND dialog, AppendRun* run) {
  const HWND field = GetDlgItem(dialog, IDC_NOTE_TEXT);
  const std::string text = WindowText(field);
  if (MessageBoxA(dialog, kConfirm, "Append to Clinical Note", MB_YESNO | MB_ICONWARNING) != IDYES) {
    EndDialog(dialog, 0);
    return;
  }
  run->finishing = true;
  SetWindowTextA(field, (run->prefix + text).c_str());
  KeepCopyOf(*run->note, field);
  EndDialog(dialog, 1);
}

INT_PTR AppendMessage(HWND dialog, UINT message, WPARAM wParam, AppendRun* run) {
  if (message == WM_INITDIALOG) {
    if (run->prefix.size() >= static_cast<size_t>(kNoteMaxLength)) EndDialog(dialog, 0);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDC_NOTE_TEXT:
      // EN_UPDATE comes before the change is shown, EN_CHANGE after it: one check is enough.
      if (!run->finishing && HIWORD(wParam) != EN_UPDATE) OnFieldNotification(dialog, run);
      return TRUE;
    case IDOK:
      OnOk(dialog, run);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

bool AppendRefused(size_t baseLength) {
  return baseLength + kRoomNeeded >= static_cast<size_t>(kNoteMaxLength);
}

bool AppendFits(size_t prefixLength, size_t textLength) {
  return prefixLength + textLength < static_cast<size_t>(kNoteMaxLength);
}

short AppendToNote(HWND editor, HINSTANCE instance) {
  NoteEditorState& s = State(editor);
  const std::string base = s.copyHeld ? s.copy : std::string();
  if (AppendRefused(base.size())) {
    ShowTooLong(editor);
    return 0;
  }
  char today[32] = {};
  DateToday(2, today);
  AppendRun run{&s};
  run.prefix = base + AppendSeparator(today);
  const INT_PTR result = guarded::RunModal(
      instance, IDD_APPEND_NOTE, editor, "Append to Note", -1,
      [&](HWND d, UINT m, WPARAM w, LPARAM) { return AppendMessage(d, m, w, &run); });
  const std::string after = s.copyHeld ? s.copy : std::string();
  if (result == 0 || result == -1 || after == base) return 0;
  const HWND text = NoteText(editor);
  SetWindowTextA(text, after.c_str());
  NoteSeen now;
  const short written =
      NoteSaveChecked(s.isNew, s.descriptor, s.type, s.patient, s.date, text, s.seen, &now);
  if (written == NOTE_CHANGED) {
    // Someone changed the note since it was shown: the addendum goes below what is stored now.
    const std::string typed = after.substr(std::min(after.size(), run.prefix.size()));
    if (ResolveChange(editor, now, typed)) return 1;
    Written() = false;
    s.writeFailed = true;
    return 0;
  }
  if (written != 1) {
    Unlock();
    Written() = false;  // the next write-back of the editor tries again
    s.writeFailed = true;
    return 0;
  }
  s.isNew = false;  // stored now: a later write rewrites it instead of adding a second note
  s.seen = now;
  Written() = true;
  s.writeFailed = false;
  return 1;
}
