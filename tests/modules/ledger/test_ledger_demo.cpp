// The ledger's part of the demo practice, made by "pelloradb seed-demo" and read back through
// the ledger's own operations: the agreements of every interval with the status the seeded
// payments give (the dates are relative to today, so the figures are the same on any day),
// the pre-payment balance, the treatment-plan cases, the recorded date and the month-end state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agreement_reads.h"
#include "agreement_status.h"
#include "data_dir.h"
#include "db_fixture.h"
#include "dates.h"
#include "month_end_checks.h"
#include "plr.h"
#include "prepayment_warning.h"
#include "process.h"
#include "records/agreement_record.h"
#include "records/agreement_status_record.h"
#include "records/ledger_entry_record.h"
#include "session.h"
#include "treatment_plan_case.h"

namespace agr = agreement_record;
namespace st = agreement_status_record;
namespace led = ledger_entry_record;

class LedgerDemo : public DataDirTest {
 protected:
  void SetUp() override {
    const std::string dir = "\"" + DataDir() + "\"";
    ASSERT_EQ(RunProcessWithInput("pelloradb.exe", "create " + dir, "", 60000), 0);
    ASSERT_EQ(RunProcessWithInput("pelloradb.exe", "seed-demo " + dir, "", 120000), 0);
    ASSERT_EQ(DbInitialise(), 1);
    char text[24];
    today = DateToday(0, text);
  }
  void TearDown() override {
    DbEndSession();
    EXPECT_EQ(driver.Unexpected(), 0);
  }
  long today = 0;
  ModalDriver driver;
};

TEST_F(LedgerDemo, AgreementsOfEveryIntervalAndTheirStatus) {
  const struct {
    long number, account;
    uint8_t interval;
    long balance;  // financed + fees - counted payments, by hand from the demo's entries
  } agreements[] = {
      {1, 1010, agr::kMonthly, 240000 + 3150 + 1500 - 3 * 21000},
      {2, 1020, agr::kSemiMonthly, 112000 + 1120 - 3 * 10000},
      {3, 1030, agr::kBiWeekly, 60000 - 6 * 5000},
      {4, 1060, agr::kWeekly, 30000 - 2500},
  };
  std::vector<std::vector<uint8_t>> status;
  for (const auto& a : agreements) {
    SCOPED_TRACE(a.number);
    std::vector<uint8_t> record(agr::kSize);
    ASSERT_NE(ReadAgreement(a.number, record.data(), 0), 0);
    EXPECT_EQ(GetI32(record.data(), agr::kAccount), a.account);
    EXPECT_EQ(GetU8(record.data(), agr::kInterval), a.interval);
    status.emplace_back(st::kSize);
    AgreementStatus(record.data(), status.back().data(), today);
    EXPECT_EQ(GetI32(status.back().data(), st::kBalance), a.balance);
    EXPECT_GE(GetI32(status.back().data(), st::kNextDue), today);
  }
  // Bi-weekly, paid on each of the six due dates before today: nothing past due, the seventh
  // instalment due today.
  const uint8_t* rivera = status[2].data();
  EXPECT_EQ(GetI32(rivera, st::kNextDue), today);
  EXPECT_EQ(GetI32(rivera, st::kPastDue), 0);
  EXPECT_EQ(GetI32(rivera, st::kDueNow), 5000);
  EXPECT_EQ(GetU8(rivera, st::kPastCount), 0);
  EXPECT_EQ(GetI32(rivera, st::kLastPaymentDate), today - 14);
  EXPECT_EQ(GetI32(rivera, st::kLastPaymentAmount), -5000);
  // Weekly, one payment of six due: five instalments (12500) past due, 15000 with today's.
  const uint8_t* park = status[3].data();
  EXPECT_EQ(GetI32(park, st::kNextDue), today);
  EXPECT_EQ(GetI32(park, st::kPastDue), 12500);
  EXPECT_EQ(GetI32(park, st::kDueNow), 15000);
  EXPECT_EQ(GetU8(park, st::kPastCount), 5);
  EXPECT_EQ(GetI32(park, st::kRemaining), 11);
}

TEST_F(LedgerDemo, PrePaymentCasesRecordedDateAndMonthEnd) {
  const uint8_t dds1[4] = {'D', 'D', 'S', '1'};
  EXPECT_EQ(ProviderAccountBalance(dds1, 1001), 15000 - 4000 - 5200);

  // Robert Chen's planned crown has no case yet: posting it makes one; Elena's join hers.
  const KDB_HANDLE history = KDB_OpenFile(DbCurrentSession(), led::kFile);
  ASSERT_NE(history, 0);
  uint8_t key[5];
  const long chen = 1010;
  memcpy(key, &chen, 4);
  key[4] = 'i';
  std::vector<uint8_t> crown(led::kSize);
  const KDB_SET set = KDB_StartSet(history, led::kIndexPatient, 0, key, crown.data(), 5);
  ASSERT_NE(set, 0);
  KDB_EndSet(set);
  KDB_CloseFile(history);
  ASSERT_EQ(GetI32(crown.data(), led::kCaseNumber), 0);
  AttachTreatmentPlanCase(crown.data());
  const int32_t chenCase = GetI32(crown.data(), led::kCaseNumber);
  EXPECT_GT(chenCase, 1) << "a new case after the demo's";
  std::vector<uint8_t> filling = crown;
  PutI32(filling.data(), led::kPatient, 1001);
  PutI32(filling.data(), led::kCaseNumber, 0);
  AttachTreatmentPlanCase(filling.data());
  EXPECT_EQ(GetI32(filling.data(), led::kCaseNumber), 1) << "Elena's treatment plan";

  long recorded = 0;
  ASSERT_EQ(LastRecordedDate(nullptr, &recorded), 1);
  EXPECT_EQ(recorded, today - 1);
  EXPECT_EQ(MonthEndState(nullptr, today), MONTH_END_PREVIOUS_CLOSED);
  ShownDialogs shown;
  EXPECT_EQ(SystemDateChecks(nullptr), 1);
  EXPECT_TRUE(shown.lines().empty()) << "the demo practice passes its date checks";
}
