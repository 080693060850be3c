/*
** patient_summary.h - the patient summary handed to the clinical-record module (201 bytes,
** texts NUL-terminated, every byte not named 0).
*/
#pragma once

#include "record_field.h"

namespace patient_summary {

constexpr int kSize = 201;

constexpr RecordField kPatient{0, 4};            /* patient id as asked for */
constexpr RecordField kIdentity{4, 10};          /* the patient's identity number, up to 9 */
constexpr RecordField kGuarantorIdentity{14, 10}; /* the guarantor's identity number, up to 9 */
constexpr RecordField kBirthDate{24, 4};         /* birth date - 72988, also for no date */
constexpr RecordField kFirstName{28, 16};        /* up to 15 characters */
constexpr RecordField kMiddle{44, 2};            /* middle initial; empty for a blank */
constexpr RecordField kLastName{46, 21};         /* up to 20 characters */
constexpr RecordField kFamilyCode{67, 1};        /* 0-4 */
constexpr RecordField kDefinitions{68, 100};     /* definition list text, up to 99 */
constexpr RecordField kZero{168, 1};             /* always 0 */
constexpr RecordField kProvider{169, 5};         /* provider id, cut at the first blank */
constexpr RecordField kTargetText{174, 25};      /* flagged target's text, up to 24 */
constexpr RecordField kTargetFlag{199, 1};       /* 1: a target record's flag is set */
constexpr RecordField kPrivatePhone{200, 1};     /* 1: private phone */

constexpr RecordField kAll[] = {kPatient,    kIdentity,   kGuarantorIdentity, kBirthDate,
                                kFirstName,  kMiddle,     kLastName,          kFamilyCode,
                                kDefinitions, kZero,      kProvider,          kTargetText,
                                kTargetFlag, kPrivatePhone};
static_assert(FieldsFit(kAll, kSize));
static_assert(kPrivatePhone.offset + kPrivatePhone.width == kSize);

}  // namespace patient_summary
