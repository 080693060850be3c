/*
** list_box_draw.cpp - drawing and measuring the rows of the multi-column list box, and the column
** lines its window procedure draws after each paint.
*/
#include "plr_list_box.h"

namespace {

/* A solid one-pixel pen of the window-text colour, selected into a device context for the
** length of a scope. */
class TextPen {
 public:
  explicit TextPen(HDC dc)
      : dc_(dc), pen_(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT))),
        old_(pen_ ? SelectObject(dc, pen_) : nullptr) {}
  ~TextPen() {
    if (old_) SelectObject(dc_, old_);
    if (pen_) DeleteObject(pen_);
  }
  TextPen(const TextPen&) = delete;
  TextPen& operator=(const TextPen&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

void VerticalLine(HDC dc, int x, int top, int bottom) {
  MoveToEx(dc, x, top, nullptr);
  LineTo(dc, x, bottom);
}

/* One field of a single-line row in its column (`left` and `right` are the column's edges). */
void DrawField(HDC dc, const char* field, int length, int alignment, int left, int right,
               const RECT& row) {
  constexpr UINT kLine = DT_SINGLELINE | DT_NOPREFIX;
  RECT r{left, row.top, right, row.bottom};
  switch (alignment) {
    case kAlignLeft:
      r.left += 3;
      DrawTextA(dc, field, length, &r, kLine | DT_VCENTER | DT_LEFT);
      break;
    case kAlignRight:
      r.right -= 3;
      DrawTextA(dc, field, length, &r, kLine | DT_VCENTER | DT_RIGHT);
      break;
    case kAlignCentre: {
      SIZE size{};
      GetTextExtentPoint32A(dc, field, length, &size);
      if (size.cx < right - left)
        DrawTextA(dc, field, length, &r, kLine | DT_VCENTER | DT_CENTER);
      else
        DrawTextA(dc, field, length, &r, kLine);  // too wide: from the column's top left
      break;
    }
    default:
      break;
  }
}

}  // namespace

void DrawColumnLines(HDC dc, const ColumnEntry* block, int top, int bottom) {
  TextPen pen(dc);
  const int n = BlockColumnCount(block);
  for (int i = 0; i < n; ++i) VerticalLine(dc, block[i].x + block[i].width - 1, top, bottom);
}

void PlrListBox::DrawItem(const DRAWITEMSTRUCT* notice) {
  if (!notice) return;
  HDC dc = notice->hDC;
  const RECT& rc = notice->rcItem;
  const bool paint = (notice->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
  const bool selected = (notice->itemState & ODS_SELECTED) != 0;
  const COLORREF oldColour = GetTextColor(dc);
  if (paint) {
    FillRect(dc, &rc, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  }
  if (notice->itemAction & ODA_FOCUS) {
    HPEN dotted = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldPen = dotted ? SelectObject(dc, dotted) : nullptr;
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    const int oldRop = SetROP2(dc, R2_NOT);
    Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
    SetROP2(dc, oldRop);
    SelectObject(dc, oldBrush);
    if (oldPen) SelectObject(dc, oldPen);
    if (dotted) DeleteObject(dotted);
  }
  if (!paint) return;
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(notice->hwndItem, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const ListRow* row =
      notice->itemID == static_cast<UINT>(-1) ? nullptr : reinterpret_cast<const ListRow*>(notice->itemData);
  if (row && !IsNormalColour(row->colour) && !selected) {
    COLORREF c = row->colour;
    if (c == GetSysColor(COLOR_WINDOW)) c = GetSysColor(COLOR_WINDOWTEXT);  // stays visible
    SetTextColor(dc, c);
  }
  LockedColumns block(columns_);
  if (row && row->text && block.get()) {
    const ColumnEntry* col = block.get();
    TextPen pen(dc);
    if (row->multiLine) {
      if (gridLines_)
        for (int i = 0; i < count_; ++i)
          VerticalLine(dc, rc.left + col[i].x + col[i].width - 1, rc.top, rc.bottom);
      RECT r{rc.left + col[3].x, rc.top, rc.left + col[4].x - 2, rc.bottom};
      DrawTextA(dc, row->text, -1, &r, DT_WORDBREAK | DT_NOCLIP);
    } else {
      const char* p = row->text;
      for (int i = 0; i < count_; ++i) {
        const char* end = p;
        while (*end && *end != '\t') ++end;
        const int left = rc.left + col[i].x;
        const int right = left + col[i].width;
        if (end > p) DrawField(dc, p, static_cast<int>(end - p), col[i].alignment, left, right, rc);
        if (gridLines_) VerticalLine(dc, right - 1, rc.top, rc.bottom);
        if (*end != '\t') break;
        p = end + 1;
      }
    }
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  if (oldFont) SelectObject(dc, oldFont);
}

int PlrListBox::MeasureItem(MEASUREITEMSTRUCT* notice) {
  HDC dc = window_ ? GetDC(window_) : nullptr;
  int height = HIWORD(GetDialogBaseUnits());
  if (dc) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc, &tm)) height = tm.tmHeight;
    const ListRow* row = notice ? reinterpret_cast<const ListRow*>(notice->itemData) : nullptr;
    const bool variable = (GetWindowLongA(window_, GWL_STYLE) & LBS_OWNERDRAWVARIABLE) != 0;
    LockedColumns block(columns_);
    if (row && row->text && row->multiLine && variable && block.get()) {
      RECT r{block.get()[3].x, 1, block.get()[4].x - 2, 1};
      DrawTextA(dc, row->text, -1, &r, DT_WORDBREAK | DT_CALCRECT);
      height = r.bottom - r.top;
    }
    if (oldFont) SelectObject(dc, oldFont);
    ReleaseDC(window_, dc);
  }
  if (notice) notice->itemHeight = static_cast<UINT>(height);
  return height;
}
