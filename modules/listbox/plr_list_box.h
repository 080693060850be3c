/*
** plr_list_box.h - the multi-column list box: a standard Windows list box turned into an
** owner-drawn list of up to ten columns. Every row is a ListRow (list_row.h) holding a
** tab-separated text, a text colour, a 32-bit value and a multi-line flag; each field is drawn in
** its column with the column's alignment, with vertical lines between the columns; rows can be
** sized to word-wrapped text, kept sorted by text, and selected by the right mouse button, which
** tells the parent window about the click (message 5220).
**
** The list window's parent must hand WM_DRAWITEM, WM_MEASUREITEM, WM_DELETEITEM and
** WM_COMPAREITEM of the list to DrawItem, MeasureItem, DeleteItem and CompareItem.
**
** Layout (i686), after the bases of plr_area.h (vtable pointer, area rectangle):
**   offset 20  LONG     reserved_    0
**   offset 24  HWND     window_      the list box; none until created or attached
**   offset 28  LONG     gridLines_   non-zero: draw the vertical column lines; 1 at first
**   offset 32  HGLOBAL  columns_     the 160-byte column block (column_block.h)
**   offset 36  LONG     count_       columns in use, 1 to 10
**   offset 40  WORD     flags_       bit 0 right-button selection mode; bit 1 sorted by text
**   (44 bytes)
** Virtual slots, in this order: those of PlrArea (destructor, SetRect from four coordinates,
** SetRect from a rectangle, InvalidateArea), then Paint (three arguments, does nothing), Create,
** Destroy, AddItem, InsertItem, ItemValue, ValueAt, DeleteItem, RemoveAt, Count, TextAt,
** DrawItem, MeasureItem, CompareItem, SetColumns, SetItemData, GetItemData.
**
** Window properties of an attached list: "plrLBColumnDataProperty" (the column block's handle;
** the block stays the object's) and "plrLBPointerProp" (a 4-byte movable block holding the
** object's address).
*/
#ifndef TORVANE_MODULES_LISTBOX_PLR_LIST_BOX_H
#define TORVANE_MODULES_LISTBOX_PLR_LIST_BOX_H

#include <windows.h>

#include "column_block.h"
#include "list_row.h"
#include "plr_area.h"

/* Posted to the parent after a right-button press in right-button selection mode: wParam = the
** list's identifier, lParam = the click's coordinates as the list received them. */
constexpr UINT kMsgListRightClick = 5220;
/* Sent to a list: sets every row's height to what MeasureItem gives for its record (lists of
** variable height only); answers 1. */
constexpr UINT kMsgListRemeasure = 1124;

constexpr WORD kListRightButtonMode = 0x0001;
constexpr WORD kListSorted = 0x0002;

extern const char kListColumnProperty[];   // "plrLBColumnDataProperty"
extern const char kListPointerProperty[];  // "plrLBPointerProp"

class PlrListBox : public PlrArea {
 public:
  /* Right-button selection mode when `rightButtonMode` is non-zero; `columnCount` columns (cut
  ** to 1..10); zero rectangle, no window, grid lines on, the column block allocated. */
  PlrListBox(int rightButtonMode, int columnCount);
  ~PlrListBox() override;  // frees the column block
  PlrListBox(const PlrListBox&) = delete;
  PlrListBox& operator=(const PlrListBox&) = delete;

  /* Store the rectangle normalised; with a window, move it there and repaint it. */
  void SetRect(int left, int top, int right, int bottom) override;
  void SetRect(const RECT& rect) override;

  /* Does nothing (the window object base's paint operation has the same form). */
  virtual void Paint(HDC dc, BOOL erase, const RECT* rect);
  /* Creates a list box window of class "ListBox" (text "PlrListBox") with `style` less the
  ** has-strings bit (owner-draw fixed added when neither owner-draw style is given), at `rect`,
  ** and attaches it. 1, or 0 when a window is attached already or none could be made. */
  virtual int Create(HWND parent, DWORD style, int identifier, const RECT& rect);
  /* Destroys the list window. Nonzero when there was one to destroy. */
  virtual BOOL Destroy();
  /* A new row (its record holds a copy of `text`) where the list puts it; its index, -1 without
  ** a window, or the list's error (the record is then freed). A row whose record cannot be
  ** had is added without one. */
  virtual int AddItem(const char* text, COLORREF colour, LONG value, LONG multiLine);
  /* As AddItem, at `index` (-1 = at the end). */
  virtual int InsertItem(const char* text, COLORREF colour, LONG value, LONG multiLine, int index);
  /* The record's value; 0 without a window or record. */
  virtual LONG ItemValue(const ListRow* row);
  /* The value of the row at `index`; 0 when the row is multi-line or missing, or no window. */
  virtual LONG ValueAt(int index);
  /* Frees the record of a deleted row (the answer to the list's WM_DELETEITEM). */
  virtual void DeleteItem(const DELETEITEMSTRUCT* notice);
  /* Deletes the row at `index`; the list's answer, -1 without a window. */
  virtual int RemoveAt(int index);
  /* Number of rows, -1 without a window. */
  virtual int Count();
  /* The row's text; null when the row or its record is missing, or no window. */
  virtual const char* TextAt(int index);
  /* Draws a row for the list's WM_DRAWITEM. */
  virtual void DrawItem(const DRAWITEMSTRUCT* notice);
  /* A row's height, also stored in `notice` (which may be null: the height of a plain row). */
  virtual int MeasureItem(MEASUREITEMSTRUCT* notice);
  /* Sorted by text (bit 1) and both rows with a text: their case-insensitive order (-1, 0, 1);
  ** otherwise -1. */
  virtual int CompareItem(const COMPAREITEMSTRUCT* notice);
  /* Lays the columns out over the list's client width (LayoutListColumns): `widths` (negative
  ** ones are set to 0 there), `alignments` and `outWidths` as there. 1, or 0 when the column
  ** block cannot be locked. */
  virtual int SetColumns(int count, int* widths, const int* alignments, int* outWidths, int fill);
  /* Replaces the row's record address (the old record is not freed); the list's answer, -1
  ** without a window. */
  virtual int SetItemData(int index, ListRow* row);
  /* The row's record address as the list answers; -1 without a window. */
  virtual LRESULT GetItemData(int index);

  /* Takes over an existing list box: refuses (0) when a window is attached already, `window` is
  ** none, keeps strings, or is not owner-drawn. Otherwise its procedure becomes the control's,
  ** the two properties are set and 1 is returned. */
  int Attach(HWND window);
  /* The selected index, -1 when none or no window. */
  int CurrentSelection();
  /* Multiple or extended selection: sets or clears the row's selection; otherwise makes it the
  ** current selection. True when the list accepted it. */
  bool Select(int index, bool on);
  void SetSorted(bool on);
  /* Gives the list `font` (nothing for none). True when there is a window. */
  bool SetFont(HFONT font, BOOL redraw);
  /* Empties the list: 1, or -1 without a window. */
  int Reset();

  HWND Window() const { return window_; }
  int ColumnCount() const { return count_; }
  WORD Flags() const { return flags_; }
  HGLOBAL ColumnBlock() const { return columns_; }
  void SetGridLines(bool on) { gridLines_ = on ? 1 : 0; }

  /* Called by the list window's procedure when the window is being destroyed. */
  void WindowGone() { window_ = nullptr; }

 private:
  int AddRecord(UINT message, int index, const char* text, COLORREF colour, LONG value,
                LONG multiLine);

  LONG reserved_ = 0;
  HWND window_ = nullptr;
  LONG gridLines_ = 1;
  HGLOBAL columns_ = nullptr;
  LONG count_ = 1;
  WORD flags_ = 0;
};
static_assert(sizeof(void*) != 4 || sizeof(PlrListBox) == 44, "the list box's layout");

/* The row of `list` under the client point `point`, walking from the top visible row; -1 when
** none. */
int ListRowAtPoint(HWND list, POINT point);

/* Draws the column lines of a locked block (x = left + width - 1 of each column counted in
** entry 0) from `top` to `bottom` on `dc`, in a solid pen of the window-text colour. */
void DrawColumnLines(HDC dc, const ColumnEntry* block, int top, int bottom);

#endif
