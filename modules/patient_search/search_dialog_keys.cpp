/*
** search_dialog_keys.cpp - the keyboard of the patient search: in the search text PageUp,
** PageDown, Up and Down go to the result list; in the list PageUp and PageDown page the window,
** and Up on the first line or Down on the seventh move the window by one line, the selection
** staying on that line.
*/
#include "search_dialog.h"

#include "suite_dialogs.h"

namespace {

bool IsListKey(WPARAM key) {
  return key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
}

LRESULT CALLBACK ListKeys(HWND list, UINT msg, WPARAM wp, LPARAM lp) {
  SearchDialogState& s = SearchDialog();
  if (msg == WM_KEYDOWN) {
    const LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    switch (wp) {
      case VK_PRIOR: ScrollSearchDialog(SCROLL_PAGE_UP); return 0;
      case VK_NEXT: ScrollSearchDialog(SCROLL_PAGE_DOWN); return 0;
      case VK_UP:
        if (line == 0) return ScrollSearchDialog(SCROLL_LINE_UP), 0;
        break;
      case VK_DOWN:
        if (line == kWindowLines - 1 && count == kWindowLines)
          return ScrollSearchDialog(SCROLL_LINE_DOWN), 0;
        break;
    }
  }
  return CallWindowProcA(s.listProc, list, msg, wp, lp);
}

LRESULT CALLBACK EditKeys(HWND edit, UINT msg, WPARAM wp, LPARAM lp) {
  SearchDialogState& s = SearchDialog();
  if (msg == WM_KEYDOWN && IsListKey(wp)) {
    HWND list = GetDlgItem(GetParent(edit), IDC_PATFIND_LIST);
    SetFocus(list);
    return SendMessageA(list, WM_KEYDOWN, wp, lp);
  }
  return CallWindowProcA(s.editProc, edit, msg, wp, lp);
}

}  // namespace

void SubclassSearchControls(HWND dialog) {
  SearchDialogState& s = SearchDialog();
  s.listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      GetDlgItem(dialog, IDC_PATFIND_LIST), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListKeys)));
  s.editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      GetDlgItem(dialog, IDC_PATFIND_TEXT), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditKeys)));
}
