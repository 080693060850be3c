/*
** exam_index.cpp - the exam index services: GetExamIndex, GetPriorExamIndex, SaveExamIndex and
** the index delete that DeleteExam uses (exam_records.h).
*/
#include "exam_records.h"
#include "exam_store.h"

using namespace exam_store;

long GetExamIndex(HWND window, long patient, long date, void* buffer) {
  return ReadExact(window, kExamIndex, patient, date, buffer);
}

long GetPriorExamIndex(HWND, long patient, long date, void* buffer) {
  return ReadLatestBefore(kExamIndex, patient, date, buffer);
}

long SaveExamIndex(HWND window, const void* record, long storedDate) {
  return SaveRecord(window, kExamIndex, record, storedDate, nullptr);
}

long ExamIndexDelete(HWND window, long patient, long date) {
  return DeleteRecord(window, kExamIndex, patient, date, nullptr);
}
