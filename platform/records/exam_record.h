/*
** exam_record.h - the exam record (data file 113, index 114 = patient id, exam date) and the
** exam index record (data file 120, index 121 = patient id, exam date).
*/
#pragma once

#include "record_field.h"

namespace exam_record {

constexpr short kFile = 113;
constexpr short kIndex = 114;
constexpr int kSize = 730;

constexpr RecordField kPatient{2, 4};   /* patient id */
constexpr RecordField kDate{6, 4};      /* exam date, day number */
constexpr RecordField kDate10{10, 4};   /* a further date, 0 = none */
constexpr RecordField kProvider{14, 4}; /* examining provider id, blank-padded */
constexpr RecordField kFlags{19, 1};    /* 0x10 = provisional */
constexpr RecordField kDate22{22, 4};   /* a further date, 0 = none */
constexpr RecordField kDate69{69, 4};   /* a further date, 0 = none (unaligned) */

constexpr uint8_t kProvisional = 0x10;

constexpr RecordField kAll[] = {kPatient, kDate, kDate10, kProvider, kFlags, kDate22, kDate69};
static_assert(FieldsFit(kAll, kSize));
static_assert(kFlags.offset == 19 && kDate22.offset == 22 && kDate69.offset == 69);

}  // namespace exam_record

namespace exam_index_record {

constexpr short kFile = 120;
constexpr short kIndex = 121;
constexpr int kSize = 568;

constexpr RecordField kPatient{2, 4};     /* patient id */
constexpr RecordField kDate{6, 4};        /* exam date, day number */
constexpr RecordField kSecondValue{18, 8}; /* 64-bit floating point */
constexpr RecordField kFirstValue{26, 8};  /* 64-bit floating point */

constexpr RecordField kAll[] = {kPatient, kDate, kSecondValue, kFirstValue};
static_assert(FieldsFit(kAll, kSize));
static_assert(kFirstValue.offset == 26);

}  // namespace exam_index_record
