/*
** month_end.cpp - the lookup of the last month-end closing (see month_end.h).
*/
#include "month_end.h"

#include <cstdint>

#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"
#include "plr.h"
#include "records/month_end_record.h"
#include "var_records.h"

namespace me = month_end_record;

short GetLastMonthEnd(HWND window, void* record) {
  const FileDescriptor* file = DescriptorForFile(me::kFile);
  const DbPlace place = DbKeepPlace(file);
  if (place.position == 0 && !place.opened && DbSlotHandle(file->slot) == 0) return 0;

  /* Index 88 orders type, year, month: the last record at or below type 1, year 9999. */
  const int16_t key[3] = {me::kClosing, 9999, 0};
  short result;
  const short found = DbFindLessOrEqual(me::kIndex, key, record);
  const short error = DbLastError() ? DbLastError() : found;
  if (found == 0)
    result = GetI16(static_cast<const uint8_t*>(record), me::kType) == me::kClosing ? 1 : -1;
  else if (error == KDB_ERR_NOT_FOUND)
    result = -1;
  else {
    PlrMessage(window, PLR_MSG_ERROR, MSG_MONTH_END_UNREADABLE, error, 0, 0);
    result = 0;
  }

  uint8_t scratch[me::kSize];
  DbRestorePlace(place, me::kFile, scratch);
  return result;
}
