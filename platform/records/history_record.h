/*
** history_record.h - a procedure history entry (data file 55). Indexes: 56 patient id, kind
** letter, date; 57 transaction number; 58 account first; 63 date first.
*/
#pragma once

#include "record_field.h"

namespace history_record {

constexpr short kFile = 55;
constexpr short kIndexPatient = 56;
constexpr short kIndexTransaction = 57;
constexpr int kSize = 154;

/* Kind letters: 'Z' and '_' are ignored by the condition summary, 'm' is a condition finding;
** 'c' a completed procedure. */
constexpr uint8_t kCompleted = 'c';
constexpr uint8_t kFinding = 'm';

constexpr RecordField kPatient{2, 4};     /* patient id */
constexpr RecordField kTransaction{6, 4}; /* transaction number, unique */
constexpr RecordField kAccount{10, 4};    /* account (the guarantor's patient id) */
constexpr RecordField kKind{14, 1};       /* kind letter */
constexpr RecordField kDate{16, 4};       /* entry date, day number */
constexpr RecordField kCodeId{20, 4};     /* procedure code id (data file 1) */
constexpr RecordField kProvider{24, 4};   /* provider id, blank-padded */
constexpr RecordField kFee{28, 4};        /* fee in cents */
constexpr RecordField kTooth{74, 1};      /* tooth 1-52 */
constexpr RecordField kSurfaces{96, 5};   /* one byte per surface, non-zero = involved */
constexpr RecordField kEndDate{106, 4};   /* findings: the day the finding ended, 0 = open */

constexpr RecordField kAll[] = {kPatient, kTransaction, kAccount, kKind,     kDate,    kCodeId,
                                kProvider, kFee,        kTooth,   kSurfaces, kEndDate};
static_assert(FieldsFit(kAll, kSize));
static_assert(kAccount.offset == 10 && kKind.offset == 14 && kDate.offset == 16 &&
              kCodeId.offset == 20 && kTooth.offset == 74 && kSurfaces.offset == 96 &&
              kEndDate.offset == 106);

}  // namespace history_record
