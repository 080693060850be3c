/*
** agreement_record.h - a payment agreement (data file 124): a patient's balance paid off in
** instalments with interest. Indexes: 125 agreement number, 126 state byte and agreement number
** (the ledger looks agreements up with state 1).
*/
#pragma once

#include "record_field.h"

namespace agreement_record {

constexpr short kFile = 124;
constexpr short kIndexNumber = 125;
constexpr short kIndexStateNumber = 126;
constexpr int kSize = 107;
constexpr int kStateNumberKeySize = 5;

/* State byte of the agreements the ledger reads (first byte of an index-126 key). */
constexpr uint8_t kLedgerState = 1;

/* Instalment intervals. */
enum Interval : uint8_t { kMonthly = 0, kSemiMonthly = 1, kBiWeekly = 2, kWeekly = 3 };

constexpr RecordField kState{2, 1};       /* state byte (index 126) */
constexpr RecordField kNumber{3, 4};      /* agreement number, unique */
constexpr RecordField kAccount{7, 4};     /* patient whose ledger entries count for it */
constexpr RecordField kDate{11, 4};       /* agreement date: entries count from this day on */
constexpr RecordField kFinanced{15, 4};   /* amount financed */
constexpr RecordField kInstalment{19, 4}; /* amount of one instalment */
constexpr RecordField kFirstDue{23, 4};   /* day number of the first instalment */
constexpr RecordField kInterval{27, 1};   /* Interval */
constexpr RecordField kCount{28, 2};      /* number of instalments, 16-bit unsigned */
constexpr RecordField kRate{34, 4};       /* annual interest rate: a period's interest is
                                             balance x rate / 1 200 000 */

constexpr RecordField kAll[] = {kState,      kNumber,   kAccount, kDate,  kFinanced,
                                kInstalment, kFirstDue, kInterval, kCount, kRate};
static_assert(FieldsFit(kAll, kSize));
static_assert(kAccount.offset == 7 && kDate.offset == 11 && kFinanced.offset == 15 &&
              kInstalment.offset == 19 && kFirstDue.offset == 23 && kInterval.offset == 27 &&
              kCount.offset == 28 && kRate.offset == 34);

}  // namespace agreement_record
