/*
** definition_record.h - a definition record (data file 47, index 48 = type byte, number
** byte): the practice's numbered short texts such as billing types (type 1), patient flags
** (type 2) and custom notes (type 11).
*/
#pragma once

#include "record_field.h"

namespace definition_record {

constexpr short kFile = 47;
constexpr short kIndex = 48;
constexpr int kSize = 64;

enum Type : uint8_t { kBillingType = 1, kPatientFlag = 2, kCustomNote = 11 };

constexpr RecordField kType{0, 1};   /* definition type */
constexpr RecordField kNumber{1, 1}; /* definition number, 1-255 */
constexpr RecordField kText{2, 62};  /* text */

constexpr RecordField kAll[] = {kType, kNumber, kText};
static_assert(FieldsFit(kAll, kSize));

}  // namespace definition_record
