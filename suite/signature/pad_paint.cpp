/* pad_paint.cpp - see pad_paint.h. */
#include "pad_paint.h"

#include <algorithm>

namespace fenwirt {

PadGeometry PadLayout(int width, int height, int dpi) {
  PadGeometry g{};
  if (dpi <= 0) dpi = 96;
  g.inkWidth = std::max(1, MulDiv(2, dpi, 96));
  g.lineWidth = std::max(1, MulDiv(1, dpi, 96));
  g.margin = MulDiv(10, dpi, 96);
  g.lineY = height - std::max(height / 4, g.margin);
  g.lineLeft = g.margin;
  g.lineRight = std::max(g.lineLeft, width - g.margin);
  g.crossSize = MulDiv(4, dpi, 96);
  g.crossX = g.lineLeft + g.crossSize;
  g.crossY = g.lineY - 2 * g.crossSize;
  return g;
}

namespace {

/* Polyline of one stroke mapped by `fit`; a single point is drawn as a dot. */
void DrawStroke(HDC dc, const Stroke& stroke, size_t from, const InkFit& fit) {
  if (stroke.empty() || from >= stroke.size()) return;
  std::vector<POINT> points;
  for (size_t i = from; i < stroke.size(); ++i) {
    const InkPoint p = fit.Map(stroke[i]);
    points.push_back({p.x, p.y});
  }
  if (points.size() == 1) points.push_back({points[0].x + 1, points[0].y});
  Polyline(dc, points.data(), int(points.size()));
}

void DrawInk(HDC dc, const Ink& ink, const InkFit& fit, size_t firstStroke, size_t from, int dpi) {
  HPEN pen = CreatePen(PS_SOLID, PadLayout(0, 0, dpi).inkWidth, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  for (size_t s = firstStroke; s < ink.strokes.size(); ++s)
    DrawStroke(dc, ink.strokes[s], s == firstStroke ? from : 0, fit);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

void PaintPad(HDC dc, const RECT& client, const Ink& ink, bool focused, int dpi) {
  const int w = client.right - client.left, h = client.bottom - client.top;
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  const PadGeometry g = PadLayout(w, h, dpi);
  HPEN line = CreatePen(PS_SOLID, g.lineWidth, GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ old = SelectObject(dc, line);
  MoveToEx(dc, g.lineLeft, g.lineY, nullptr);
  LineTo(dc, g.lineRight, g.lineY);
  MoveToEx(dc, g.crossX - g.crossSize, g.crossY - g.crossSize, nullptr);
  LineTo(dc, g.crossX + g.crossSize + 1, g.crossY + g.crossSize + 1);
  MoveToEx(dc, g.crossX + g.crossSize, g.crossY - g.crossSize, nullptr);
  LineTo(dc, g.crossX - g.crossSize - 1, g.crossY + g.crossSize + 1);
  SelectObject(dc, old);
  DeleteObject(line);
  if (!ink.Empty()) DrawInk(dc, ink, FitInk(ink.width, ink.height, w, h), 0, 0, dpi);
  if (focused) {
    RECT frame = client;
    InflateRect(&frame, -2, -2);
    DrawFocusRect(dc, &frame);
  }
}

void PaintStrokeTail(HDC dc, const Ink& ink, size_t from, int dpi) {
  if (ink.Empty()) return;
  // A tail starts at the point before the new ones, so the line joins on.
  DrawInk(dc, ink, FitInk(1, 1, 1, 1), ink.strokes.size() - 1, from ? from - 1 : 0, dpi);
}

}  // namespace fenwirt
