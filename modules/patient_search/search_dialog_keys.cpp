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
  ScrollSearchDialog(GetParent(list), move);
  return true;
}

/* The result list's keys; a key whose handling failed goes to the list itself. */
struct ListKeys : guarded::GuardedSubclass {
  ListKeys() : GuardedSubclass("patient search list") {}
  LRESULT OnMessage(HWND list, UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_KEYDOWN && ListMoves(list, wp)) return 0;
    return CallOriginal(list, msg, wp, lp);
  }
};

/* The search text's keys. */
struct EditKeys : guarded::GuardedSubclass {
  EditKeys() : GuardedSubclass("patient search text") {}
  LRESULT OnMessage(HWND edit, UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_KEYDOWN && IsListKey(wp)) {
      HWND list = GetDlgItem(GetParent(edit), IDC_PATFIND_LIST);
      SetFocus(list);
      return SendMessageA(list, WM_KEYDOWN, wp, lp);
    }
    return CallOriginal(edit, msg, wp, lp);
  }
};

}  // namespace

void SubclassSearchControls(HWND dialog) {
  // One search dialog at a time, so one pair serves them all; each control gets its own
  // procedure back when it is destroyed.
  static ListKeys list;
  static EditKeys edit;
  list.Attach(GetDlgItem(dialog, IDC_PATFIND_LIST));
  edit.Attach(GetDlgItem(dialog, IDC_PATFIND_TEXT));
}
