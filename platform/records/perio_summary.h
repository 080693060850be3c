/*
** perio_summary.h - the periodontal summary handed to the clinical-record module: a patient's
** newest periodontal exam within the 31 days up to a date, condensed. Quadrant fields follow
** the order teeth 1-8, 9-16, 25-32, 17-24. Bytes 30-49 belong to the module and are never
** written.
*/
#pragma once

#include "record_field.h"

namespace perio_summary {

constexpr int kSize = 50;
constexpr int kQuadrants = 4;

constexpr RecordField kQuadrantFlags[kQuadrants] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}}; /* 1 = marked */
constexpr RecordField kQuadrantLevel[kQuadrants] = {{4, 2}, {6, 2}, {8, 2}, {10, 2}}; /* largest level */
constexpr RecordField kTeethBleeding{12, 2};  /* teeth with a second site value above 0 */
constexpr RecordField kDeepSites{14, 2};      /* sites with a first site value of 5 or more */
constexpr RecordField kTeethRecession{16, 2}; /* teeth with a third site value above 1 */
constexpr RecordField kGradeTeeth[4] = {{18, 2}, {20, 2}, {22, 2}, {24, 2}}; /* grades 1-4 */
constexpr RecordField kExamDate{26, 4};       /* module day number of the exam used */
constexpr RecordField kModuleOwned{30, 20};   /* never written */

constexpr RecordField kAll[] = {
    kQuadrantFlags[0], kQuadrantFlags[1], kQuadrantFlags[2], kQuadrantFlags[3],
    kQuadrantLevel[0], kQuadrantLevel[1], kQuadrantLevel[2], kQuadrantLevel[3],
    kTeethBleeding,    kDeepSites,        kTeethRecession,   kGradeTeeth[0],
    kGradeTeeth[1],    kGradeTeeth[2],    kGradeTeeth[3],    kExamDate,
    kModuleOwned};
static_assert(FieldsFit(kAll, kSize));
static_assert(kQuadrantLevel[0].offset == 4 && kTeethBleeding.offset == 12 &&
              kGradeTeeth[0].offset == 18 && kExamDate.offset == 26);

}  // namespace perio_summary
