/*
** note_editor.cpp - EditClinicalNote and the dialog "LB_DLG_CLINNOTEEDIT": opening, the dialog
** procedure, OK (FinishNote) and Cancel. The commands are in note_editor_commands.cpp, the
** read-only switch and navigation in note_editor_view.cpp.
*/
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <stdexcept>

#include "date_picker_ids.h"
#include "lock_state.h"
#include "session_context.h"
#include "note_context_menu.h"
#include "note_editor_internal.h"
#include "note_editor_rules.h"
#include "notes_ids.h"
#include "plr.h"
#include "records/note_record.h"
#include "shared/guarded_window.h"

using namespace note_editor;

namespace {

enum { kMessageNoRight = 3001, kMessageNoMemory = 3040 };

constexpr const char* kTooLongQuestion =
    "The length of the clinical note exceeds the maximum of 4000 characters.\n"
    "Select OK to continue and only save the first 4000 characters of the note.\n"
    "Select Cancel to return to the note to edit it.";
constexpr const char* kDiscardQuestion =
    "The clinical note could not be saved, so what is shown is not in the patient's record.\n\n"
    "Close the note and discard it?";

/* The editor's text limit and the notifications its message filter needs. */
void PrepareNoteText(HWND dialog) {
  const HWND text = NoteText(dialog);
  SendMessageA(text, EM_SETEVENTMASK, 0, ENM_MOUSEEVENTS | ENM_KEYEVENTS);
  SendMessageA(text, EM_EXLIMITTEXT, 0, kNoteMaxLength);
}

/* Ends the dialog before it is shown, as the opening steps do on a refusal. */
void EndAtOpening(HWND dialog) {
  EndDialog(dialog, 0);
  PLR_SetOverrideToLoggedIn();
}

void Initialise(HWND dialog) {
  NoteEditorState& s = State(dialog);
  PrepareNoteText(dialog);
  const short right = PlrCheckRight(dialog, PLR_RIGHT_NOTE_EDITOR, 0);
  if (right < 1) {
    PLR_SetOverrideToLoggedIn();
    if (right == 0) PlrMessage(dialog, PLR_MSG_ERROR, kMessageNoRight, 0, 0, 0);
    EndDialog(dialog, 0);
    return;
  }
  if (s.patient == 0) return EndAtOpening(dialog);
  s.session = DbCurrentSession();
  s.held = false;
  if (LoadNote(dialog) == 0) return EndAtOpening(dialog);
  SendMessageA(NoteText(dialog), EM_EXLIMITTEXT, 0, kNoteMaxLength);
  SetFocus(NoteText(dialog));
  s.window = dialog;
  RefreshNoteState(dialog);
  RefreshNavigation(dialog);
  CopyAsAtOpening(dialog);
  s.cleared = false;
  AttachTooltip(dialog);
}

/* The rich edit's message filter: the context menu on a right button press, and the typing
** limit, which the control does not report everywhere. Returns non-zero to drop the event. */
LRESULT OnMessageFilter(HWND dialog, const MSGFILTER* filter) {
  const HWND text = NoteText(dialog);
  if (filter->msg == WM_RBUTTONDOWN) {
    POINT at = {static_cast<short>(LOWORD(filter->lParam)),
                static_cast<short>(HIWORD(filter->lParam))};
    ClientToScreen(text, &at);
    ShowNoteContextMenu(dialog, text, at, State(dialog).readOnly);
    return 1;
  }
  if (filter->msg == WM_CHAR) {
    DWORD start = 0, end = 0;
    SendMessageA(text, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (!State(dialog).readOnly &&
        TypingPassesLimit(GetWindowTextLengthA(text), static_cast<long>(end - start),
                          static_cast<unsigned>(filter->wParam), kNoteMaxLength)) {
      ShowTooLong(dialog);
      InvalidateRect(text, nullptr, TRUE);
      return 1;
    }
  }
  return 0;
}

void OnDestroy(NoteEditorState& s) {
  if (s.signatureBitmap) DeleteObject(s.signatureBitmap);
  s.signatureBitmap = nullptr;
  s.tooltip = nullptr;  // destroyed with the signature button, which owns it
  s.window = nullptr;
}

/* The editor dialog: its state is this object's, made by the caller that opens the editor. */
class NoteEditorDialog final : public guarded::GuardedDialog {
 public:
  explicit NoteEditorDialog(NoteEditorState& state)
      : GuardedDialog("Clinical Notes", -1), state_(state) {}
  INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
  NoteEditorState& state() { return state_; }

 private:
  NoteEditorState& state_;
};

INT_PTR NoteEditorDialog::OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Initialise(dialog);
      return FALSE;  // the focus is in the note text
    case WM_COMMAND:
      OnCommand(dialog, LOWORD(wParam), HIWORD(wParam), lParam);
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom != IDC_NOTE_TEXT || header->code != EN_MSGFILTER) return FALSE;
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT,
                        OnMessageFilter(dialog, reinterpret_cast<const MSGFILTER*>(lParam)));
      return TRUE;
    }
    case WM_CONTEXTMENU:
      // The keyboard's context-menu key (a mouse press is taken by the message filter).
      if (reinterpret_cast<HWND>(wParam) != NoteText(dialog) || lParam != -1) return FALSE;
      ShowNoteContextMenu(dialog, NoteText(dialog), NoteCaretPoint(NoteText(dialog)),
                          state_.readOnly);
      return TRUE;
    case WM_QUERYENDSESSION:
      // The note is written back when the session ends, so it is no reason to refuse the end.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) NoteEditorSessionEnding();
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_DESTROY:
      OnDestroy(state_);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

namespace note_editor {

NoteEditorState* EditorStateOf(HWND dialog) {
  auto* editor = dynamic_cast<NoteEditorDialog*>(guarded::DialogOf(dialog));
  return editor ? &editor->state() : nullptr;
}

NoteEditorState& State(HWND dialog) {
  if (NoteEditorState* s = EditorStateOf(dialog)) return *s;
  throw std::logic_error("the window is not an open note editor");
}

void Cancel(HWND dialog) {
  NoteEditorState& s = State(dialog);
  if (s.isSigned) FinishNote(dialog);
  // After a failed write the text on show is not in the store, and Escape or the close box would
  // throw away what the user tried to save without a second look: asked first, and No keeps the
  // editor open with the text.
  bool discard = false;
  if (s.writeFailed) {
    if (MessageBoxA(dialog, kDiscardQuestion, "Clinical Notes",
                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return;
    discard = true;
  }
  // Clear has deleted the stored note; when writing the copy back fails the copy is the note's
  // only remaining text, so the editor stays open with it on show instead of dropping it.
  if (CancelUndoesClear(s.cleared, s.readOnly, discard) && !RestoreNoteCopy(dialog)) return;
  EndEditor(dialog, 0);
}

}  // namespace note_editor

bool FinishNote(HWND dialog) {
  const NoteEditorState& s = State(dialog);
  const HWND text = NoteText(dialog);
  if (FinishCutsNote(s.readOnly, GetWindowTextLengthA(text), kNoteMaxLength)) {
    if (MessageBoxA(dialog, kTooLongQuestion, "Edit Note", MB_OKCANCEL | MB_ICONINFORMATION) ==
        IDCANCEL) {
      Unlock();
      return false;
    }
    std::string kept = WindowText(text);
    kept.resize(kNoteMaxLength);
    SetWindowTextA(text, kept.c_str());
  }
  if (!WriteBack(dialog)) return false;
  EndEditor(dialog, 1);
  return true;
}

long EditClinicalNote(HWND owner, HINSTANCE instance, const FileDescriptor* descriptor,
                      long patient, long date, short type) {
  try {
    // Loaded once and kept for the run: the rich edit class is the process's.
    static const HMODULE richEdit = [] {
      const HMODULE module = LoadLibraryA("Riched32.dll");
      INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
      InitCommonControlsEx(&controls);
      return module;
    }();
    (void)richEdit;
    NoteEditorState s;
    s.descriptor = descriptor;
    s.patient = patient;
    s.type = type;
    s.date = date;
    s.instance = instance;
    if (type != note_record::kClinical) return 0;
    const short lockState = DbReadLockState();
    DbSetLockMode(lockState == KDB_LOCK_SUSPEND ? KDB_LOCK_RESUME_PLAIN : KDB_LOCK_PLAIN);
    NoteEditorDialog editor(s);
    const INT_PTR result = guarded::RunModal(instance, IDD_NOTE_EDITOR, owner, editor);
    ReleaseHold(s);  // however the dialog ended
    DbSetLockMode(lockState);
    if (result == -1) {
      PlrMessage(owner, PLR_MSG_ERROR, kMessageNoMemory, 0, 0, MB_SYSTEMMODAL);
      return 0;
    }
    return result != 0 ? patient : 0;
  } catch (...) {
    return 0;
  }
}
