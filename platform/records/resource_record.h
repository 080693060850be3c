/*
** resource_record.h - a resource record (data file 6, index 7 = type byte + 4-character id):
** providers, staff members and operatories of the practice.
*/
#pragma once

#include "record_field.h"

namespace resource_record {

constexpr short kFile = 6;
constexpr short kIndexTypeId = 7;
constexpr int kSize = 667;

enum Type : uint8_t { kProvider = 1, kStaff = 2, kOperatory = 3 };

constexpr RecordField kType{0, 1};        /* 1 provider, 2 staff member, 3 operatory */
constexpr RecordField kId{1, 4};          /* id text, blank-padded, no NUL */
constexpr RecordField kLastName{8, 21};   /* text */
constexpr RecordField kFirstName{29, 16}; /* text */
constexpr RecordField kMiddle{45, 2};     /* middle initial, text */
constexpr RecordField kTitle{47, 41};     /* title text (operatory title; a provider's degree) */
constexpr RecordField kLicence{154, 10};  /* text shown by the provider summary (up to 9) */
constexpr RecordField kSpecialty{180, 16}; /* text shown by the provider summary (up to 15) */
constexpr RecordField kClass{256, 1};     /* providers: 0 primary, 1 secondary */
constexpr RecordField kTaxId{296, 11};    /* 10-character id text the list filter checks */
constexpr RecordField kInactive{419, 1};  /* 1 = inactive */
constexpr RecordField kPhone{448, 16};    /* text shown by the provider summary (up to 15) */

constexpr RecordField kAll[] = {kType,      kId,    kLastName, kFirstName, kMiddle,   kTitle,
                                kLicence,   kSpecialty, kClass, kTaxId,    kInactive, kPhone};
static_assert(FieldsFit(kAll, kSize));
static_assert(kId.offset == 1 && kLastName.offset == 8 && kFirstName.offset == 29 &&
              kMiddle.offset == 45 && kTitle.offset == 47 && kLicence.offset == 154 &&
              kSpecialty.offset == 180 && kClass.offset == 256 && kTaxId.offset == 296 &&
              kInactive.offset == 419 && kPhone.offset == 448);

}  // namespace resource_record
