/*
** note_record.h - a note record (data file 44, index 45 = type, patient id, date; 9 key bytes):
** a variable-length record whose text runs from offset 10 to its NUL. The fixed part that
** searches copy out is 36 bytes.
*/
#pragma once

#include "record_field.h"

namespace note_record {

constexpr short kFile = 44;
constexpr short kIndex = 45;
constexpr int kFixedSize = 36;
/* Search keys of index 45: type (1 byte), patient id, date, packed, then four zero bytes. The
** first 9 bytes name one note; the first 5 all notes of one type and patient. */
constexpr int kSearchKeySize = 13;
constexpr short kKeyBytes = 9;
constexpr short kPatientKeyBytes = 5;

enum Type : uint8_t { kClinical = 6, kExamText = 30, kSignature = 53 };

constexpr RecordField kType{0, 1};     /* note type, never 0 */
constexpr RecordField kPadding{1, 1};  /* always 0 */
constexpr RecordField kPatient{2, 4};  /* patient id */
constexpr RecordField kDate{6, 4};     /* day number */
constexpr RecordField kText{10, 26};   /* text start; the text goes on past the fixed part */

constexpr RecordField kAll[] = {kType, kPadding, kPatient, kDate, kText};
static_assert(FieldsFit(kAll, kFixedSize));
static_assert(kText.offset + kText.width == kFixedSize);

}  // namespace note_record
