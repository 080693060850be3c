/*
** note_editor_commands.cpp - the note editor's commands: the date line, Clear, the calendar and
** the date it posts back, Previous and Next, Copy Note and Copy All, the templates, Append to
** Note and the signature button, Try Again, OK and Cancel.
*/
#include <windows.h>
#include <richedit.h>

#include "append_to_note.h"
#include "date_picker.h"
#include "dates.h"
#include "note_editor_internal.h"
#include "note_editor_rules.h"
#include "note_records.h"
#include "note_template_dialogs.h"
#include "notes_ids.h"
#include "plr.h"
#include "records/note_record.h"
#include "sign_note.h"

using namespace note_editor;

namespace {

// Carries out the dialog's commands: OnCommand turns a control id into a call of a function here
// or in another of the editor's files. The functions share nothing but the NoteEditorState that
// State(dialog) returns. Commands that leave or copy the note keep one order: WriteBack, stopping
// when it returns false, then Unlock, then the load or copy, and after a load the refresh of the
// controls. When the note cannot be loaded again the dialog ends, so that the text on show is
// never written under another note's key.
enum { kAskClearAll = 6068, kNoOtherNote = 9035, kNoMemory = 3040 };

void InsertDateline(HWND dialog) {
  if (State(dialog).readOnly) return;
  char today[32] = {};
  DateToday(2, today);
  const std::string line = DatelineText(today);
  SendMessageA(NoteText(dialog), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line.c_str()));
  SetFocus(NoteText(dialog));
}

void Clear(HWND dialog) {
  NoteEditorState& s = State(dialog);
  if (s.readOnly) return;
  const HWND text = NoteText(dialog);
  DWORD start = 0, end = 0;
  SendMessageA(text, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // With a selection only that text goes, and without a question; with none the user is asked and
  // the whole text is selected.
  if (start == end) {
    if (PlrMessage(dialog, PLR_MSG_ERROR, kAskClearAll, 0, 0, MB_YESNO) == IDNO) return;
    SendMessageA(text, EM_SETSEL, 0, -1);
  }
  // Must come before the text is removed, because the copy is read from the control.
  KeepNoteCopy(dialog);
  SendMessageA(text, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
  NoteDelete(s.type, s.patient, s.date, s.descriptor, note_record::kFile);
  s.cleared = true;
}

void OpenCalendar(HWND dialog) {
  char shown[11] = {};
  // Room for ten characters and the terminating null, as in "12/31/2024"; a longer text is cut.
  GetDlgItemTextA(dialog, IDC_NOTE_DATE, shown, sizeof(shown));
  OpenDatePicker(dialog, State(dialog).instance, DateFromText(shown), 0);
}

void DateChosen(HWND dialog, long day) {
  NoteEditorState& s = State(dialog);
  // The write uses the state's date, so it has to come before the new day is set.
  if (!WriteBack(dialog)) return;
  Unlock();
  const long before = s.date;
  s.date = day;
  // Only 0 is a failure. A day without a note gives -1 and is shown as a new, empty note.
  if (LoadNote(dialog) == 0) {
    // The chosen date's note could not be read: back to the note that was on show.
    s.date = before;
    if (LoadNote(dialog) == 0) return EndAfterFailedLoad(dialog);
  }
  RefreshNoteState(dialog);
  RefreshNavigation(dialog);
  CopyAsAtOpening(dialog);
}

void Move(HWND dialog, short direction) {
  NoteEditorState& s = State(dialog);
  if (!WriteBack(dialog)) return;
  FreeCopy(s);
  Unlock();
  bool moved;
  {
    const HWND text = NoteText(dialog);
    // Lives only in this block, so that its destructor shows the text again before a message or
    // another load.
    TextRefill refill(text);
    // Patient and date are passed by address, so the state itself moves to the note found.
    moved = NoteLoadAdjacent(s.type, s.descriptor, &s.patient, &s.date, text, direction) != 0;
  }
  // The note found is loaded again, so that what the store held of it is known with its text.
  if (moved && LoadNote(dialog) == 0) return EndAfterFailedLoad(dialog);
  if (moved) {
    s.isNew = false;
    s.writeFailed = false;
    RefreshNavigation(dialog);
  } else {
    PlrMessage(dialog, PLR_MSG_ERROR, kNoOtherNote, 0, 0, 0);
    // The refill has emptied the text, so the note that stays on show must be loaded again.
    if (LoadNote(dialog) == 0) return EndAfterFailedLoad(dialog);
  }
  RefreshNoteState(dialog);
  CopyAsAtOpening(dialog);
}

// A `date` of 0 comes from Copy All. The clipboard call is given a key, not the text, hence the
// write first.
void Copy(HWND dialog, long date) {
  NoteEditorState& s = State(dialog);
  if (!WriteBack(dialog)) return;
  Unlock();
  s.isNew = false;
  NoteCopyToClipboard(s.descriptor, s.patient, date, dialog);
}

void Templates(HWND dialog) {
  NoteEditorState& s = State(dialog);
  if (s.readOnly || !WriteBack(dialog)) return;
  if (!RunNoteTemplates(dialog, s.instance))
    PlrMessage(dialog, PLR_MSG_PLAIN, kNoMemory, 0, 0, MB_SYSTEMMODAL);
  // Reached even when the templates could not run, so the editor shows what the store holds either
  // way.
  Unlock();
  if (LoadNote(dialog) == 0) return EndAfterFailedLoad(dialog);
  s.isNew = false;
  RefreshNoteState(dialog);
}

}  // namespace

namespace note_editor {

void OnCommand(HWND dialog, int id, int code, LPARAM lParam) {
  switch (id) {
    case IDC_NOTE_DATELINE:
      return InsertDateline(dialog);
    case IDC_NOTE_CLEAR:
      return Clear(dialog);
    case IDC_NOTE_TEXT:
      if (code == EN_MAXTEXT) {
        ShowTooLong(dialog);
        InvalidateRect(NoteText(dialog), nullptr, TRUE);
      }
      return;
    case IDC_NOTE_CALENDAR:
      return OpenCalendar(dialog);
    case IDM_PICKER_RESULT:
      return DateChosen(dialog, static_cast<long>(lParam));
    case IDC_NOTE_PREVIOUS:
      return Move(dialog, NOTE_PREVIOUS);
    case IDC_NOTE_NEXT:
      return Move(dialog, NOTE_NEXT);
    case IDC_NOTE_COPY:
      return Copy(dialog, State(dialog).date);
    case IDC_NOTE_COPY_ALL:
      return Copy(dialog, 0);
    case IDC_NOTE_TEMPLATES:
      return Templates(dialog);
    case IDC_NOTE_APPEND:
    {
      const NoteEditorState& s = State(dialog);
      // A note held by another session is read-only too, but must not be appended to from here.
      if (s.readOnly && !s.heldElsewhere) AppendToNote(dialog, s.instance);
      return;
    }
    case IDC_NOTE_SIGNATURE:
      if (!State(dialog).heldElsewhere) SignNote(dialog);
      return;
    case IDC_NOTE_TRY_AGAIN:
      return TryAgain(dialog);
    // FinishNote ends the dialog itself; when it returns false the editor simply stays open.
    case IDOK:
      FinishNote(dialog);
      return;
    case IDCANCEL:
      return Cancel(dialog);
    default:
      return;
  }
}

}  // namespace note_editor
