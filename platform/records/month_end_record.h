/*
** month_end_record.h - a month-end closing (data file 87, index 88 = type, year, month).
*/
#pragma once

#include "record_field.h"

namespace month_end_record {

constexpr short kFile = 87;
constexpr short kIndex = 88;
constexpr int kSize = 32;

constexpr int16_t kClosing = 1; /* record type of a month-end closing */

constexpr RecordField kType{2, 2};      /* record type */
constexpr RecordField kMonth{4, 2};     /* month closed, 1-12 */
constexpr RecordField kYear{6, 2};      /* year closed */
constexpr RecordField kClosedOn{8, 4};  /* day number of the closing run */

constexpr RecordField kAll[] = {kType, kMonth, kYear, kClosedOn};
static_assert(FieldsFit(kAll, kSize));
static_assert(kType.offset == 2 && kMonth.offset == 4 && kYear.offset == 6);

}  // namespace month_end_record
