/*
** column_header.h - the column header of a multi-column list: the captions drawn as a row of
** raised three-dimensional cells in a window of its own (typically a static control just above
** the list, one identifier lower), with the same column edges as the list. It takes the window
** over by replacing its window procedure and finds itself again through the window property
** "HeaderPtrProperty" (a 4-byte movable block holding the header's address).
**
** Layout (i686), after the bases of plr_area.h (vtable pointer, area rectangle = the header
** window's client rectangle, kept up to date on every size change):
**   offset 20  HGLOBAL  columns_        160-byte column block (column_block.h)
**   offset 24  LONG     count_          columns in use, 1 at first, at most 10
**   offset 28  char*    captions_       own copy of the captions, separated by tabs; none at first
**   offset 32  HFONT    font_           none = the window's current font
**   offset 36  LONG     charWidth_      the font's, or the dialog base units
**   offset 40  LONG     charHeight_
**   offset 44  WNDPROC  previousProc_   the window's procedure before the header took it
**   (48 bytes)
** Virtual slots: those of PlrArea (destructor, SetRect x2, InvalidateArea), plain behaviour.
*/
#ifndef TORVANE_MODULES_LISTBOX_COLUMN_HEADER_H
#define TORVANE_MODULES_LISTBOX_COLUMN_HEADER_H

#include <windows.h>

#include "column_block.h"
#include "dc_holder.h"
#include "plr_area.h"

extern const char kHeaderProperty[];  // "HeaderPtrProperty"

/* Longest caption drawn in a cell, and longest caption text the header keeps. */
constexpr int kMaxCaption = 63;
constexpr size_t kMaxCaptionsText = 1023;

class PlrColumnHeader : public PlrArea {
 public:
  PlrColumnHeader();
  ~PlrColumnHeader() override;  // frees the column block and the captions
  PlrColumnHeader(const PlrColumnHeader&) = delete;
  PlrColumnHeader& operator=(const PlrColumnHeader&) = delete;

  /* Makes `rect` well-formed in place (a right edge left of the left edge is raised to it, a
  ** bottom above the top likewise) and stores it as the area; copies `captions` (tabs between
  ** them; cut to kMaxCaptionsText characters); lays `count` columns (at most 10) of `widths` out
  ** from the left edge. Returns 1. */
  int SetLayout(RECT* rect, int count, const int* widths, const char* captions);
  /* Lays the columns out again from the area's left edge (LayoutHeaderColumns, with fill to the
  ** area's right edge). 1, or 0 when the column block cannot be locked. */
  int SetWidths(int count, const int* widths, const int* alignments, int fill);
  /* With a font: it and the given character size; without: no font, the dialog base units.
  ** Returns 1. */
  int SetHeaderFont(HFONT font, int charWidth, int charHeight);
  /* Takes `window` over (0 without one). With `adjust` the window first moves one pixel left and
  ** becomes one pixel narrower in its parent's client coordinates. The area becomes its client
  ** rectangle. Returns 1. */
  int AttachHeader(HWND window, BOOL adjust);

  /* Draws the header with `dc` (the area's rectangle, then a raised cell per column with its
  ** caption centred). */
  void Draw(DcHolder& dc) const;

  int ColumnCount() const { return count_; }
  HGLOBAL ColumnBlock() const { return columns_; }
  const char* Captions() const { return captions_; }
  HFONT Font() const { return font_; }
  int CharWidth() const { return charWidth_; }
  int CharHeight() const { return charHeight_; }
  WNDPROC PreviousProc() const { return previousProc_; }

 private:
  HGLOBAL columns_ = nullptr;
  LONG count_ = 1;
  char* captions_ = nullptr;
  HFONT font_ = nullptr;
  LONG charWidth_ = 0;
  LONG charHeight_ = 0;
  WNDPROC previousProc_ = nullptr;
};
static_assert(sizeof(void*) != 4 || sizeof(PlrColumnHeader) == 48, "the header's layout");

/* A cell of the header: its left and right edges and whether it was cut at the area's right
** edge (the last one drawn). */
struct HeaderCell {
  int left, right;
  bool cut;
};
/* The cells to draw for `count` columns of `block` from `areaLeft` to `areaRight`; at most 10
** into `cells`. Stops after a cut cell, and before a cell that would start at or beyond the
** right edge. Returns the number of cells. */
int HeaderCells(const ColumnEntry* block, int count, int areaLeft, int areaRight,
                HeaderCell* cells);

/* The caption of the next cell: skips white space at `*cursor`, then takes up to 63 characters
** up to the next tab or the end into `out` (64 bytes); the rest of an overlong caption is
** skipped up to its tab. Moves `*cursor` on. Returns the caption's length. */
int NextCaption(const char** cursor, char* out);

#endif
