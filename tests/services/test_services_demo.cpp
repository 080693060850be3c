// The demo practice as the clinical record's summaries show it: the practice made by
// "pelloradb create" and "pelloradb seed-demo" as of today, and every summary of this folder
// made from it. The expected values were worked out by hand from the demo's history, exams and
// patients.
#include <gtest/gtest.h>

#include <vector>

#include "condition_gathering.h"
#include "dates.h"
#include "month_end.h"
#include "patient_lookup.h"
#include "perio_data.h"
#include "process.h"
#include "records/condition_summary.h"
#include "records/month_end_record.h"
#include "records/patient_summary.h"
#include "records/perio_summary.h"
#include "session.h"
#include "services_fixture.h"

namespace {

namespace cs = condition_summary;

class ServicesDemo : public DataDirTest {
 protected:
  void SetUp() override {
    const std::string dir = "\"" + DataDir() + "\"";
    ASSERT_EQ(RunProcessWithInput("pelloradb.exe", "create " + dir, "", 60000), 0);
    ASSERT_EQ(RunProcessWithInput("pelloradb.exe", "seed-demo " + dir, "", 120000), 0);
    ASSERT_EQ(DbInitialise(), 1);
    char text[24];
    today_ = DateToday(0, text);
  }
  void TearDown() override { DbEndSession(); }
  long today_ = 0;
};

std::vector<uint8_t> Conditions(std::initializer_list<std::pair<RecordField, int>> counters) {
  std::vector<uint8_t> s = Blank(cs::kSize);
  for (const auto& [field, value] : counters) AddU16(s.data(), field, value);
  return s;
}

constexpr int UP = 0, LP = 2;

TEST_F(ServicesDemo, ConditionSummaries) {
  // Elena: #1 and #30 missing over a year, #14 extracted 200 days ago, primary K retained for
  // #20; caries on #19 (2 surfaces) and #18, deep caries #18, recurrent caries and an abscess on
  // #19, poor margin and a fractured restoration on #3, #16 non-functional, #17 unerupted, the
  // open contact #4/#5. #3's old caries ended before today and #14's fracture went with it.
  std::vector<uint8_t> elena = Blank(cs::kSize);
  EXPECT_EQ(GatherProcData(nullptr, 1001, today_, elena.data()), 1);
  EXPECT_EQ(elena, Conditions({{cs::kQuadrants, 4}, {cs::kPermanentPresent, 28},
                               {cs::kPrimaryPresent, 1}, {cs::kMissingLongAgo[LP], 1},
                               {cs::kMissingRecently[UP], 1}, {cs::kCariousSurfaces, 3},
                               {cs::kDeepCaries, 1}, {cs::kPeriapicalAbscess, 1},
                               {cs::kRecurrentCaries, 1}, {cs::kNonFunctional, 1},
                               {cs::kFracturedRestoration, 1}, {cs::kPoorMargin, 1},
                               {cs::kOpenContacts, 1}, {cs::kUnerupted, 1},
                               {cs::kUneruptedThirdMolars, 1}}));
  // Sofia, nine: twelve primary teeth in the places of 4-6, 11-13, 20-22, 27-29; A lost early
  // over a year ago, K 120 days ago; #31 unerupted.
  std::vector<uint8_t> sofia = Blank(cs::kSize);
  EXPECT_EQ(GatherProcData(nullptr, 1003, today_, sofia.data()), 1);
  EXPECT_EQ(sofia, Conditions({{cs::kQuadrants, 4}, {cs::kPermanentPresent, 20},
                               {cs::kPrimaryPresent, 10}, {cs::kPrimaryLostLongAgo[UP], 1},
                               {cs::kMissingLongAgo[UP], 1}, {cs::kPrimaryLostRecently[LP], 1},
                               {cs::kMissingRecently[LP], 1}, {cs::kUnerupted, 1}}));
}

TEST_F(ServicesDemo, PeriodontalSummaryOfTheExamTenDaysAgo) {
  namespace ps = perio_summary;
  std::vector<uint8_t> got = Blank(ps::kSize), want = Blank(ps::kSize);
  ASSERT_EQ(GetPerioData(nullptr, 1001, today_, got.data()), 0);
  // Pockets of 5-6 mm on three sites each of #18, #19, #30, #31; bleeding on #3, #18, #19.
  PutU8(want.data(), ps::kQuadrantFlags[2], 1);
  PutU8(want.data(), ps::kQuadrantFlags[3], 1);
  const int16_t levels[4] = {3, 3, 6, 6};
  for (int q = 0; q < 4; ++q) PutI16(want.data(), ps::kQuadrantLevel[q], levels[q]);
  PutI16(want.data(), ps::kTeethBleeding, 3);
  PutI16(want.data(), ps::kDeepSites, 12);
  PutI16(want.data(), ps::kTeethRecession, 4);
  PutI16(want.data(), ps::kGradeTeeth[2], 4);
  PutI32(want.data(), ps::kExamDate, today_ - 10 - 72988);
  EXPECT_EQ(got, want);
  // Ten days ago the newest was 180 days older: outside the 31 days.
  EXPECT_EQ(GetPerioData(nullptr, 1001, today_ - 11, got.data()), 101);
}

TEST_F(ServicesDemo, PatientSummariesOfTheVasquezFamily) {
  namespace ps = patient_summary;
  std::vector<uint8_t> elena(ps::kSize), sofia(ps::kSize);
  ASSERT_EQ(GetPatientSummary(nullptr, 1001, elena.data()), 0);
  ASSERT_EQ(GetPatientSummary(nullptr, 1003, sofia.data()), 0);
  EXPECT_EQ(FieldText(elena, ps::kDefinitions), "Premedicate; Latex allergy");
  EXPECT_EQ(FieldText(elena, ps::kTargetText), "Cascade Mutual Dental");
  EXPECT_EQ(GetI32(elena.data(), ps::kBirthDate), 30845);  // 12 June 1984
  // Sofia's guarantor is her mother: her number, link target and phone flag.
  EXPECT_EQ(FieldText(sofia, ps::kIdentity), "900110003");
  EXPECT_EQ(FieldText(sofia, ps::kGuarantorIdentity), "900110001");
  EXPECT_EQ(FieldText(sofia, ps::kTargetText), "Cascade Mutual Dental");
  EXPECT_EQ(GetU8(sofia.data(), ps::kTargetFlag), 1);
  EXPECT_EQ(GetU8(sofia.data(), ps::kPrivatePhone), 1);
  EXPECT_EQ(FieldText(sofia, ps::kDefinitions), "Anxious patient");
  EXPECT_EQ(GetU8(sofia.data(), ps::kFamilyCode), 3);
  EXPECT_EQ(GetI32(sofia.data(), ps::kBirthDate), 42982);  // 4 September 2017
}

TEST_F(ServicesDemo, LastMonthIsClosed) {
  namespace me = month_end_record;
  std::vector<uint8_t> record = Blank(me::kSize);
  ASSERT_EQ(GetLastMonthEnd(nullptr, record.data()), 1);
  short year, month, day;
  DateSplit(today_, &year, &month, &day);
  const int last = year * 12 + month - 2;  // last month, counted in months since year 0
  EXPECT_EQ(GetI16(record.data(), me::kYear) * 12 + GetI16(record.data(), me::kMonth) - 1, last);
}

}  // namespace
