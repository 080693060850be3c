/*
** address_record.h - an address record (data file 49; index 50 by id, 51 by phone digits),
** shared by the patients of a family.
*/
#pragma once

#include "record_field.h"

namespace address_record {

constexpr short kFile = 49;
constexpr short kIndexId = 50;
constexpr int kSize = 178;

constexpr RecordField kInUse{0, 2};    /* non-zero for a real record */
constexpr RecordField kId{2, 4};       /* the id patients refer to (patient offset 160) */
constexpr RecordField kStreet{6, 41};  /* text */
constexpr RecordField kCity{47, 31};   /* text */
constexpr RecordField kState{78, 3};   /* text */
constexpr RecordField kZip{81, 11};    /* text */
constexpr RecordField kPhone{130, 11}; /* phone number digits, text */

constexpr RecordField kAll[] = {kInUse, kId, kStreet, kCity, kState, kZip, kPhone};
static_assert(FieldsFit(kAll, kSize));
static_assert(kId.offset == 2 && kPhone.offset == 130);

}  // namespace address_record
