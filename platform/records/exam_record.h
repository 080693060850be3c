/*
** exam_record.h - the exam record (data file 113, index 114 = patient id, exam date) and the
** exam index record (data file 120, index 121 = patient id, exam date).
**
** The host stores both records for the clinical-record module and touches only their keys, the
** dates it converts at the module border (exam: 6 always, 10, 22 and 69 when non-zero; index: 6)
** and the exam's provisional flag (bit 0x10 of byte 19). Every other field is the module's: its
** meaning is fixed here, and the asserts below keep the module's fields clear of the host's.
** Bytes not named are zero and passed through as they are.
*/
#pragma once

#include "record_field.h"

namespace exam_record {

constexpr short kFile = 113;
constexpr short kIndex = 114;
constexpr int kSize = 730;

/* The host's fields. */
constexpr RecordField kPatient{2, 4};   /* patient id */
constexpr RecordField kDate{6, 4};      /* exam date, day number */
constexpr RecordField kDate10{10, 4};   /* radiographs taken on, 0 = none */
constexpr RecordField kFlags{19, 1};    /* 0x10 = provisional (reserved, not yet saved) */
constexpr RecordField kDate22{22, 4};   /* next recall due, 0 = none */
constexpr RecordField kDate69{69, 4};   /* re-evaluation planned for, 0 = none (unaligned) */

constexpr uint8_t kProvisional = 0x10;

/* The module's fields. */
constexpr RecordField kProvider{14, 4};   /* examining provider id, blank-padded */
constexpr RecordField kKind{18, 1};       /* ExamKind */
constexpr RecordField kCariesRisk{20, 1}; /* CariesRisk */
constexpr RecordField kScreening{21, 1};  /* 1: oral cancer screening done */

/* Names the module uses for the converted dates. */
constexpr RecordField kRadiographs = kDate10;
constexpr RecordField kRecallDue = kDate22;
constexpr RecordField kReevaluation = kDate69;

enum ExamKind : uint8_t {
  kKindNotStated = 0,
  kKindComprehensive = 1, /* new-patient or comprehensive exam */
  kKindPeriodic = 2,      /* periodic recall exam */
  kKindLimited = 3,       /* limited, problem-focused exam */
  kKindReevaluation = 4,  /* re-evaluation after treatment */
  kKindCount = 5
};
enum CariesRisk : uint8_t {
  kRiskNotAssessed = 0,
  kRiskLow = 1,
  kRiskModerate = 2,
  kRiskHigh = 3,
  kRiskCount = 4
};

constexpr RecordField kHostFields[] = {kPatient, kDate, kDate10, kFlags, kDate22, kDate69};
constexpr RecordField kAll[] = {kPatient, kDate,     kDate10,    kProvider, kKind,
                                kFlags,   kCariesRisk, kScreening, kDate22,  kDate69};
static_assert(FieldsFit(kHostFields, kSize));
static_assert(FieldsFit(kAll, kSize));  // the module's fields overlap none of the host's
static_assert(kFlags.offset == 19 && kDate22.offset == 22 && kDate69.offset == 69);

}  // namespace exam_record

/*
** The exam index record holds the exam's two hygiene indexes, each the mean score over the
** teeth scored (0.0 to 3.0, shown with one decimal): the plaque index first, then the gingival
** index. The exam list shows them in that order, "plaque / gingival".
*/
namespace exam_index_record {

constexpr short kFile = 120;
constexpr short kIndex = 121;
constexpr int kSize = 568;

constexpr RecordField kPatient{2, 4};      /* patient id */
constexpr RecordField kDate{6, 4};         /* exam date, day number */
constexpr RecordField kSecondValue{18, 8}; /* gingival index, 64-bit floating point */
constexpr RecordField kFirstValue{26, 8};  /* plaque index, 64-bit floating point */

constexpr RecordField kGingivalIndex = kSecondValue;
constexpr RecordField kPlaqueIndex = kFirstValue;
constexpr double kIndexMaximum = 3.0;

constexpr RecordField kAll[] = {kPatient, kDate, kSecondValue, kFirstValue};
static_assert(FieldsFit(kAll, kSize));
static_assert(kFirstValue.offset == 26);

}  // namespace exam_index_record
