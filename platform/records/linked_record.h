/*
** linked_record.h - a linked record (data file 52; index 53 = its id, 54 = the target's id):
** the link from a patient (patient offsets 214 and 222) to a target record (data file 268).
*/
#pragma once

#include "record_field.h"

namespace linked_record {

constexpr short kFile = 52;
constexpr short kIndexId = 53;
constexpr int kSize = 16;

constexpr RecordField kId{2, 4};     /* the id patients refer to */
constexpr RecordField kTarget{6, 4}; /* id of the target record (data file 268) */

constexpr RecordField kAll[] = {kId, kTarget};
static_assert(FieldsFit(kAll, kSize));

}  // namespace linked_record
