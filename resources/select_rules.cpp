/* select_rules.cpp - see select_rules.h. */
#include "select_rules.h"

#include <cstring>

#include "records/resource_record.h"

namespace rec = resource_record;

SelectKind SelectKindOf(short kind) {
  switch (kind) {
    case kSelectProvider:
      return {rec::kProvider, kRscAnyClass, "Select Provider"};
    case kSelectStaff:
      return {rec::kStaff, kRscAnyClass, "Select Staff"};
    case kSelectOperatory:
      return {rec::kOperatory, kRscAnyClass, "Select Operatory"};
    case kSelectPrimaryProvider:
      return {rec::kProvider, 0, "Select Provider"};
    case kSelectSecondaryProvider:
      return {rec::kProvider, 1, "Select Provider"};
    default:
      return {static_cast<uint8_t>(kind), kRscAnyClass, nullptr};
  }
}

void SelectRequest(const SelectKind& kind, HWND dialog, HWND list, RscListCtrlInfo* request) {
  *request = RscListCtrlInfo{};
  request->owner = dialog;
  request->list = list;
  request->classFilter = kind.classFilter;
  if (kind.type == rec::kOperatory)
    request->operatories = 1;
  else if (kind.type == rec::kProvider)
    request->providers = 1;
  else
    request->staff = 1;
}

bool SelectWantedId(const char* text, const char* setting, char id[4]) {
  const char* from = text && text[0] ? text : setting;
  memset(id, 0, 4);
  if (!from) return false;
  memcpy(id, from, strnlen(from, 4));
  return id[0] != 0;
}

bool SelectIdMatches(const char* rowId, const char id[4]) {
  char row[4] = {};
  memcpy(row, rowId, strnlen(rowId, 4));
  return memcmp(row, id, 4) == 0;
}

int SelectScrollLines(int index) { return index > 5 ? index - 5 : 0; }

void SelectColumnClicked(RscListCtrlInfo* request, int column) {
  request->descending = column == request->sortedColumn ? !request->descending : 0;
  request->sortedColumn = column;
}

uint32_t SelectPickedValue(const char* idText) {
  char bytes[4] = {};
  memcpy(bytes, idText, strnlen(idText, 4));
  uint32_t value;
  memcpy(&value, bytes, 4);
  return value;
}

void SelectPickedText(const char* idText, const char* name, char* buffer, short length) {
  if (!buffer || length <= 4) return;
  const size_t room = static_cast<size_t>(length) - 1;
  size_t n = 0;
  for (const char* part : {idText, " ", name})
    for (const char* p = part; *p && n < room; ++p) buffer[n++] = *p;
  buffer[n] = 0;
}
