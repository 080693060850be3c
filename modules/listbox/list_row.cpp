/*
** list_row.cpp - row records of the multi-column list box.
*/
#include "list_row.h"

#include <cstdlib>
#include <cstring>
#include <new>

ListRow* NewListRow(const char* text, COLORREF colour, LONG value, LONG multiLine) {
  const char* source = text ? text : "";
  const size_t length = strnlen(source, kMaxRowText);
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, source, length);
  copy[length] = '\0';
  ListRow* row = new (std::nothrow) ListRow{copy, colour, value, multiLine};
  if (!row) std::free(copy);
  return row;
}

void FreeListRow(ListRow* row) {
  if (!row) return;
  std::free(row->text);
  delete row;
}
