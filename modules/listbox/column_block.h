/*
** column_block.h - the column block shared by the list box, its window procedure and the column
** header: ten entries of four 32-bit fields in a 160-byte movable global memory block, and the
** column arithmetic over them as plain functions.
**
** Entry layout: x (pixels from the list's or header's left), alignment (0 left, 1 right,
** 2 centre), width (pixels), and a fourth field that only entry 0 uses: the column count, so
** that a window procedure can draw the column lines from the block alone.
*/
#ifndef TORVANE_MODULES_LISTBOX_COLUMN_BLOCK_H
#define TORVANE_MODULES_LISTBOX_COLUMN_BLOCK_H

#include <windows.h>

#include <cstdint>

constexpr int kMaxColumns = 10;

enum ColumnAlignment : int32_t { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };

struct ColumnEntry {
  int32_t x;          // left edge
  int32_t alignment;  // ColumnAlignment
  int32_t width;      // pixels
  int32_t count;      // entry 0 only: the column count the block was laid out for
};
static_assert(sizeof(ColumnEntry) == 16);
constexpr SIZE_T kColumnBlockBytes = sizeof(ColumnEntry) * kMaxColumns;
static_assert(kColumnBlockBytes == 160);

/* A new zero-filled movable column block; null when the memory cannot be had. */
HGLOBAL NewColumnBlock();

/* Locks a column block for the length of a scope; get() is null when it cannot be locked. */
class LockedColumns {
 public:
  explicit LockedColumns(HGLOBAL block);
  ~LockedColumns();
  LockedColumns(const LockedColumns&) = delete;
  LockedColumns& operator=(const LockedColumns&) = delete;
  ColumnEntry* get() const { return entries_; }

 private:
  HGLOBAL block_;
  ColumnEntry* entries_;
};

/* The column count recorded in a locked block, cut to 0..10 (a damaged block draws nothing). */
int BlockColumnCount(const ColumnEntry* block);

/* A requested column count cut to 0..10. */
int CutColumnCount(int count);

/* Lays the list's columns out in `block` (ten entries) for a client width of `clientWidth`:
** `count` is cut to 10 and recorded in entry 0; a negative width in `widths` is first set to 0
** there. Columns that start beyond the client width are hidden (width 0, x = clientWidth + 1)
** and the column before them is made to end at the client width (width = clientWidth - x + 1);
** with every column placed, the last is cut the same way when it ends beyond the width.
** `alignments`, when given, are copied. With `fill`, a last column ending before the width
** widens the fourth column (index 3) by the difference and moves the later ones right.
** `outWidths`, when given, receives the final widths of the columns in use.
** Returns the number of columns in use (the visible ones). */
int LayoutListColumns(int clientWidth, int count, int* widths, const int* alignments,
                      ColumnEntry* block, int* outWidths, bool fill);

/* Lays the header's columns out in `block` from the edge `left`: each column's x is the running
** edge and its width the given one (a negative width counts as 0). `count` is cut to 10 and
** recorded in entry 0; `alignments` are copied when given. With `fill`, a last column ending
** before `right` widens the fourth column by the difference and moves the later ones right.
** Returns the count. */
int LayoutHeaderColumns(int left, int right, int count, const int* widths, const int* alignments,
                        ColumnEntry* block, bool fill);

#endif
