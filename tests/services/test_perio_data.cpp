// The periodontal summary against the real database: which exam is summarised as of a date,
// and how its per-tooth measurements are condensed into the 50-byte summary. Expected values
// were worked out by hand.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dates.h"
#include "lock_state.h"
#include "perio_data.h"
#include "records/perio_exam_record.h"
#include "records/perio_summary.h"
#include "services_fixture.h"

namespace {

namespace pe = perio_exam_record;
namespace ps = perio_summary;

long AsOf() { return DateMake(2024, 6, 15); }

/* The values of one tooth entry; the six sites of each kind in the order row 1, row 2. */
struct ToothValues {
  uint8_t grade = 0, mark = 0, level = 0;
  std::vector<uint8_t> first = {}, second = {}, third = {};
};

std::vector<uint8_t> ExamImage(long patient, long date,
                               const std::map<int, ToothValues>& teeth = {}) {
  std::vector<uint8_t> r = Blank(pe::kSize);
  PutI32(r.data(), pe::kPatient, patient);
  PutI32(r.data(), pe::kDate, date);
  for (const auto& [tooth, v] : teeth) {
    uint8_t* entry = r.data() + pe::ToothOffset(tooth);
    entry[pe::kGrade] = v.grade;
    entry[pe::kQuadrantMark] = v.mark;
    entry[pe::kLevel] = v.level;
    auto put = [entry](const int (&rows)[2], const std::vector<uint8_t>& sites) {
      for (size_t i = 0; i < sites.size(); ++i) entry[rows[i / 3] + i % 3] = sites[i];
    };
    put(pe::kDepthRows, v.first);
    put(pe::kBleedingRows, v.second);
    put(pe::kRecessionRows, v.third);
  }
  return r;
}

std::vector<uint8_t> Filled(uint8_t byte) { return std::vector<uint8_t>(ps::kSize, byte); }

class PerioData : public ServicesTest {
 protected:
  short Summarise(long patient, std::vector<uint8_t>* summary) {
    const short r = GetPerioData(nullptr, patient, AsOf(), summary->data());
    EXPECT_FALSE(IsOpen(pe::kFile)) << "periodontal exam file left open";
    return r;
  }
};

TEST_F(PerioData, TheNewestExamOfTheLast31DaysIsUsed) {
  const long d = AsOf();
  struct Case {
    const char* what;
    std::vector<long> examDates;
    short result;
    long used; /* the exam date summarised, for result 0 */
  };
  const Case cases[] = {
      {"D - 31, D - 10 and D + 5", {d - 31, d - 10, d + 5}, 0, d - 10},
      {"exactly D - 30", {d - 30}, 0, d - 30},
      {"exactly D", {d}, 0, d},
      {"two in range", {d - 20, d - 3}, 0, d - 3},
      {"only before and after the range", {d - 31, d + 5}, 101, 0},
      {"none of the patient's own, the neighbours' in range", {}, 101, 0},
      {"in range, the neighbours' too", {d - 12}, 0, d - 12},
  };
  long patient = 0;
  for (const Case& c : cases) {
    ++patient;
    for (long date : c.examDates) Store(pe::kFile, ExamImage(patient, date));
  }
  patient = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> summary = Filled(0);
    ASSERT_EQ(Summarise(++patient, &summary), c.result);
    if (c.result == 0) {
      std::vector<uint8_t> want = Filled(0);
      PutI32(want.data(), ps::kExamDate, c.used - 72988);
      EXPECT_EQ(summary, want) << "only the exam date, as a module day number";
    } else {
      EXPECT_EQ(summary, Filled(0));
    }
  }
}

TEST_F(PerioData, NoExamLeavesTheSummaryAlone) {
  Store(pe::kFile, ExamImage(2, AsOf() - 1));
  std::vector<uint8_t> summary = Filled(0x5A);
  EXPECT_EQ(Summarise(1, &summary), 101);
  EXPECT_EQ(summary, Filled(0x5A));
}

TEST_F(PerioData, MeasurementsAreCondensedIntoTheSummary) {
  const std::map<int, ToothValues> teeth = {
      {1, {.grade = 1}},
      {2, {.level = 3}},
      {3, {.first = {4, 5, 6, 0, 5, 4}, .second = {0, 0, 1, 0, 0, 0}}},
      {4, {.first = {4, 4, 4, 4, 4, 4}}},
      {5, {.level = 7}},
      {6, {.third = {1, 1, 1, 1, 1, 1}}},
      {7, {.third = {0, 2, 0, 0, 0, 0}}},
      {9, {.grade = 2, .mark = 1}},
      {10, {.first = {5, 0, 0, 0, 0, 0}}},
      {12, {.level = 4, .second = {0, 0, 0, 3, 0, 0}}},
      {13, {.level = 0}},
      {17, {.grade = 3}},
      {20, {.mark = 2}},
      {25, {.grade = 4, .third = {0, 0, 0, 0, 0, 9}}},
      {26, {.grade = 4}},
      {27, {.grade = 5}},
      {30, {.mark = 3}},
      {31, {.level = 255}},
  };
  Store(pe::kFile, ExamImage(1, AsOf() - 5, teeth));

  // What the module's buffer held before: counters to add to, maxima to keep or raise, its own
  // bytes 30-49.
  std::vector<uint8_t> summary = Filled(0);
  PutU8(summary.data(), ps::kQuadrantFlags[0], 1);
  PutI16(summary.data(), ps::kQuadrantLevel[0], 2);
  PutI16(summary.data(), ps::kQuadrantLevel[1], 9);
  PutI16(summary.data(), ps::kDeepSites, 10);
  PutI32(summary.data(), ps::kExamDate, 12345);
  for (int i = 30; i < 50; ++i) summary[i] = 0xEE;
  ASSERT_EQ(Summarise(1, &summary), 0);

  std::vector<uint8_t> want = Filled(0);
  PutU8(want.data(), ps::kQuadrantFlags[0], 1);  // as it was; tooth 9's mark 1 sets no flag
  PutU8(want.data(), ps::kQuadrantFlags[2], 1);  // tooth 30
  PutU8(want.data(), ps::kQuadrantFlags[3], 1);  // tooth 20
  PutI16(want.data(), ps::kQuadrantLevel[0], 7);   // teeth 2 and 5: 3 and 7, above the 2 it had
  PutI16(want.data(), ps::kQuadrantLevel[1], 9);   // tooth 12's 4 is below the 9 it had
  PutI16(want.data(), ps::kQuadrantLevel[2], 255); // tooth 31
  PutI16(want.data(), ps::kTeethBleeding, 2);      // teeth 3 and 12
  PutI16(want.data(), ps::kDeepSites, 10 + 4);     // three sites of tooth 3, one of tooth 10
  PutI16(want.data(), ps::kTeethRecession, 2);     // teeth 7 and 25
  PutI16(want.data(), ps::kGradeTeeth[0], 1);      // tooth 1
  PutI16(want.data(), ps::kGradeTeeth[1], 1);      // tooth 9
  PutI16(want.data(), ps::kGradeTeeth[2], 1);      // tooth 17
  PutI16(want.data(), ps::kGradeTeeth[3], 2);      // teeth 25 and 26
  PutI32(want.data(), ps::kExamDate, AsOf() - 5 - 72988);
  for (int i = 30; i < 50; ++i) want[i] = 0xEE;
  for (int i = 0; i < ps::kSize; ++i) EXPECT_EQ(summary[i], want[i]) << "byte " << i;
}

TEST_F(PerioData, AnExamLockedByAnotherUserEndsTheSearchWithItsError) {
  const long d = AsOf();
  // Patient 1: the exam in range is the newest; patient 2: it is the one before a later exam.
  Store(pe::kFile, {ExamImage(1, d - 2), ExamImage(2, d - 4), ExamImage(2, d + 3)});
  OtherSession other;
  const KDB_HANDLE held = other.Open(pe::kFile);
  ASSERT_TRUE(KDB_LKISAM(other.id(), KDB_LOCK_PLAIN));
  std::vector<uint8_t> image = Blank(pe::kSize);
  for (const auto& key : {std::vector<long>{1, d - 2}, std::vector<long>{2, d - 4}}) {
    const int32_t k[2] = {static_cast<int32_t>(key[0]), static_cast<int32_t>(key[1])};
    ASSERT_TRUE(KDB_FindRec(held, pe::kIndex, k, image.data()));
  }
  ASSERT_EQ(DbSetLockMode(KDB_LOCK_PLAIN), 0);
  ShownDialogs shown;
  for (long patient : {1, 2}) {
    SCOPED_TRACE(patient);
    std::vector<uint8_t> summary = Filled(0);
    EXPECT_EQ(Summarise(patient, &summary), KDB_ERR_LOCKED);
    EXPECT_EQ(summary, Filled(0));
  }
  EXPECT_TRUE(shown.lines().empty()) << "the search shows nothing";
}

}  // namespace
