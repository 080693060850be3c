/* record_layout.cpp - see record_layout.h. */
#include "record_layout.h"

#include <algorithm>

namespace {

/* Column shares and smallest widths (dialog units). */
constexpr int kLeftShare = 55;
constexpr int kLeftMinimum = 290, kRightMinimum = 235;
constexpr int kNoteMinimum = 40; /* the note's least height */

RECT Box(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

}  // namespace

int DluX(const RecordMetrics& m, int dlu) { return MulDiv(dlu, m.baseX, 4); }
int DluY(const RecordMetrics& m, int dlu) { return MulDiv(dlu, m.baseY, 8); }

SIZE MinimumClientSize(const RecordMetrics& m) {
  const int mx = DluX(m, 7), my = DluY(m, 7), gap = DluY(m, 4);
  const int inner = std::max(DluX(m, kLeftMinimum) * 100 / kLeftShare,
                             DluX(m, kRightMinimum) * 100 / (100 - kLeftShare));
  const int button = DluY(m, 14);
  const int top = my + PanelHeight(kHeaderRows, m.panel) + my;
  const int left = top + PanelHeight(kConditionRows, m.panel) + my + DluY(m, 8) + DluY(m, 2) +
                   DluY(m, kNoteMinimum);
  const int right = top + PanelHeight(kPerioRows, m.panel) + my + PanelHeight(kExamRows, m.panel) +
                    gap + button;
  return SIZE{3 * mx + inner + 1, std::max(left, right) + my + button + my};
}

RecordLayout LayoutRecord(int width, int height, const RecordMetrics& m) {
  const SIZE least = MinimumClientSize(m);
  width = std::max<int>(width, least.cx);
  height = std::max<int>(height, least.cy);
  const int mx = DluX(m, 7), my = DluY(m, 7), gap = DluX(m, 4), vgap = DluY(m, 4);
  const int bw = DluX(m, 50), wide = DluX(m, 64), bh = DluY(m, 14);
  RecordLayout l{};

  l.rect[kHeaderPanel] = Box(mx, my, width - 2 * mx, PanelHeight(kHeaderRows, m.panel));
  const int top = l.rect[kHeaderPanel].bottom + my;
  const int leftWidth = (width - 3 * mx) * kLeftShare / 100;
  const int rightX = mx + leftWidth + mx, rightWidth = width - mx - rightX;
  const int bottomY = height - my - bh;

  l.rect[kConditionPanel] = Box(mx, top, leftWidth, PanelHeight(kConditionRows, m.panel));
  l.rect[kNoteLabel] = Box(mx, l.rect[kConditionPanel].bottom + my, leftWidth, DluY(m, 8));
  const int noteTop = l.rect[kNoteLabel].bottom + DluY(m, 2);
  l.rect[kNoteText] = Box(mx, noteTop, leftWidth, bottomY - my - noteTop);

  l.rect[kPerioPanel] = Box(rightX, top, rightWidth, PanelHeight(kPerioRows, m.panel));
  l.rect[kExamPanel] =
      Box(rightX, l.rect[kPerioPanel].bottom + my, rightWidth, PanelHeight(kExamRows, m.panel));
  const int examButtons = l.rect[kExamPanel].bottom + vgap;
  l.rect[kExamListButton] = Box(rightX, examButtons, bw, bh);
  l.rect[kNewExamButton] = Box(rightX + bw + gap, examButtons, wide, bh);

  l.rect[kEditNoteButton] = Box(mx, bottomY, wide, bh);
  l.rect[kCloseButton] = Box(width - mx - bw, bottomY, bw, bh);
  l.rect[kRefreshButton] = Box(width - mx - bw - gap - bw, bottomY, bw, bh);
  return l;
}
