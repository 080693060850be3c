/* exam_test.cpp - see exam_test.h. */
#include "exam_test.h"

#include <cstring>

#include "lock_state.h"

namespace {

void Put32(Bytes& r, int offset, int32_t v) { std::memcpy(&r[offset], &v, 4); }

Bytes Patterned(size_t size, int seed) {
  Bytes r(size);
  for (size_t i = 0; i < size; ++i) r[i] = static_cast<uint8_t>(i * 7 + seed * 31 + 1);
  return r;
}

}  // namespace

Bytes ExamImage(long patient, long date, ExamDates dates, int seed) {
  Bytes r = Patterned(kExamSize, seed);
  Put32(r, 2, patient);
  Put32(r, 6, date);
  Put32(r, 10, dates.at10);
  Put32(r, 22, dates.at22);
  Put32(r, 69, dates.at69);
  r[19] = dates.flags;
  return r;
}

Bytes ShiftedExam(Bytes exam, long by) {
  Put32(exam, 6, Int32At(exam, 6) + by);
  for (int offset : {10, 22, 69})
    if (Int32At(exam, offset)) Put32(exam, offset, Int32At(exam, offset) + by);
  return exam;
}

Bytes IndexImage(long patient, long date, double first, double second, int seed) {
  Bytes r = Patterned(kIndexSize, seed);
  Put32(r, 2, patient);
  Put32(r, 6, date);
  std::memcpy(&r[18], &second, 8);
  std::memcpy(&r[26], &first, 8);
  return r;
}

Bytes ExamKeyBytes(long patient, long date) {
  Bytes k(8);
  Put32(k, 0, patient);
  Put32(k, 4, date);
  return k;
}

void ExamTest::SetUp() {
  StoreTest::SetUp();
  // as the host runs the clinical record: locking enabled and at once suspended
  ASSERT_EQ(DbSetLockMode(KDB_LOCK_PLAIN), 0);
  ASSERT_EQ(DbSetLockMode(KDB_LOCK_SUSPEND), 0);
}

void ExamTest::StoreExam(const Bytes& exam) { ASSERT_TRUE(store->Add(kExamFile, exam)); }
void ExamTest::StoreIndex(const Bytes& index) { ASSERT_TRUE(store->Add(kIndexFile, index)); }

std::vector<Bytes> ExamTest::StoredExams(long patient) {
  return store->Records(kExamIndex, ExamKeyBytes(patient, 0), 4);
}

std::vector<Bytes> ExamTest::StoredIndexes(long patient) {
  return store->Records(kIndexIndex, ExamKeyBytes(patient, 0), 4);
}

std::vector<long> ExamTest::StoredExamDates(long patient) {
  std::vector<long> dates;
  for (const Bytes& e : StoredExams(patient)) dates.push_back(Int32At(e, 6));
  return dates;
}
