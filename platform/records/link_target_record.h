/*
** link_target_record.h - a link target (data file 268, index 269 = its id): a text the patient
** summary shows when the target's flag is set.
*/
#pragma once

#include "record_field.h"

namespace link_target_record {

constexpr short kFile = 268;
constexpr short kIndexId = 269;
constexpr int kSize = 384;

constexpr RecordField kId{2, 4};     /* the id linked records refer to */
constexpr RecordField kText{192, 41}; /* text */
constexpr RecordField kFlag{371, 1}; /* non-zero: the text is to be shown */

constexpr RecordField kAll[] = {kId, kText, kFlag};
static_assert(FieldsFit(kAll, kSize));
static_assert(kText.offset == 192 && kFlag.offset == 371);

}  // namespace link_target_record
