/*
** plr_area.cpp - the area base: a normalised rectangle and its invalidation.
*/
#include "plr_area.h"

RECT NormalisedRect(const RECT& r) {
  RECT n = r;
  if (n.left > n.right) {
    n.left = r.right;
    n.right = r.left;
  }
  if (n.top > n.bottom) {
    n.top = r.bottom;
    n.bottom = r.top;
  }
  return n;
}

void PlrArea::SetRect(int left, int top, int right, int bottom) {
  area_ = NormalisedRect(RECT{left, top, right, bottom});
}

void PlrArea::SetRect(const RECT& rect) { area_ = NormalisedRect(rect); }

void PlrArea::InvalidateArea(HWND window, const RECT* rect, BOOL erase) {
  RECT part = area_;
  if (rect && !IntersectRect(&part, rect, &area_)) return;
  if (IsRectEmpty(&part)) return;
  InvalidateRect(window, &part, erase);
}
