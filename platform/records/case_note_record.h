/*
** case_note_record.h - a note of a treatment-plan case (data file 302, no index).
*/
#pragma once

#include "record_field.h"

namespace case_note_record {

constexpr short kFile = 302;
constexpr int kSize = 187;

constexpr RecordField kCaseNumber{6, 4}; /* the case it belongs to */
constexpr RecordField kDate{10, 4};      /* day number */
constexpr RecordField kLine{14, 2};      /* 16-bit line number, 1 for the first */
constexpr RecordField kText{16, 171};    /* text */

constexpr RecordField kAll[] = {kCaseNumber, kDate, kLine, kText};
static_assert(FieldsFit(kAll, kSize));
static_assert(kText.offset + kText.width == kSize);

}  // namespace case_note_record
