/*
** case_record.h - a treatment-plan case (data file 289): the library gives its case number when
** it is added. Indexes: 290 case number, 291 patient and open flag.
*/
#pragma once

#include "record_field.h"

namespace case_record {

constexpr short kFile = 289;
constexpr short kIndexNumber = 290;
constexpr short kIndexPatient = 291;
constexpr int kSize = 166;
constexpr int kPatientKeySize = 5;

constexpr RecordField kNumber{2, 4};      /* case number, given by the library */
constexpr RecordField kPatient{6, 4};     /* patient id */
constexpr RecordField kByte10{10, 1};     /* 0 for a case the ledger creates */
constexpr RecordField kOpen{11, 1};       /* 1 = open (second segment of index 291) */
constexpr RecordField kName{12, 80};      /* case name, text */
constexpr RecordField kCreated{92, 4};    /* day number the case was created */
constexpr RecordField kExpiryFlag{96, 1}; /* 1: the case has an expiry date */
constexpr RecordField kExpires{97, 4};    /* day number the case expires */
constexpr RecordField kByte108{108, 1};   /* 1 for a case the ledger creates */

constexpr RecordField kAll[] = {kNumber,  kPatient,    kByte10, kOpen,  kName,
                                kCreated, kExpiryFlag, kExpires, kByte108};
static_assert(FieldsFit(kAll, kSize));
static_assert(kName.offset + kName.width == kCreated.offset && kExpires.offset == 97 &&
              kByte108.offset == 108);

}  // namespace case_record
