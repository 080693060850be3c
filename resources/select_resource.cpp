/* select_resource.cpp - see select_resource.h. The dialog procedure dispatches to one small
** handler per event; what they decide is in select_rules.cpp. */
#include "select_resource.h"

#include <commctrl.h>

#include "plr.h"
#include "select_resource_ids.h"
#include "shared/guarded_window.h"

namespace {

/* The dialog's state, from SelectResource until the dialog ends. */
struct SelectState {
  RscListCtrlInfo request;
  SelectKind kind;
  char* text;
  short textLength;
  short pickSingleRow;
  uint32_t result;
};

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_RSC_LIST); }

void RowText(HWND list, int row, int column, char* out, int size) {
  out[0] = 0;
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = out;
  item.cchTextMax = size;
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

void FocusRow(HWND list, int row) {
  LVITEMA item{};
  item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  item.state = LVIS_FOCUSED | LVIS_SELECTED;
  SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

/* Frees the rows' data and ends the dialog with `code`. */
void Finish(HWND dialog, INT_PTR code) {
  DeleteListControlData(List(dialog));
  EndDialog(dialog, code);
}

/* Selects the row of the wanted ID (the first row when none matches) and scrolls it into view. */
void SelectStartRow(HWND list, const SelectState& state) {
  char setting[60] = {};
  if (!(state.text && state.text[0]))
    PlrGetTextSettingFrom("GENERAL", "def_prov", "", setting, sizeof setting, PLR_SETTINGS_NAME);
  char id[4];
  if (SelectWantedId(state.text, setting, id)) {
    const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
      char rowId[5];
      RowText(list, row, 0, rowId, sizeof rowId);
      if (!SelectIdMatches(rowId, id)) continue;
      FocusRow(list, row);
      for (int i = SelectScrollLines(row); i > 0; --i)
        PostMessageA(list, WM_VSCROLL, SB_LINEDOWN, 0);
      return;
    }
  }
  FocusRow(list, 0);
}

BOOL OnInitDialog(HWND dialog, SelectState& state) {
  HWND list = List(dialog);
  SelectRequest(state.kind, dialog, list, &state.request);
  HWND inactive = GetDlgItem(dialog, IDC_RSC_INACTIVE);
  ShowWindow(inactive, SW_HIDE);
  EnableWindow(inactive, FALSE);
  const long count = PLR_RscFillListCtrl(&state.request, kRscSetUp);
  if (state.pickSingleRow == 1 && count < 1) {
    Finish(dialog, 0);
    return FALSE;
  }
  if (state.pickSingleRow == 1 && count == 1) {
    char id[5];
    RowText(list, 0, 0, id, sizeof id);
    state.result = SelectPickedValue(id);
    Finish(dialog, 1);
    return FALSE;
  }
  state.request.descending = 0;
  SortListCtrl(&state.request, 0);
  state.request.sortedColumn = 0;
  SelectStartRow(list, state);
  if (state.kind.caption) SetWindowTextA(dialog, state.kind.caption);
  SetFocus(list);
  return FALSE;
}

void OnPick(HWND dialog, SelectState& state) {
  HWND list = List(dialog);
  const int row = static_cast<int>(
      SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED | LVNI_SELECTED));
  if (row < 0) {
    state.result = 0;
    Finish(dialog, 0);
    return;
  }
  char id[5], name[60];
  RowText(list, row, 0, id, sizeof id);
  RowText(list, row, 1, name, sizeof name);
  state.result = SelectPickedValue(id);
  SelectPickedText(id, name, state.text, state.textLength);
  Finish(dialog, 1);
}

BOOL OnNotify(HWND dialog, const NMHDR* header, SelectState& state) {
  if (header->idFrom != IDC_RSC_LIST) return FALSE;
  if (header->code == LVN_ITEMACTIVATE) {
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  } else if (header->code == LVN_COLUMNCLICK) {
    const int column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
    SelectColumnClicked(&state.request, column);
    SortListCtrl(&state.request, column);
  }
  return FALSE;
}

INT_PTR SelectResourceMessage(HWND dialog, UINT message, WPARAM wp, LPARAM lp,
                              SelectState& state) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog, state);
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:
          OnPick(dialog, state);
          return TRUE;
        case IDCANCEL:
          Finish(dialog, 0);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_NOTIFY:
      return OnNotify(dialog, reinterpret_cast<const NMHDR*>(lp), state);
    default:
      return FALSE;
  }
}

}  // namespace

uint32_t SelectResource(HWND owner, HINSTANCE instance, short kind, char* text,
                        short pickSingleRow, short textLength) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  SelectState state{};
  state.kind = SelectKindOf(kind);
  state.text = text;
  state.textLength = textLength;
  state.pickSingleRow = pickSingleRow;
  // A failing dialog ends with 0, as cancelled: nothing is picked.
  const INT_PTR ended = guarded::RunModal(
      instance, IDD_SELECT_RSC, owner, "Select resource", 0,
      [&](HWND d, UINT m, WPARAM w, LPARAM l) { return SelectResourceMessage(d, m, w, l, state); });
  return ended == 1 ? state.result : 0;
}
