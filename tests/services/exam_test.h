/*
** exam_test.h - the fixture of the exam tests: the host's session with locking enabled and
** suspended as the host runs its services, exam and exam index record images, and the exams,
** index records and exam notes stored, as another session sees them.
*/
#pragma once

#include <string>
#include <vector>

#include "note_test.h"

constexpr long kOffset = 72988;  /* module day number + 72988 = suite day number */
constexpr short kExamFile = 113, kExamIndex = 114, kIndexFile = 120, kIndexIndex = 121;
constexpr int kExamSize = 730, kIndexSize = 568;
constexpr uint8_t kExamNote = 30, kClinicalNote = 6;

/* The further dates and the flags of an exam image. */
struct ExamDates {
  int32_t at10 = 0, at22 = 0, at69 = 0;
  uint8_t flags = 0;
};

/* A 730-byte exam image dated `date` with recognisable bytes everywhere else (`seed` varies
** them), the further dates and flags of `dates`. */
Bytes ExamImage(long patient, long date, ExamDates dates = {}, int seed = 1);
/* The image with its dates shifted as the border does: offset 6 always, 10/22/69 when not 0. */
Bytes ShiftedExam(Bytes exam, long by);
/* A 568-byte exam index image with the first value at 26 and the second at 18. */
Bytes IndexImage(long patient, long date, double first, double second, int seed = 1);

class ExamTest : public StoreTest {
 protected:
  void SetUp() override;
  /* Stores images (suite dates inside) through the other session. */
  void StoreExam(const Bytes& exam);
  void StoreIndex(const Bytes& index);
  /* The patient's stored exams and index records in index order. */
  std::vector<Bytes> StoredExams(long patient);
  std::vector<Bytes> StoredIndexes(long patient);
  /* The stored exam dates (suite day numbers) of the patient. */
  std::vector<long> StoredExamDates(long patient);
};

/* The 8-byte key of indexes 114 and 121. */
Bytes ExamKeyBytes(long patient, long date);
