/*
** note_template_dialogs.cpp - the template chooser and the template dialogs (see
** note_template_dialogs.h).
*/
#include "note_template_dialogs.h"

#include <cstdint>

#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"
#include "lock_state.h"
#include "note_editor.h"
#include "note_records.h"
#include "note_templates.h"
#include "notes_ids.h"
#include "plr.h"
#include "records/definition_record.h"
#include "records/note_record.h"
#include "shared/guarded_window.h"

namespace {

namespace def = definition_record;

// Runs the chooser as a modal dialog whose result is the control id of the pressed button, then
// uses that id to append a fixed heading, open the custom note list or open a template dialog.
// Each dialog procedure gathers its values only on OK and turns them into pieces, and
// AppendNotePieces writes those to the store one by one. The dialogs share no globals: the
// editor's state and the TemplateRun are handed to the procedures by lambdas, so both must outlive
// the modal call. Cancelling at either stage appends nothing.
enum { kNoMemory = 3040 };

/* What a template dialog keeps while it is open. */
struct TemplateRun {
  const NoteTemplate* t;
  const NoteEditorState* note; /* the editor's, whose note gets the pieces */
  // Both choices must agree with the check marks on screen, because PostTemplate reads these
  // values and not the buttons. PressOcclusion changes the two together.
  int classChoice = 0;    /* the chosen occlusion class box, 0 = none */
  int positionChoice = 0; /* the chosen occlusion position box, 0 = none */
};

INT_PTR ChooserMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetFocus(GetDlgItem(dialog, IDC_TEMPLATE_SOFT_TISSUE));
    // FALSE tells the dialog manager to leave the focus where SetFocus has just put it; TRUE would
    // move it to the default control.
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  // The test takes the whole id range between the two buttons, so a control numbered inside it
  // also closes the chooser. An id that RunNoteTemplates does not recognise, IDCANCEL among them,
  // appends nothing.
  if ((id >= IDC_TEMPLATE_FUNCTIONAL && id <= IDC_TEMPLATE_SOFT_TISSUE) || id == IDCANCEL)
    EndDialog(dialog, id);
  return TRUE;
}

std::string FieldText(HWND dialog, int id) {
  // One byte more than the field limit, for the terminating zero: 254 characters fit in 255 bytes.
  // If the read fails, the zeroed buffer gives an empty text, which TemplatePieces skips.
  char text[kTemplateFieldMax + 1] = {};
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}

void PressOcclusion(HWND dialog, int* choice, int pressed) {
  // With box 840 chosen, pressing 841 unchecks 840 and checks 841; pressing 840 again gives 0, so
  // 840 is unchecked and no box replaces it.
  const int after = OcclusionChoiceAfter(*choice, pressed);
  if (*choice) CheckDlgButton(dialog, *choice, BST_UNCHECKED);
  if (after) CheckDlgButton(dialog, after, BST_CHECKED);
  *choice = after;
}

void PostTemplate(HWND dialog, const TemplateRun& run) {
  std::vector<std::string> texts;
  // Blank fields are collected too, since TemplatePieces pairs texts with labels by index;
  // skipping one here would shift later texts under the wrong labels.
  for (const TemplateField& f : run.t->fields) texts.push_back(FieldText(dialog, f.id));
  AppendNotePieces(*run.note, TemplatePieces(*run.t, texts, run.classChoice, run.positionChoice));
}

// Serves every template dialog; what differs between them comes from `run->t`.
INT_PTR TemplateMessage(HWND dialog, UINT message, WPARAM wParam, TemplateRun* run) {
  if (message == WM_INITDIALOG) {
    for (const TemplateField& f : run->t->fields) {
      // The limit matches the buffer in FieldText, so what the user can type is not cut when it is
      // read.
      SendDlgItemMessageA(dialog, f.id, EM_LIMITTEXT, kTemplateFieldMax, 0);
      SetDlgItemTextA(dialog, f.id, f.initial);
    }
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  // The class boxes are tested as a range and need consecutive ids. Templates without occlusion
  // groups ignore these ids altogether.
  if (run->t->occlusion && id >= IDC_OCCLUSION_CLASS_1 && id <= IDC_OCCLUSION_CLASS_3)
    PressOcclusion(dialog, &run->classChoice, id);
  else if (run->t->occlusion && (id == IDC_OCCLUSION_CR || id == IDC_OCCLUSION_CO))
    PressOcclusion(dialog, &run->positionChoice, id);
  else if (id == IDOK) {
    PostTemplate(dialog, *run);
    EndDialog(dialog, IDOK);
  } else if (id == IDCANCEL)
    EndDialog(dialog, IDCANCEL);
  return TRUE;
}

/* The custom notes: the definitions of type 11, in the order of their numbers. */
void FillCustomNotes(HWND list) {
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  const FileDescriptor* file = DescriptorForFile(def::kFile);
  // When the file cannot be opened the list stays empty, but redrawing is still turned back on
  // below.
  if (OpenDescriptor(file)) {
    const uint8_t key[4] = {def::kCustomNote};
    uint8_t record[def::kSize + 8] = {};
    DbStartSet(def::kIndex, key, record, 1);
    // The first record is already in `record` when DbStartSet leaves no error, so it is added
    // before DbNextInSet fetches another. A set that starts with an error adds nothing.
    while (DbLastError() == 0) {
      SendMessageA(list, LB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(GetText(record, def::kText).c_str()));
      if (DbNextInSet(def::kIndex, record) != 0) break;
    }
    CloseDescriptor(file);
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void PostCustomNotes(HWND list, const NoteEditorState& note) {
  std::vector<std::string> lines;
  std::vector<bool> selected;
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; count != LB_ERR && i < count; ++i) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, i, 0);
    // LB_GETTEXT also writes a terminating zero, so a line of 6 characters needs 7 bytes; the
    // resize below drops that zero again.
    std::string line(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&line[0]));
    line.resize(length > 0 ? static_cast<size_t>(length) : 0);
    lines.push_back(line);
    // LB_GETSEL answers a negative value on error, so only a positive one counts as selected.
    selected.push_back(SendMessageA(list, LB_GETSEL, i, 0) > 0);
  }
  AppendNotePieces(note, CustomNotePieces(lines, selected));
}

INT_PTR CustomNotesMessage(HWND dialog, UINT message, WPARAM wParam,
                           const NoteEditorState& note) {
  const HWND list = GetDlgItem(dialog, IDC_CUSTOM_NOTES);
  if (message == WM_INITDIALOG) {
    FillCustomNotes(list);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  // OK with no line selected still passes one empty piece on to AppendNotePieces.
  if (LOWORD(wParam) == IDOK) {
    PostCustomNotes(list, note);
    EndDialog(dialog, IDOK);
  } else if (LOWORD(wParam) == IDCANCEL)
    EndDialog(dialog, IDCANCEL);
  return TRUE;
}

}  // namespace

void AppendNotePieces(const NoteEditorState& s, const std::vector<std::string>& pieces) {
  for (const std::string& piece : pieces) {
    // The lock mode is set and ended around each piece, not around the whole run, so pieces
    // already appended stay in the note when a later one fails. The note type is fixed to
    // kClinical, whatever type the editor's state holds.
    DbSetLockMode(KDB_LOCK_PLAIN);
    NoteAppend(note_record::kClinical, s.descriptor, s.patient, s.date, piece.c_str());
    DbSetLockMode(KDB_LOCK_END);
  }
}

bool RunNoteTemplates(HWND editor, HINSTANCE instance) {
  const NoteEditorState* note = NoteEditorOf(editor);
  if (!note) return false;
  // A dialog that fails ends with -1, as one that could not be shown.
  const INT_PTR chosen = guarded::RunModal(instance, IDD_TEMPLATE_CHOOSER, editor,
                                           "Note templates", -1, ChooserMessage);
  if (chosen == -1) return false;
  // Stays 0 on the paths that open no second dialog, so the message at the end appears only for a
  // dialog that returned -1.
  INT_PTR shown = 0;
  if (chosen == IDC_TEMPLATE_ORTHODONTIC) {
    AppendNotePieces(*note, {kOrthodontiaPiece});
  } else if (chosen == IDC_TEMPLATE_CUSTOM) {
    shown = guarded::RunModal(instance, IDD_TEMPLATE_CUSTOM, editor, "Custom notes", -1,
                              [note](HWND d, UINT m, WPARAM w, LPARAM) {
                                return CustomNotesMessage(d, m, w, *note);
                              });
  } else if (const NoteTemplate* t = FindNoteTemplate(static_cast<int>(chosen))) {
    // A local is enough here, because RunModal returns only once the dialog has ended.
    TemplateRun run{t, note};
    shown = guarded::RunModal(instance, t->dialog, editor, "Note template", -1,
                              [&](HWND d, UINT m, WPARAM w, LPARAM) {
                                return TemplateMessage(d, m, w, &run);
                              });
  }
  if (shown == -1) PlrMessage(editor, PLR_MSG_PLAIN, kNoMemory, 0, 0, MB_SYSTEMMODAL);
  return true;
}
