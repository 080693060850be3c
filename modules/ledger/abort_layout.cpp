/* abort_layout.cpp - see abort_layout.h. */
#include "abort_layout.h"

namespace {
RECT Moved(RECT r, int dx, int dy) {
  OffsetRect(&r, dx, dy);
  return r;
}
}  // namespace

AbortLayout GrownAbortLayout(const AbortLayout& now, int extraWidth, int extraHeight) {
  const int half = extraWidth / 2;  // C++ division rounds toward zero
  AbortLayout grown = now;
  grown.window.right += extraWidth;
  grown.window.bottom += extraHeight;
  grown.button = Moved(now.button, half, extraHeight);
  grown.line1 = Moved(now.line1, half, 0);
  grown.line2.right += extraWidth;
  grown.line2.bottom += extraHeight;
  return grown;
}
