/*
** note_editor_view.cpp - what the note editor shows about the note on show: its date, whether
** its month is closed, it is signed or another session holds it (and so read-only, with a line
** saying why), the signature button's bitmap and
** tooltip, and whether Previous and Next have a note to go to.
*/
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "change_texts.h"
#include "dates.h"
#include "kdb.h"
#include "lock_state.h"
#include "month_end.h"
#include "note_editor_internal.h"
#include "note_editor_rules.h"
#include "note_records.h"
#include "notes_ids.h"
#include "records/month_end_record.h"
#include "records/note_record.h"
#include "records/signature_record.h"
#include "signature_bitmap.h"

using namespace note_editor;

namespace {

namespace me = month_end_record;
namespace rec = note_record;

/* The last month-end closing's year and month; false when there is none or it cannot be read. */
bool LastClosing(HWND dialog, short* year, short* month) {
  uint8_t record[me::kSize + 8] = {};
  const bool locking = DbReadLockState() == KDB_LOCK_PLAIN;
  if (locking) DbSetLockMode(KDB_LOCK_SUSPEND);
  const short found = GetLastMonthEnd(dialog, record);
  if (locking) DbSetLockMode(KDB_LOCK_RESUME_PLAIN);
  if (found != 1) return false;
  *year = GetI16(record, me::kYear);
  *month = GetI16(record, me::kMonth);
  return true;
}

void ShowSignatureBitmap(HWND dialog, bool isSigned) {
  NoteEditorState& s = State(dialog);
  const HWND button = GetDlgItem(dialog, IDC_NOTE_SIGNATURE);
  ShowWindow(button, SW_SHOWNA);
  HBITMAP bitmap = LoadSignatureBitmap(s.instance, isSigned ? IDB_SIGNED : IDB_NOT_SIGNED,
                                       GetSysColor(COLOR_BTNFACE));
  SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  if (s.signatureBitmap) DeleteObject(s.signatureBitmap);
  s.signatureBitmap = bitmap;
}

void Enable(HWND dialog, int id, bool enabled) { EnableWindow(GetDlgItem(dialog, id), enabled); }

void ShowReadOnly(HWND dialog, bool readOnly) {
  const HWND text = NoteText(dialog);
  // Moving the focus off a control about to be disabled keeps the keyboard usable.
  const HWND focus = GetFocus();
  if (readOnly && (focus == GetDlgItem(dialog, IDC_NOTE_CLEAR) ||
                   focus == GetDlgItem(dialog, IDC_NOTE_TEMPLATES) ||
                   focus == GetDlgItem(dialog, IDC_NOTE_DATELINE) ||
                   focus == GetDlgItem(dialog, IDCANCEL)))
    SetFocus(text);
  Enable(dialog, IDC_NOTE_CLEAR, !readOnly);
  Enable(dialog, IDC_NOTE_TEMPLATES, !readOnly);
  Enable(dialog, IDC_NOTE_DATELINE, !readOnly);
  Enable(dialog, IDC_NOTE_APPEND, readOnly);
  SendMessageA(text, EM_SETREADONLY, readOnly, 0);
  // The rich edit undoes even when read-only: nothing typed before may come back.
  if (readOnly) SendMessageA(text, EM_EMPTYUNDOBUFFER, 0, 0);
  SetDlgItemTextA(dialog, IDOK, readOnly ? "Close" : "&OK");
  ShowWindow(GetDlgItem(dialog, IDCANCEL), readOnly ? SW_HIDE : SW_SHOWNA);
}

/* Who signed the note and when, as the signature file tells: "" for what it cannot tell. */
struct SignedBy {
  std::string person, date;
};

/* The signature of the note on show (data file 910, keyed by patient and note date). */
SignedBy ReadSigner(KDB_SESSION session, long patient, long date) {
  namespace sr = signature_record;
  SignedBy by;
  const KDB_HANDLE file = KDB_OpenFile(session, sr::kFile);
  if (!file) return by;
  uint8_t key[sr::kKeySize];
  const int32_t p = static_cast<int32_t>(patient), d = static_cast<int32_t>(date);
  std::memcpy(key, &p, 4);
  std::memcpy(key + 4, &d, 4);
  uint8_t record[sr::kFixedSize + 4] = {};
  if (KDB_FindRec(file, sr::kIndex, key, record)) {
    by.person = PersonText(GetText(record, sr::kUserName).c_str(), GetText(record, sr::kLogin).c_str());
    if (by.person == PersonText("", "")) by.person.clear();
    char text[24] = {};
    const long signedDay = GetI32(record, sr::kSignedDate);
    if (signedDay > 0) by.date = DateFormat(text, signedDay);
  }
  KDB_CloseFile(file);
  return by;
}

/* Whether the signature marker of the note on show exists; `*by` (when given) receives who
** signed it and when. */
short ReadSignatureMarker(long patient, long date, SignedBy* by) {
  const KDB_SESSION session = KDB_StartSession(1);
  if (!session) return 0;
  short found = 0;
  if (const KDB_HANDLE file = KDB_OpenFile(session, rec::kFile)) {
    uint8_t key[rec::kSearchKeySize] = {};
    key[0] = rec::kSignature;
    const int32_t id = static_cast<int32_t>(patient), day = static_cast<int32_t>(date);
    std::memcpy(key + 1, &id, 4);
    std::memcpy(key + 5, &day, 4);
    uint8_t record[rec::kFixedSize + 4] = {};
    found = KDB_FindRec(file, rec::kIndex, key, record) ? 1 : 0;
    KDB_CloseFile(file);
  }
  if (found && by) *by = ReadSigner(session, patient, date);
  KDB_EndSession(session);
  return found;
}

}  // namespace

short IsNoteSigned(long patient, long date) { return ReadSignatureMarker(patient, date, nullptr); }

void RefreshNoteState(HWND dialog) {
  NoteEditorState& s = State(dialog);
  char text[24] = {};
  SetDlgItemTextA(dialog, IDC_NOTE_DATE, DateFormat(text, s.date));
  short endYear = 0, endMonth = 0, year = 0, month = 0, day = 0;
  const bool haveClosing = LastClosing(dialog, &endYear, &endMonth);
  DateSplit(s.date, &year, &month, &day);
  SignedBy signer;
  s.isSigned = ReadSignatureMarker(s.patient, s.date, &signer) != 0;
  ShowSignatureBitmap(dialog, s.isSigned);
  const bool closed = NoteMonthClosed(year, month, haveClosing, endYear, endMonth);
  // Only a note that may be edited is held: nobody edits a closed or signed one.
  if (closed || s.isSigned) {
    ReleaseHold(s);
    s.heldElsewhere = false;
  } else {
    HoldNoteOnShow(s);
  }
  s.readOnly = closed || s.isSigned || s.heldElsewhere;
  ShowReadOnly(dialog, s.readOnly);
  // A note another session holds can be neither appended to nor signed here.
  Enable(dialog, IDC_NOTE_APPEND, s.readOnly && !s.heldElsewhere);
  Enable(dialog, IDC_NOTE_SIGNATURE, !s.heldElsewhere);
  std::string line;
  if (s.heldElsewhere)
    line = HolderLine(s.holder, "note", LocalOffsetMinutes(s.holder.since));
  else if (s.isSigned)
    line = SignedLine(signer.person, signer.date);
  else if (closed)
    line = ClosedMonthLine();
  ShowReasonLine(dialog, line, s.heldElsewhere);
  SetWindowTextA(dialog, "Clinical Notes");
}

void RefreshNavigation(HWND dialog) {
  NoteEditorState& s = State(dialog);
  const long patient = s.patient, date = s.date;
  const short state = SuspendLocking();
  long p = patient, d = date;
  Enable(dialog, IDC_NOTE_PREVIOUS,
         NoteLoadAdjacent(s.type, s.descriptor, &p, &d, nullptr, NOTE_PREVIOUS) == 1);
  p = patient, d = date;
  Enable(dialog, IDC_NOTE_NEXT,
         NoteLoadAdjacent(s.type, s.descriptor, &p, &d, nullptr, NOTE_NEXT) == 1);
  s.patient = patient;
  s.date = date;
  ResumeLocking(state);
}

namespace note_editor {

void AttachTooltip(HWND dialog) {
  NoteEditorState& s = State(dialog);
  const HWND button = GetDlgItem(dialog, IDC_NOTE_SIGNATURE);
  if (s.tooltip) DestroyWindow(s.tooltip);
  s.tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                              WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, button, nullptr,
                              s.instance, nullptr);
  if (!s.tooltip) return;
  SetWindowPos(s.tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;  // understood by every version of the common controls
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = button;
  tool.hinst = s.instance;
  tool.lpszText = const_cast<char*>("Provider Signature");
  GetClientRect(button, &tool.rect);
  SendMessageA(s.tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace note_editor
