/*
** note_editor_hold.cpp - the note editor and other sessions: the editing hold of the note on show,
** the read-only line under the note text with Try Again, and a write-back that found the note
** changed by someone else since it was loaded.
*/
#include <windows.h>

#include <cstring>

#include "change_texts.h"
#include "conflict_dialog.h"
#include "dates.h"
#include "note_editor_internal.h"
#include "note_editor_rules.h"
#include "note_records.h"
#include "notes_ids.h"
#include "records/note_record.h"

namespace note_editor {

namespace {

/* The note text's place in dialog units, whole and shortened for the read-only line. */
constexpr RECT kTextWhole = {15, 34, 15 + 332, 34 + 175};
constexpr RECT kTextShort = {15, 34, 15 + 332, 34 + 161};

void PlaceNoteText(HWND dialog, bool shortened) {
  RECT r = shortened ? kTextShort : kTextWhole;
  MapDialogRect(dialog, &r);
  SetWindowPos(NoteText(dialog), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

/* Stores `text` as the note checked against `expected`. 1 stored (`*now` the note as written),
** NOTE_CHANGED, or 0 failure (shown). */
short StoreText(const NoteEditorState& s, const std::string& text, const NoteSeen& expected,
                NoteSeen* now) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  if (!block) return 0;
  if (char* p = static_cast<char*>(GlobalLock(block))) {
    CopyMemory(p, text.c_str(), text.size());
    GlobalUnlock(block);
  }
  const short r = NoteStoreChecked(expected.stored ? 0 : 1, s.descriptor, s.type, s.patient,
                                   s.date, block, expected, now);
  if (r != 1) GlobalFree(block);
  return r;
}

/* Keep Both: the stored text with `mine` below it, as stored when it is written. */
bool StoreKeepingBoth(const NoteEditorState& s, const std::string& mine) {
  char today[32] = {};
  DateToday(2, today);
  for (int attempt = 0; attempt < kNoteCheckedAttempts; ++attempt) {
    NoteSeen seen, now;
    std::string stored;
    const short found = NoteLookSeen(s.type, s.descriptor, s.patient, s.date, &seen, &stored);
    if (found == 0) return false;
    const short r = StoreText(s, found == 1 ? KeepBothText(stored, mine, today) : mine, seen, &now);
    if (r == 1) return true;
    if (r != NOTE_CHANGED) return false;
  }
  return false;
}

/* Discard Mine: `mine` is written and the stored text written back over it, so that the record
** is as the other user left it and `mine` is one version of its history. */
bool StoreDiscardingMine(const NoteEditorState& s, const std::string& mine) {
  for (int attempt = 0; attempt < kNoteCheckedAttempts; ++attempt) {
    NoteSeen seen, written, now;
    std::string stored;
    const short found = NoteLookSeen(s.type, s.descriptor, s.patient, s.date, &seen, &stored);
    if (found == 0) return false;
    if (found == -1 || mine.empty() || mine == stored) return true;  // nothing of theirs to restore
    const short r = StoreText(s, mine, seen, &written);
    if (r == NOTE_CHANGED) continue;
    if (r != 1) return false;
    // A change made between the two writes is newer than theirs: it stays, and so does mine.
    return StoreText(s, stored, written, &now) != 0;
  }
  return false;
}

}  // namespace

void ReleaseHold(NoteEditorState& s) {
  if (s.held) KDB_ReleaseEditHold(s.session, note_record::kFile, s.heldKey, kNoteHoldKeyBytes);
  s.held = false;
}

void HoldNoteOnShow(NoteEditorState& s) {
  unsigned char key[kNoteHoldKeyBytes];
  NoteHoldKey(s.type, s.patient, s.date, key);
  s.heldElsewhere = false;
  s.holder = KDB_LOCK_HOLDER{};
  if (s.held && std::memcmp(key, s.heldKey, sizeof key) == 0) return;
  ReleaseHold(s);
  if (!s.session) return;
  // The holder may end between the refusal and the question who it is: then take it again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (KDB_TakeEditHold(s.session, note_record::kFile, key, kNoteHoldKeyBytes)) {
      s.held = true;
      std::memcpy(s.heldKey, key, sizeof key);
      return;
    }
    // Without holds (an older library, a failure) the note stays editable: the checked
    // write-back still overwrites nothing it has not seen.
    if (KDB_GetLastErrorNum(s.session) != 42) return;
    s.heldElsewhere = true;
    if (KDB_GetEditHolder(note_record::kFile, key, kNoteHoldKeyBytes, &s.holder)) return;
    s.holder = KDB_LOCK_HOLDER{};
  }
}

void ShowReasonLine(HWND dialog, const std::string& line, bool tryAgain) {
  const HWND reason = GetDlgItem(dialog, IDC_NOTE_REASON);
  const HWND again = GetDlgItem(dialog, IDC_NOTE_TRY_AGAIN);
  SetWindowTextA(reason, line.c_str());
  if (!tryAgain && GetFocus() == again) SetFocus(NoteText(dialog));
  PlaceNoteText(dialog, !line.empty());
  ShowWindow(reason, line.empty() ? SW_HIDE : SW_SHOWNA);
  ShowWindow(again, tryAgain ? SW_SHOWNA : SW_HIDE);
}

void TryAgain(HWND dialog) {
  NoteEditorState& s = State(dialog);
  if (!s.heldElsewhere) return;
  HoldNoteOnShow(s);
  if (s.heldElsewhere) {
    RefreshNoteState(dialog);  // the holder may have changed: name the one holding it now
    return;
  }
  // Free now: the note as its last holder left it, editable.
  if (LoadNote(dialog) == 0) return EndAfterFailedLoad(dialog);
  RefreshNoteState(dialog);
  RefreshNavigation(dialog);
  CopyAsAtOpening(dialog);
  SetFocus(NoteText(dialog));
}

bool ResolveChange(HWND dialog, const NoteSeen& now, const std::string& mine) {
  NoteEditorState& s = State(dialog);
  Unlock();
  const ConflictChoice choice =
      AskConflict(dialog, s.instance,
                  NoteConflictTexts(now.change, !s.seen.stored, LocalOffsetMinutes(now.change.time)));
  if (choice == CONFLICT_BACK) return false;
  const bool stored = choice == CONFLICT_FIRST ? StoreKeepingBoth(s, mine) : StoreDiscardingMine(s, mine);
  Unlock();
  if (!stored) return false;
  // The note as it is stored now, both texts or theirs, is what the editor shows from here on.
  if (LoadNote(dialog) == 0) {
    EndAfterFailedLoad(dialog);
    return false;
  }
  RefreshNoteState(dialog);
  RefreshNavigation(dialog);
  CopyAsAtOpening(dialog);
  return true;
}

}  // namespace note_editor
