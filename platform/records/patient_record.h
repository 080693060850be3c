/*
** patient_record.h - a patient record (data file 18): identity, names, family and guarantor,
** address link, definition flags. Indexes: 19 patient id, 20 last/first/middle, 22
** first/middle/last, 23 chart number, 24 identity number, 26 address id, 27 preferred name.
*/
#pragma once

#include "record_field.h"

namespace patient_record {

constexpr short kFile = 18;
constexpr short kIndexId = 19;
constexpr short kIndexLastName = 20;
constexpr int kSize = 558;

enum Status : uint8_t { kPatient = 1, kNonPatient = 2, kInactive = 3, kArchived = 4 };
enum Relation : uint8_t { kSingle = 1, kSpouse = 2, kChild = 3 };

constexpr RecordField kId{2, 4};              /* the patient's own id */
constexpr RecordField kFamilyId{6, 4};        /* the family's id (the guarantor's id) */
constexpr RecordField kLastName{10, 21};      /* text */
constexpr RecordField kFirstName{31, 16};     /* text */
constexpr RecordField kMiddle{47, 2};         /* middle initial, text */
constexpr RecordField kPreferred{49, 21};     /* preferred name, text */
constexpr RecordField kChart{113, 8};         /* chart number, text */
constexpr RecordField kIdentity{133, 10};     /* identity number, text of up to 9 digits */
constexpr RecordField kProvider{143, 4};      /* provider id, blank-padded */
constexpr RecordField kGuarantorFlag{151, 1}; /* non-zero: the patient is a guarantor */
constexpr RecordField kMark{153, 1};          /* marked patient */
constexpr RecordField kFamilyCode{154, 1};    /* 1 or 2 */
constexpr RecordField kStatus{155, 1};        /* Status */
constexpr RecordField kRelation{156, 1};      /* Relation to the guarantor */
constexpr RecordField kAddressId{160, 4};     /* address record id (data file 49) */
constexpr RecordField kBirthDate{164, 4};     /* day number */
constexpr RecordField kGuarantorId{172, 4};   /* the guarantor's patient id */
constexpr RecordField kDefinitionFlags{184, 8}; /* flag n marks definition n + 1 of type 2 */
constexpr RecordField kLink1{214, 4};         /* linked record id (data file 52), 0 = none */
constexpr RecordField kLink2{222, 4};         /* second linked record id, 0 = none */
constexpr RecordField kPrivatePhone{519, 1};  /* private-phone flag */

constexpr RecordField kAll[] = {
    kId,       kFamilyId, kLastName,  kFirstName, kMiddle,    kPreferred, kChart,
    kIdentity, kProvider, kGuarantorFlag, kMark,  kFamilyCode, kStatus,   kRelation,
    kAddressId, kBirthDate, kGuarantorId, kDefinitionFlags, kLink1, kLink2, kPrivatePhone};
static_assert(FieldsFit(kAll, kSize));
static_assert(kLastName.offset == 10 && kFirstName.offset == 31 && kMiddle.offset == 47 &&
              kPreferred.offset == 49 && kChart.offset == 113 && kIdentity.offset == 133 &&
              kProvider.offset == 143 && kAddressId.offset == 160 && kBirthDate.offset == 164 &&
              kGuarantorId.offset == 172 && kDefinitionFlags.offset == 184 &&
              kLink1.offset == 214 && kLink2.offset == 222 && kPrivatePhone.offset == 519);

}  // namespace patient_record
