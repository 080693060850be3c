/*
** column_header.cpp - the column header: its layout, font, taking over a window, the header
** window procedure and drawing the raised cells.
*/
#include "column_header.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "dc_holder.h"
#include "pointer_property.h"
#include "shared/guarded_window.h"

const char kHeaderProperty[] = "HeaderPtrProperty";

namespace {

PlrColumnHeader* HeaderOf(HWND window) {
  return static_cast<PlrColumnHeader*>(PointerProperty(window, kHeaderProperty));
}

LRESULT HeaderMessage(HWND w, PlrColumnHeader* header, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DESTROY:
      GlobalFree(static_cast<HGLOBAL>(GetPropA(w, kHeaderProperty)));
      RemovePropA(w, kHeaderProperty);
      return 0;
    case WM_SIZE: {
      RECT client;
      GetClientRect(w, &client);
      header->SetRect(client);
      break;
    }
    case WM_PAINT: {
      DcHolder dc;
      if (dc.BeginPaint(w)) header->Draw(dc);
      dc.EndPaint();
      return 0;
    }
    default:
      break;
  }
  return CallWindowProcA(header->PreviousProc(), w, msg, wp, lp);
}

/* Under the shared guard: a message its handler failed on goes to the header's own procedure. */
LRESULT CALLBACK HeaderProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  PlrColumnHeader* header = HeaderOf(w);
  if (!header) return 0;
  const WNDPROC previous = header->PreviousProc();
  static bool failed = false;  // reported once
  return guarded::Message(
      "column header", msg, &failed, [&] { return HeaderMessage(w, header, msg, wp, lp); },
      [&] { return CallWindowProcA(previous, w, msg, wp, lp); });
}

bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

PlrColumnHeader::PlrColumnHeader()
    : columns_(NewColumnBlock()),
      charWidth_(LOWORD(GetDialogBaseUnits())),
      charHeight_(HIWORD(GetDialogBaseUnits())) {}

PlrColumnHeader::~PlrColumnHeader() {
  if (columns_) GlobalFree(columns_);
  std::free(captions_);
}

int PlrColumnHeader::SetLayout(RECT* rect, int count, const int* widths, const char* captions) {
  RECT r{};
  if (rect) {
    if (rect->right < rect->left) rect->right = rect->left;
    if (rect->bottom < rect->top) rect->bottom = rect->top;
    r = *rect;
  }
  area_ = r;
  std::free(captions_);
  captions_ = nullptr;
  if (captions) {
    const size_t n = strnlen(captions, kMaxCaptionsText);
    captions_ = static_cast<char*>(std::malloc(n + 1));
    if (captions_) {
      std::memcpy(captions_, captions, n);
      captions_[n] = '\0';
    }
  }
  LockedColumns block(columns_);
  if (block.get() && widths)
    count_ = LayoutHeaderColumns(r.left, r.right, count, widths, nullptr, block.get(), false);
  return 1;
}

int PlrColumnHeader::SetWidths(int count, const int* widths, const int* alignments, int fill) {
  LockedColumns block(columns_);
  if (!block.get() || !widths) return 0;
  count_ = LayoutHeaderColumns(area_.left, area_.right, count, widths, alignments, block.get(),
                               fill != 0);
  return 1;
}

int PlrColumnHeader::SetHeaderFont(HFONT font, int charWidth, int charHeight) {
  font_ = font;
  if (font) {
    charWidth_ = charWidth;
    charHeight_ = charHeight;
  } else {
    charWidth_ = LOWORD(GetDialogBaseUnits());
    charHeight_ = HIWORD(GetDialogBaseUnits());
  }
  return 1;
}

int PlrColumnHeader::AttachHeader(HWND window, BOOL adjust) {
  if (!window) return 0;
  if (adjust) {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    MoveWindow(window, r.left - 1, r.top, r.right - r.left - 1, r.bottom - r.top, TRUE);
  }
  RECT client;
  GetClientRect(window, &client);
  area_ = client;
  HGLOBAL block = NewPointerBlock(this);
  if (!block) return 0;
  // A window taken over a second time keeps the procedure it had before the first take-over
  // (the header's own procedure as "previous" would call itself without end).
  const WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  if (current == HeaderProc) {
    const PlrColumnHeader* earlier = HeaderOf(window);
    previousProc_ = earlier ? earlier->previousProc_ : DefWindowProcA;
    GlobalFree(static_cast<HGLOBAL>(GetPropA(window, kHeaderProperty)));
  } else {
    previousProc_ = current;
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HeaderProc));
  }
  SetPropA(window, kHeaderProperty, block);
  return 1;
}

int HeaderCells(const ColumnEntry* block, int count, int areaLeft, int areaRight,
                HeaderCell* cells) {
  const int n = CutColumnCount(count);
  int edge = areaLeft;
  int made = 0;
  for (int i = 0; i < n; ++i) {
    if (edge >= areaRight) break;
    const int width = block[i].width;
    HeaderCell c{edge, edge + width, false};
    if (c.right > areaRight) {
      c.right = areaRight;
      c.cut = true;
    }
    cells[made++] = c;
    if (c.cut) break;
    edge += width;
  }
  return made;
}

int NextCaption(const char** cursor, char* out) {
  out[0] = '\0';
  const char* p = *cursor;
  if (!p) return 0;
  while (IsBlank(*p)) ++p;
  int n = 0;
  while (*p && *p != '\t' && n < kMaxCaption) out[n++] = *p++;
  out[n] = '\0';
  while (*p && *p != '\t') ++p;  // the rest of an overlong caption
  if (*p == '\t') ++p;           // the tab that ends this caption
  *cursor = p;
  return n;
}

void PlrColumnHeader::Draw(DcHolder& holder) const {
  HDC dc = holder.dc();
  if (!dc) return;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldPen = holder.Select(GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = holder.Select(GetStockObject(LTGRAY_BRUSH));
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  holder.Rectangle(area_.left, area_.top, area_.right, area_.bottom);
  HGDIOBJ oldFont = font_ ? holder.Select(font_) : nullptr;

  HeaderCell cells[kMaxColumns];
  int n = 0;
  {
    LockedColumns block(columns_);
    if (block.get()) n = HeaderCells(block.get(), count_, area_.left, area_.right, cells);
  }
  const char* cursor = captions_;
  const int top = area_.top, bottom = area_.bottom;
  for (int i = 0; i < n; ++i) {
    const int left = cells[i].left, right = cells[i].right;
    char caption[kMaxCaption + 1];
    const int length = NextCaption(&cursor, caption);
    RECT cell{left, top, right, bottom};
    if (length > 0) DrawTextA(dc, caption, length, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    holder.Select(GetStockObject(WHITE_PEN));
    holder.MoveTo(left + 1, bottom - 3);
    holder.LineTo(left + 1, top + 1);
    holder.LineTo(right - 1, top + 1);
    if (grey) holder.Select(grey);
    holder.MoveTo(left + 2, bottom - 2);
    holder.LineTo(right - 1, bottom - 2);
    holder.LineTo(right - 1, top + 1);
    holder.Select(GetStockObject(BLACK_PEN));
    holder.MoveTo(right, bottom);
    holder.LineTo(right, top);
  }
  if (oldFont) holder.Select(oldFont);
  holder.Select(oldPen);
  holder.Select(oldBrush);
  if (grey) DeleteObject(grey);
  SetBkMode(dc, oldMode);
}
