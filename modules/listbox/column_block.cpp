/*
** column_block.cpp - the column block's memory and the column arithmetic of the list box and the
** column header.
*/
#include "column_block.h"

HGLOBAL NewColumnBlock() { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kColumnBlockBytes); }

LockedColumns::LockedColumns(HGLOBAL block)
    : block_(block), entries_(block ? static_cast<ColumnEntry*>(GlobalLock(block)) : nullptr) {}

LockedColumns::~LockedColumns() {
  if (entries_) GlobalUnlock(block_);
}

int CutColumnCount(int count) { return count < 0 ? 0 : count > kMaxColumns ? kMaxColumns : count; }

int BlockColumnCount(const ColumnEntry* block) { return block ? CutColumnCount(block[0].count) : 0; }

namespace {

/* The fill rule: a last column in use ending before `end` widens column 3 and moves the later
** ones right by the difference. */
void FillTo(ColumnEntry* block, int inUse, int end) {
  if (inUse < 1) return;
  const ColumnEntry& last = block[inUse - 1];
  const int lastEnd = last.x + last.width;
  if (lastEnd >= end) return;
  const int extra = end - lastEnd;
  block[3].width += extra;
  for (int i = 4; i < inUse; ++i) block[i].x += extra;
}

}  // namespace

int LayoutListColumns(int clientWidth, int count, int* widths, const int* alignments,
                      ColumnEntry* block, int* outWidths, bool fill) {
  const int requested = CutColumnCount(count);
  block[0].count = requested;
  const int w = clientWidth;
  int edge = 0;
  int inUse = requested;
  for (int i = 0; i < requested; ++i) {
    if (widths[i] < 0) widths[i] = 0;
    if (alignments) block[i].alignment = alignments[i];
    if (inUse == requested && edge <= w) {
      block[i].x = edge;
      block[i].width = widths[i];
      edge += widths[i];
      continue;
    }
    if (inUse == requested) {  // the first column beyond the width ends the visible part
      inUse = i;
      if (i > 0) block[i - 1].width = w - block[i - 1].x + 1;
    }
    block[i].x = w + 1;
    block[i].width = 0;
  }
  if (inUse == requested && inUse > 0) {
    ColumnEntry& last = block[inUse - 1];
    if (last.x + last.width > w) last.width = w - last.x + 1;
  }
  if (fill) FillTo(block, inUse, w);
  if (outWidths)
    for (int i = 0; i < inUse; ++i) outWidths[i] = block[i].width;
  return inUse;
}

int LayoutHeaderColumns(int left, int right, int count, const int* widths, const int* alignments,
                        ColumnEntry* block, bool fill) {
  const int n = CutColumnCount(count);
  block[0].count = n;
  int edge = left;
  for (int i = 0; i < n; ++i) {
    const int width = widths[i] < 0 ? 0 : widths[i];
    block[i].x = edge;
    block[i].width = width;
    if (alignments) block[i].alignment = alignments[i];
    edge += width;
  }
  if (fill) FillTo(block, n, right);
  return n;
}
