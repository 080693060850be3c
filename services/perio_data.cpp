/*
** perio_data.cpp - the search for the exam, newest first, and its condensing (see
** perio_data.h).
*/
#include "perio_data.h"

#include "dates.h"
#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"
#include "records/perio_exam_record.h"
#include "records/perio_summary.h"
#include "tooth_tables.h"

namespace pe = perio_exam_record;
namespace ps = perio_summary;

namespace {

constexpr int kSitesPerRow = 3;
constexpr int kDeepSite = 5;         /* a first site value from which the site counts */
constexpr int kRangeDays = 30;       /* the exam may be this many days older than the date */
constexpr short kPatientPrefix = 4;

/* Whether any of the six site values of `rows` in the tooth entry is above `above`. */
bool AnySiteAbove(const uint8_t* entry, const int (&rows)[2], int above) {
  for (int row : rows)
    for (int i = 0; i < kSitesPerRow; ++i)
      if (entry[row + i] > above) return true;
  return false;
}

}  // namespace

void SummarisePerioExam(const uint8_t* exam, uint8_t* summary) {
  PutI32(summary, ps::kExamDate, GetI32(exam, pe::kDate) - static_cast<int32_t>(kModuleDayOffset));
  for (int tooth = 1; tooth <= pe::kTeeth; ++tooth) {
    const uint8_t* entry = exam + pe::ToothOffset(tooth);
    for (int row : pe::kDepthRows)
      for (int i = 0; i < kSitesPerRow; ++i)
        if (entry[row + i] >= kDeepSite) AddU16(summary, ps::kDeepSites, 1);
    if (AnySiteAbove(entry, pe::kBleedingRows, 0)) AddU16(summary, ps::kTeethBleeding, 1);
    if (AnySiteAbove(entry, pe::kRecessionRows, 1)) AddU16(summary, ps::kTeethRecession, 1);
    const int grade = entry[pe::kGrade];
    if (grade >= 1 && grade <= 4) AddU16(summary, ps::kGradeTeeth[grade - 1], 1);
    const int quadrant = ToothQuadrant(tooth);
    if (entry[pe::kQuadrantMark] > 1) PutU8(summary, ps::kQuadrantFlags[quadrant], 1);
    const int level = entry[pe::kLevel];
    if (level > 0 && level > GetU16(summary, ps::kQuadrantLevel[quadrant]))
      PutI16(summary, ps::kQuadrantLevel[quadrant], static_cast<int16_t>(level));
  }
}

short GetPerioData(HWND, long patient, long date, void* summary) {
  const FileDescriptor* file = DescriptorForFile(pe::kFile);
  OpenDescriptor(file);
  uint8_t key[pe::kPatient.width + pe::kDate.width];
  PutI32(key, RecordField{0, 4}, patient);
  PutI32(key, RecordField{4, 4}, date);
  uint8_t exam[pe::kSize];
  /* The patient's exams are in date order: from the newest back to the first one in range. */
  short r = DbStartSetAtEnd(pe::kIndex, key, exam, kPatientPrefix);
  while (r == 0) {
    const int32_t examDate = GetI32(exam, pe::kDate);
    if (examDate >= date - kRangeDays && examDate <= date) break;
    r = DbPreviousInSet(pe::kIndex, exam);
  }
  if (r != 0) {
    const short error = DbLastError() ? DbLastError() : r;
    CloseDescriptor(file);
    return error;
  }
  SummarisePerioExam(exam, static_cast<uint8_t*>(summary));
  CloseDescriptor(file);
  return 0;
}
