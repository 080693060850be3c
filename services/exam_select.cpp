/*
** exam_select.cpp - SelectExam and the dialog procedure of "DLG_EXAMSELECT" (exam_select.h).
*/
#include "exam_select.h"

#include "dates.h"
#include "exam_list.h"
#include "exam_select_ids.h"
#include "plr.h"
#include "shared/guarded_window.h"

namespace {

/* Where the utility library places the dialog: centred on its owner. */
constexpr short kCentreOnOwner = 10;
/* The list's one tab stop, in dialog template units. */
constexpr int kTabStop = 32;

void TakeSelection(HWND dialog, ExamSelectState& state) {
  const LRESULT at = SendDlgItemMessageA(dialog, IDC_EXAMSELECT_LIST, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return;
  state.chosen = static_cast<long>(
      SendDlgItemMessageA(dialog, IDC_EXAMSELECT_LIST, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

void OnInit(HWND dialog, const ExamSelectState& state) {
  int stop = kTabStop;
  SendDlgItemMessageA(dialog, IDC_EXAMSELECT_LIST, LB_SETTABSTOPS, 1,
                      reinterpret_cast<LPARAM>(&stop));
  PlrPlaceDialog(dialog, state.owner, kCentreOnOwner);
  ExamListFill(dialog, state.patient, IDC_EXAMSELECT_LIST);
  SetFocus(GetDlgItem(dialog, IDC_EXAMSELECT_LIST));
}

INT_PTR ExamSelectMessage(HWND dialog, UINT message, WPARAM wParam, ExamSelectState& state) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog, state);
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDOK || (id == IDC_EXAMSELECT_LIST && code == LBN_DBLCLK)) {
        TakeSelection(dialog, state);
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return id == IDC_EXAMSELECT_LIST ? TRUE : FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

long SelectExam(HWND window, long patient) {
  ExamSelectState state{window, patient, 0};
  // A dialog that fails ends with 0, as cancelled: no exam is chosen.
  const INT_PTR ended = guarded::RunModal(
      GetModuleHandleA(nullptr), IDD_EXAMSELECT, window, "Select Exam", 0,
      [&](HWND d, UINT m, WPARAM w, LPARAM) { return ExamSelectMessage(d, m, w, state); });
  return ended != 0 && state.chosen != 0 ? state.chosen - kModuleDayOffset : 0;
}
