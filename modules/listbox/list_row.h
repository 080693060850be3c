/*
** list_row.h - the row record of the multi-column list box: made by the control for every row it
** adds, owned by the list (it is the row's item data), freed when the list deletes the row.
*/
#ifndef TORVANE_MODULES_LISTBOX_LIST_ROW_H
#define TORVANE_MODULES_LISTBOX_LIST_ROW_H

#include <windows.h>

#include <cstddef>

struct ListRow {
  char* text;        // the control's own NUL-terminated copy; fields separated by tabs
  COLORREF colour;   // red, green, blue in the low three bytes; a top-byte bit = normal colour
  LONG value;        // the caller's
  LONG multiLine;    // non-zero: the whole text is one word-wrapped block
};

/* Longest row text the control keeps; a longer text is cut to it. */
constexpr size_t kMaxRowText = 4095;

/* A new row record with a copy of `text` (null = empty; cut to kMaxRowText characters); null
** when the memory cannot be had. */
ListRow* NewListRow(const char* text, COLORREF colour, LONG value, LONG multiLine);
/* Frees a row record and its text (null does nothing). */
void FreeListRow(ListRow* row);

/* Whether `colour` asks for the list's normal text colour (a bit set in its top byte). */
inline bool IsNormalColour(COLORREF colour) { return (colour & 0xFF000000u) != 0; }

#endif
