/*
** condition_summary.h - the condition summary handed to the clinical-record module: 30
** unsigned 16-bit counters (native order) describing a patient's dentition as of a date. The
** loss counters come in fours, one per tooth group in the order upper posterior, upper
** anterior, lower posterior, lower anterior.
*/
#pragma once

#include "record_field.h"

namespace condition_summary {

constexpr int kSize = 60;
constexpr int kGroups = 4;

constexpr RecordField kQuadrants{0, 2};        /* quadrants with a counted permanent position */
constexpr RecordField kPermanentPresent{2, 2}; /* permanent teeth present */
constexpr RecordField kPrimaryPresent{4, 2};   /* primary teeth present */
/* Per group: primary teeth lost prematurely long ago / recently; teeth missing long ago /
** recently. */
constexpr RecordField kPrimaryLostLongAgo[kGroups] = {{6, 2}, {8, 2}, {10, 2}, {12, 2}};
constexpr RecordField kPrimaryLostRecently[kGroups] = {{14, 2}, {16, 2}, {18, 2}, {20, 2}};
constexpr RecordField kMissingLongAgo[kGroups] = {{22, 2}, {24, 2}, {26, 2}, {28, 2}};
constexpr RecordField kMissingRecently[kGroups] = {{30, 2}, {32, 2}, {34, 2}, {36, 2}};
constexpr RecordField kCariousSurfaces{38, 2};       /* surfaces with caries */
constexpr RecordField kDeepCaries{40, 2};            /* teeth with deep dentin/cementum caries */
constexpr RecordField kPeriapicalAbscess{42, 2};     /* teeth with a periapical abscess */
constexpr RecordField kRecurrentCaries{44, 2};       /* teeth with recurrent caries */
constexpr RecordField kNonFunctional{46, 2};         /* non-functional teeth */
constexpr RecordField kFracturedTooth{48, 2};        /* fractured teeth needing a restoration */
constexpr RecordField kFracturedRestoration{50, 2};  /* fractured restorations */
constexpr RecordField kPoorMargin{52, 2};            /* restorations with poor margins */
constexpr RecordField kOpenContacts{54, 2};          /* distinct open contacts */
constexpr RecordField kUnerupted{56, 2};             /* unerupted teeth */
constexpr RecordField kUneruptedThirdMolars{58, 2};  /* of which third molars */

constexpr RecordField kAll[] = {
    kQuadrants,          kPermanentPresent,       kPrimaryPresent,
    kPrimaryLostLongAgo[0], kPrimaryLostLongAgo[1], kPrimaryLostLongAgo[2], kPrimaryLostLongAgo[3],
    kPrimaryLostRecently[0], kPrimaryLostRecently[1], kPrimaryLostRecently[2],
    kPrimaryLostRecently[3], kMissingLongAgo[0],   kMissingLongAgo[1],     kMissingLongAgo[2],
    kMissingLongAgo[3],  kMissingRecently[0],     kMissingRecently[1],    kMissingRecently[2],
    kMissingRecently[3], kCariousSurfaces,        kDeepCaries,            kPeriapicalAbscess,
    kRecurrentCaries,    kNonFunctional,          kFracturedTooth,        kFracturedRestoration,
    kPoorMargin,         kOpenContacts,           kUnerupted,             kUneruptedThirdMolars};
static_assert(sizeof kAll / sizeof kAll[0] == kSize / 2);
static_assert(FieldsFit(kAll, kSize));
static_assert(kMissingRecently[0].offset == 30 && kCariousSurfaces.offset == 38 &&
              kOpenContacts.offset == 54 && kUneruptedThirdMolars.offset == 58);

}  // namespace condition_summary
