/*
** search_dialog_keys.cpp - the keyboard of the patient search: in the search text PageUp,
** PageDown, Up and Down go to the result list; in the list PageUp and PageDown page the window,
** and Up on the first line or Down on the seventh move the window by one line, the selection
** staying on that line.
*/
#include "search_dialog.h"

#include "shared/guarded_window.h"
#include "suite_dialogs.h"

namespace {

bool IsListKey(WPARAM key) {
  return key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
}

/* Whether the list handled the key itself (by moving the window). */
bool ListMoves(HWND list, WPARAM wp) {
  const LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  ScrollMove move;
  if (wp == VK_PRIOR)
    move = SCROLL_PAGE_UP;
  else if (wp == VK_NEXT)
    move = SCROLL_PAGE_DOWN;
  else if (wp == VK_UP && line == 0)
    move = SCROLL_LINE_UP;
  else if (wp == VK_DOWN && line == kWindowLines - 1 && count == kWindowLines)
    move = SCROLL_LINE_DOWN;
  else
    return false;
  ScrollSearchDialog(move);
  return true;
}

/* Both run under the shared guard: a key whose handling failed leaves the window as it was. */
LRESULT CALLBACK ListKeys(HWND list, UINT msg, WPARAM wp, LPARAM lp) {
  static bool failed = false;  // reported once
  return guarded::Message(
      "patient search list", msg, &failed,
      [&] {
        if (msg == WM_KEYDOWN && ListMoves(list, wp)) return LRESULT{0};
        return CallWindowProcA(SearchDialog().listProc, list, msg, wp, lp);
      },
      [] { return LRESULT{0}; });
}

LRESULT CALLBACK EditKeys(HWND edit, UINT msg, WPARAM wp, LPARAM lp) {
  static bool failed = false;  // reported once
  return guarded::Message(
      "patient search text", msg, &failed,
      [&] {
        if (msg == WM_KEYDOWN && IsListKey(wp)) {
          HWND list = GetDlgItem(GetParent(edit), IDC_PATFIND_LIST);
          SetFocus(list);
          return SendMessageA(list, WM_KEYDOWN, wp, lp);
        }
        return CallWindowProcA(SearchDialog().editProc, edit, msg, wp, lp);
      },
      [] { return LRESULT{0}; });
}

}  // namespace

void SubclassSearchControls(HWND dialog) {
  SearchDialogState& s = SearchDialog();
  s.listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      GetDlgItem(dialog, IDC_PATFIND_LIST), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListKeys)));
  s.editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      GetDlgItem(dialog, IDC_PATFIND_TEXT), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditKeys)));
}
