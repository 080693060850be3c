/*
** procedure_code_record.h - a procedure code record (data file 1, index 2 = the 32-bit code id).
*/
#pragma once

#include "record_field.h"

namespace procedure_code_record {

constexpr short kFile = 1;
constexpr short kIndexId = 2;
constexpr int kSize = 469;

constexpr RecordField kCode{0, 12};         /* code text, e.g. "15105" (11 characters used) */
constexpr RecordField kId{12, 4};           /* code id: the key history entries refer to */
constexpr RecordField kDescription{16, 61}; /* text */
constexpr RecordField kFee{80, 4};          /* standard fee in cents */
constexpr RecordField kCariesExempt{192, 1}; /* must be 0 for a caries code to count surfaces */
constexpr RecordField kDentition{193, 1};   /* 2 marks a dentition switch */

constexpr RecordField kAll[] = {kCode, kId, kDescription, kFee, kCariesExempt, kDentition};
static_assert(FieldsFit(kAll, kSize));
static_assert(kCariesExempt.offset == 192 && kDentition.offset == 193);

}  // namespace procedure_code_record
