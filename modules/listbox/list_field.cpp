/*
** list_field.cpp - the list field: a multi-column list box with its column header in a dialog.
*/
#include "list_field.h"

ListField::ListField(PlrDialog* dialog, int control, int count, const char* captions,
                     const int* widths, const int* alignments)
    : DialogField(dialog, control, nullptr), list_(0, 1), count_(CutColumnCount(count)) {
  for (int i = 0; i < count_; ++i) {
    widths_[i] = widths ? widths[i] : 0;
    alignments_[i] = alignments ? alignments[i] : kAlignLeft;
  }
  RECT empty{};
  header_.SetLayout(&empty, count_, widths_, captions);
}

void ListField::Init() {
  HWND dialog = DialogWindow();
  if (!dialog) return;
  if (list_.Attach(GetDlgItem(dialog, Control()))) {
    const int height = list_.MeasureItem(nullptr);
    SendMessageA(list_.Window(), LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
  }
  header_.AttachHeader(GetDlgItem(dialog, Control() - 1), TRUE);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  int width = 0, height = 0;
  if (HDC dc = font ? GetDC(dialog) : nullptr) {
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    width = tm.tmAveCharWidth;
    height = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
  }
  header_.SetHeaderFont(font, width, height);
  SetColumns(count_, widths_, alignments_, nullptr);
}

LRESULT ListField::HandleMessage(UINT message, WPARAM first, LPARAM second) {
  if (first != static_cast<WPARAM>(Control())) return 0;
  switch (message) {
    case WM_DRAWITEM:
      list_.DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(second));
      return 1;
    case WM_MEASUREITEM:
      list_.MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(second));
      return 1;
    case WM_DELETEITEM:
      list_.DeleteItem(reinterpret_cast<const DELETEITEMSTRUCT*>(second));
      return 1;
    case WM_COMPAREITEM:
      return list_.CompareItem(reinterpret_cast<const COMPAREITEMSTRUCT*>(second));
    default:
      return 0;
  }
}

void ListField::Enable(BOOL on) {
  HWND dialog = DialogWindow();
  if (!dialog) return;
  if (HWND w = GetDlgItem(dialog, Control())) EnableWindow(w, on);
  if (HWND w = GetDlgItem(dialog, Control() - 1)) EnableWindow(w, on);
}

int ListField::SetColumns(int count, const int* widths, const int* alignments, int* outWidths) {
  const int n = CutColumnCount(count);
  int copy[kMaxColumns] = {};
  for (int i = 0; i < n; ++i) copy[i] = widths ? widths[i] : 0;
  header_.SetWidths(n, copy, alignments, 0);
  return list_.SetColumns(n, copy, alignments, outWidths, 0);
}
