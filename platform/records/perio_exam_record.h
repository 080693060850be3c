/*
** perio_exam_record.h - a periodontal exam record (data file 90, index 91 = patient id, exam
** date): a 54-byte entry per permanent tooth 1-32.
*/
#pragma once

#include "record_field.h"

namespace perio_exam_record {

constexpr short kFile = 90;
constexpr short kIndex = 91;
constexpr int kToothEntry = 54;
constexpr int kTeeth = 32;
constexpr int kSize = 38 + kToothEntry * kTeeth;

constexpr RecordField kPatient{2, 4};  /* patient id */
constexpr RecordField kDate{6, 4};     /* exam date, day number */
constexpr RecordField kProvider{10, 4}; /* provider id, blank-padded */
constexpr RecordField kTeethEntries{38, kToothEntry * kTeeth}; /* entries of teeth 1-32 */

/* Fields of a tooth entry, offsets within the entry. */
constexpr int kGrade = 0;        /* grade 0-4 */
constexpr int kQuadrantMark = 5; /* above 1 marks the quadrant */
constexpr int kLevel = 6;        /* level */
constexpr int kDepthRows[2] = {12, 30};     /* first site values, two rows of three */
constexpr int kBleedingRows[2] = {15, 33};  /* second site values */
constexpr int kRecessionRows[2] = {27, 45}; /* third site values */

/* Offset of tooth t's entry (t = 1-32) in the record. */
constexpr int ToothOffset(int tooth) { return kTeethEntries.offset + kToothEntry * (tooth - 1); }

constexpr RecordField kAll[] = {kPatient, kDate, kProvider, kTeethEntries};
static_assert(FieldsFit(kAll, kSize));
static_assert(kSize == 1766 && ToothOffset(32) + kToothEntry == kSize);

}  // namespace perio_exam_record
