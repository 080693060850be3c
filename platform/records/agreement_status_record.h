/*
** agreement_status_record.h - the status of a payment agreement on a given day, as the ledger's
** aging report receives it: 29 bytes, packed, little-endian.
*/
#pragma once

#include "record_field.h"

namespace agreement_status_record {

constexpr int kSize = 29;

/* Instalments remaining: the balance never falls. */
constexpr int32_t kNeverPaidOff = -1;

constexpr RecordField kNextDue{0, 4};            /* day number of the next instalment due */
constexpr RecordField kBalance{4, 4};            /* balance, never negative */
constexpr RecordField kPastDue{8, 4};            /* amount past due, never negative */
constexpr RecordField kDueNow{12, 4};            /* amount due now, never negative */
constexpr RecordField kRemaining{16, 4};         /* instalments remaining; -1 never, 0 none */
constexpr RecordField kPastCount{20, 1};         /* instalments past due, 8-bit unsigned */
constexpr RecordField kLastPaymentDate{21, 4};   /* day number of the last payment, 0 none */
constexpr RecordField kLastPaymentAmount{25, 4}; /* amount of the last payment as posted */

constexpr RecordField kAll[] = {kNextDue,   kBalance,  kPastDue,         kDueNow,
                                kRemaining, kPastCount, kLastPaymentDate, kLastPaymentAmount};
static_assert(FieldsFit(kAll, kSize));
static_assert(kLastPaymentAmount.offset + kLastPaymentAmount.width == kSize);

}  // namespace agreement_status_record
