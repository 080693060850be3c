/*
** conflict_dialog.cpp - the record-changed dialog (see conflict_dialog.h).
*/
#include "conflict_dialog.h"

#include "notes_ids.h"
#include "shared/guarded_window.h"

namespace {

INT_PTR ConflictMessage(HWND dialog, UINT message, WPARAM wParam, const ConflictTexts* texts) {
  if (message == WM_INITDIALOG) {
    SetWindowTextA(dialog, texts->title.c_str());
    SetDlgItemTextA(dialog, IDC_CONFLICT_TEXT, texts->message.c_str());
    SetDlgItemTextA(dialog, IDOK, texts->first.c_str());
    SetDlgItemTextA(dialog, IDC_CONFLICT_SECOND, texts->second.c_str());
    SetFocus(GetDlgItem(dialog, IDOK));
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: EndDialog(dialog, CONFLICT_FIRST); return TRUE;
    case IDC_CONFLICT_SECOND: EndDialog(dialog, CONFLICT_SECOND); return TRUE;
    case IDCANCEL: EndDialog(dialog, CONFLICT_BACK); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

ConflictChoice AskConflict(HWND owner, HINSTANCE instance, const ConflictTexts& texts) {
  // A failed dialog ends with -1, taken as Back: nothing is overwritten or thrown away.
  const INT_PTR r = guarded::RunModal(
      instance, IDD_RECORD_CONFLICT, owner, "Record changed", -1,
      [&](HWND d, UINT m, WPARAM w, LPARAM) { return ConflictMessage(d, m, w, &texts); });
  return r == CONFLICT_FIRST || r == CONFLICT_SECOND ? static_cast<ConflictChoice>(r)
                                                     : CONFLICT_BACK;
}
