/*
** provider_summary.h - the provider summary handed to the clinical-record module (89 bytes,
** texts NUL-terminated, every byte not named 0).
*/
#pragma once

#include "record_field.h"

namespace provider_summary {

constexpr int kSize = 89;

constexpr RecordField kId{0, 5};          /* provider id as searched for, up to 4 */
constexpr RecordField kLicence{5, 10};    /* resource text at 154, up to 9 */
constexpr RecordField kSpecialty{15, 16}; /* resource text at 180, up to 15 */
constexpr RecordField kName{31, 41};      /* display name, up to 40 */
constexpr RecordField kPhone{72, 16};     /* resource text at 448, up to 15 */
constexpr RecordField kZero{88, 1};       /* always 0 */

constexpr RecordField kAll[] = {kId, kLicence, kSpecialty, kName, kPhone, kZero};
static_assert(FieldsFit(kAll, kSize));
static_assert(kZero.offset + kZero.width == kSize);

}  // namespace provider_summary
