/*
** list_box_window.cpp - attaching the multi-column list box to a list window and the procedure
** that every attached list shares: the column lines after each paint, the right-button rules,
** re-measuring the rows of a variable-height list, and the properties removed on destruction.
*/
#include <windowsx.h>

#include "plr_list_box.h"
#include "pointer_property.h"
#include "shared/guarded_window.h"

namespace {

/* The list box class's own window procedure, taken from the first list attached. */
WNDPROC g_classProc = nullptr;

/* The object whose address the window's pointer property holds, or null. */
PlrListBox* ListOf(HWND window) {
  return static_cast<PlrListBox*>(PointerProperty(window, kListPointerProperty));
}

LRESULT CallClass(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  return g_classProc ? CallWindowProcA(g_classProc, w, msg, wp, lp) : DefWindowProcA(w, msg, wp, lp);
}

LONG StyleOf(HWND w) { return GetWindowLongA(w, GWL_STYLE); }

void NotifySelectionChanged(HWND w) {
  if (StyleOf(w) & LBS_NOTIFY)
    SendMessageA(GetParent(w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(w));
}

void OnDestroy(HWND w, PlrListBox* list) {
  RemovePropA(w, kListColumnProperty);
  HGLOBAL block = static_cast<HGLOBAL>(GetPropA(w, kListPointerProperty));
  if (block) GlobalFree(block);
  RemovePropA(w, kListPointerProperty);
  // The object outlives its window (a dialog's field is run again with a new one): it must not
  // keep the handle of a window that is gone.
  if (list && list->Window() == w) list->WindowGone();
}

void PaintColumnLines(HWND w) {
  LockedColumns block(static_cast<HGLOBAL>(GetPropA(w, kListColumnProperty)));
  if (!block.get()) return;
  RECT client;
  GetClientRect(w, &client);
  HDC dc = GetDC(w);
  if (!dc) return;
  DrawColumnLines(dc, block.get(), client.top, client.bottom);
  ReleaseDC(w, dc);
}

/* A left press with the right button held. True with `*answer` set when it was handled here. */
bool OnLeftWithRight(HWND w, PlrListBox* list, LPARAM lp, LRESULT* answer) {
  SetFocus(w);
  if (!list || (list->Flags() & kListRightButtonMode) || !(StyleOf(w) & LBS_EXTENDEDSEL))
    return false;
  *answer = 0;
  const int row = ListRowAtPoint(w, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
  if (row < 0) return true;
  const LRESULT selected = SendMessageA(w, LB_GETSEL, static_cast<WPARAM>(row), 0);
  SendMessageA(w, LB_SETSEL, selected > 0 ? FALSE : TRUE, row);
  NotifySelectionChanged(w);
  return true;
}

void OnRightButton(HWND w, LPARAM lp) {
  const int row = ListRowAtPoint(w, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
  if (row >= 0 && SendMessageA(w, LB_GETSEL, static_cast<WPARAM>(row), 0) <= 0) {
    if (StyleOf(w) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
      SendMessageA(w, LB_SETSEL, FALSE, -1);
      SendMessageA(w, LB_SETSEL, TRUE, row);
    } else {
      SendMessageA(w, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    }
    NotifySelectionChanged(w);
  }
  PostMessageA(GetParent(w), kMsgListRightClick, static_cast<WPARAM>(GetDlgCtrlID(w)), lp);
}

void Remeasure(HWND w, PlrListBox* list) {
  if (!list || !(StyleOf(w) & LBS_OWNERDRAWVARIABLE)) return;
  const int n = static_cast<int>(SendMessageA(w, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    MEASUREITEMSTRUCT m{};
    m.CtlType = ODT_LISTBOX;
    m.CtlID = static_cast<UINT>(GetDlgCtrlID(w));
    m.itemID = static_cast<UINT>(i);
    const LRESULT data = SendMessageA(w, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    m.itemData = data == LB_ERR ? 0 : static_cast<ULONG_PTR>(data);
    const int height = list->MeasureItem(&m);
    SendMessageA(w, LB_SETITEMHEIGHT, static_cast<WPARAM>(i), MAKELPARAM(height, 0));
  }
}

LRESULT ListMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  PlrListBox* list = ListOf(w);
  switch (msg) {
    case WM_DESTROY:
      OnDestroy(w, list);
      break;
    case WM_PAINT: {
      const LRESULT r = CallClass(w, msg, wp, lp);
      PaintColumnLines(w);
      return r;
    }
    case WM_LBUTTONDOWN: {
      LRESULT answer = 0;
      if ((wp & MK_RBUTTON) && OnLeftWithRight(w, list, lp, &answer)) return answer;
      break;
    }
    case WM_RBUTTONDOWN:
      if (list && (list->Flags() & kListRightButtonMode)) OnRightButton(w, lp);
      break;
    case kMsgListRemeasure:
      Remeasure(w, list);
      return 1;
    default:
      break;
  }
  return CallClass(w, msg, wp, lp);
}

/* Under the shared guard: a message the list failed on goes to the list box class itself. */
LRESULT CALLBACK ListWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  static bool failed = false;  // reported once
  return guarded::Message(
      "list box", msg, &failed, [&] { return ListMessage(w, msg, wp, lp); },
      [&] { return CallClass(w, msg, wp, lp); });
}

}  // namespace

int ListRowAtPoint(HWND list, POINT point) {
  int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  if (top < 0) top = 0;
  const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = top; i < n; ++i) {
    RECT r;
    if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) ==
        LB_ERR)
      break;
    if (PtInRect(&r, point)) return i;
  }
  return -1;
}

int PlrListBox::Attach(HWND window) {
  if (window_ || !window) return 0;
  const LONG style = StyleOf(window);
  if (style & LBS_HASSTRINGS) return 0;
  if (!(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) return 0;
  HGLOBAL pointer = NewPointerBlock(this);
  if (!pointer) return 0;
  // A window taken over a second time by another object: its earlier pointer block goes.
  if (HGLOBAL earlier = static_cast<HGLOBAL>(GetPropA(window, kListPointerProperty)))
    GlobalFree(earlier);
  const WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  if (!g_classProc && current != ListWindowProc) g_classProc = current;
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListWindowProc));
  SetPropA(window, kListColumnProperty, columns_);
  SetPropA(window, kListPointerProperty, pointer);
  window_ = window;
  return 1;
}
