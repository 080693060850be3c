/*
** exam_convert.cpp - see exam_convert.h.
*/
#include "exam_convert.h"

#include <cstring>

#include "dates.h"
#include "records/exam_record.h"

namespace {

void Shift(uint8_t* record, RecordField field, long by, bool keepZero) {
  const int32_t value = GetI32(record, field);
  if (keepZero && value == 0) return;
  PutI32(record, field, static_cast<int32_t>(value + by));
}

void ShiftExam(uint8_t* record, long by) {
  Shift(record, exam_record::kDate, by, false);
  for (RecordField f : {exam_record::kDate10, exam_record::kDate22, exam_record::kDate69})
    Shift(record, f, by, true);
}

}  // namespace

void ExamDatesToSuite(uint8_t* record) { ShiftExam(record, kModuleDayOffset); }
void ExamDatesToModule(uint8_t* record) { ShiftExam(record, -kModuleDayOffset); }
void ExamIndexDateToSuite(uint8_t* record) {
  Shift(record, exam_index_record::kDate, kModuleDayOffset, false);
}
void ExamIndexDateToModule(uint8_t* record) {
  Shift(record, exam_index_record::kDate, -kModuleDayOffset, false);
}

void ExamKey(long patient, long suiteDate, uint8_t key[8]) {
  const int32_t p = static_cast<int32_t>(patient), d = static_cast<int32_t>(suiteDate);
  std::memcpy(key, &p, 4);
  std::memcpy(key + 4, &d, 4);
}
