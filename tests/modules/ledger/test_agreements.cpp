// Payment agreements on a real practice database: an agreement read by its number, the sums of
// an account's ledger entries that count for it, the session the reads run under, and the
// status of agreements of every interval, including damaged ones, against a table computed
// separately from the rules (a short script, its output pasted here).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "agreement_reads.h"
#include "agreement_status.h"
#include "ledger_fixture.h"
#include "ledger_test_dates.h"
#include "records/agreement_record.h"
#include "records/agreement_status_record.h"
#include "session.h"

namespace agr = agreement_record;
namespace st = agreement_status_record;

using AgreementReads = LedgerDbTest;

TEST_F(AgreementReads, ReadsByNumberUnderTheLookupState) {
  AddAgreement({7, 1, 1001, "2008-01-15", 120000, 11000, "2008-02-15", 0, 12, 18000});
  AddAgreement({8, 2, 1002, "2008-01-20", 5000, 500, "2008-02-20", 3, 10, 0});  // another state
  std::vector<uint8_t> record(agr::kSize + 1, 0xAA);

  ASSERT_NE(ReadAgreement(7, record.data(), 0), 0);
  EXPECT_EQ(record, [] {
    std::vector<uint8_t> r = AgreementImage({7, 1, 1001, "2008-01-15", 120000, 11000,
                                             "2008-02-15", 0, 12, 18000});
    r.push_back(0xAA);  // nothing written past the 107 bytes
    return r;
  }());
  EXPECT_EQ(DayText(AgreementDate(7, 0)), "2008-01-15");

  EXPECT_EQ(ReadAgreement(8, record.data(), 0), 0) << "state 2 is not looked up";
  EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + agr::kSize),
            std::vector<uint8_t>(agr::kSize, 0))
      << "a record not found is zeroed";
  EXPECT_EQ(AgreementDate(99, 0), 0);

  std::vector<uint8_t> untouched(agr::kSize, 0x55);
  EXPECT_EQ(ReadAgreement(0, untouched.data(), 0), 0);
  EXPECT_EQ(untouched, std::vector<uint8_t>(agr::kSize, 0x55)) << "number 0 reads nothing";
}

TEST_F(AgreementReads, SessionOfItsOwnOnlyForAccessMode1AndTheCallersHandle) {
  AddAgreement({7, 1, 1001, "2008-01-15", 120000, 11000, "2008-02-15", 0, 12, 18000});
  uint8_t record[agr::kSize];
  {
    SessionStarts starts;
    ASSERT_NE(ReadAgreement(7, record, 0), 0);
    EXPECT_EQ(starts.count(), 1) << "the host's session has access mode 1: a session of its own";
  }
  {
    SessionStarts starts;
    ASSERT_NE(ReadAgreement(7, record, File(agr::kFile)), 0);
    EXPECT_EQ(starts.count(), 0) << "with the caller's handle only the search is made";
  }
  {
    const KDB_SESSION host = DbCurrentSession();
    const KDB_SESSION admin = KDB_StartSession(2);
    ASSERT_NE(admin, 0);
    DbUseSession(admin);
    SessionStarts starts;
    EXPECT_NE(ReadAgreement(7, record, 0), 0);
    EXPECT_EQ(starts.count(), 0) << "another access mode: the current session itself";
    DbUseSession(host);
    KDB_EndSession(admin);
  }
  {
    SessionStarts failing(true);
    std::memset(record, 0x55, sizeof record);
    EXPECT_EQ(ReadAgreement(7, record, 0), 0) << "no session could be had";
    long last = -1;
    LedgerTotals totals{-1, -1, -1};
    EXPECT_EQ(SumAgreementLedger(1001, &last, &totals, Day("2099-01-01"), 0), 0);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(totals.lastPayment + totals.type4Sum + totals.type8Sum, 0);
  }
}

TEST_F(AgreementReads, LedgerSumsCountTheFlaggedPaymentsAndFeesInsideTheWindow) {
  const EntrySeed entries[] = {
      {501, 501, 'Z', "2008-01-15", 1, -1000, 1},  // on the first day of the window
      {501, 501, 'Z', "2008-03-31", 1, 2000, 1},   // on its last day; a positive amount
      {501, 501, 'Z', "2008-02-10", 1, -4000, 0},  // a payment without the agreement flag
      {501, 501, 'Z', "2008-02-11", 1, -300, 3},   // other flag bits beside bit 0
      {501, 501, 'Z', "2008-01-14", 1, -8000, 1},  // a day before the window
      {501, 501, 'Z', "2008-04-01", 1, -8000, 1},  // a day after it
      {501, 501, 'Z', "2008-02-01", 4, -700, 0},
      {501, 501, 'Z', "2008-02-02", 4, 200, 1},
      {501, 501, 'Z', "2008-02-03", 8, 900, 0},
      {501, 501, 'Z', "2008-02-04", 2, -50000, 1},  // another entry type
      {501, 501, 'f', "2008-02-05", 1, -60000, 1},  // another kind
      {502, 501, 'Z', "2008-02-06", 1, -70000, 1},  // another patient on the same account
  };
  for (const EntrySeed& e : entries) AddEntry(e);
  long last = 0;
  LedgerTotals totals{};
  EXPECT_EQ(SumAgreementLedger(501, &last, &totals, Day("2008-03-31"), Day("2008-01-15")), 3300);
  EXPECT_EQ(DayText(last), "2008-03-31");
  EXPECT_EQ(totals.lastPayment, 2000);
  EXPECT_EQ(totals.type4Sum, 900);
  EXPECT_EQ(totals.type8Sum, 900);

  EXPECT_EQ(SumAgreementLedger(999, &last, &totals, Day("2008-03-31"), 0), 0) << "no entries";
  EXPECT_EQ(last, 0);
}

namespace {

struct StatusCase {
  const char* what;
  struct {
    const char* date;
    long financed, instalment;
    const char* firstDue;
    uint8_t interval;
    uint16_t count;
    long rate;
  } agreement;
  std::vector<std::tuple<char, const char*, uint8_t, long, uint8_t>> entries;
  const char* today;
  struct {
    const char* nextDue;
    long balance, pastDue, dueNow, remaining;
    int pastCount;
    const char* lastDate;
    long lastAmount;
  } status;
};

// Computed separately from the rules.
const StatusCase kStatusCases[] = {
    {"monthly, two counted payments and both fees",
     {"2008-01-15", 120000, 11000, "2008-02-15", 0, 12, 18000},
     {{'Z', "2008-02-14", 1, -11000, 1}, {'Z', "2008-03-16", 1, -11000, 1},
      {'Z', "2008-03-20", 1, -5000, 0}, {'Z', "2008-03-01", 4, 1500, 0},
      {'Z', "2008-04-01", 8, -2500, 0}, {'Z', "2008-01-10", 1, -7000, 1},
      {'Z', "2008-06-01", 1, -9000, 1}, {'Z', "2008-04-20", 2, 800, 1},
      {'f', "2008-03-02", 1, -4000, 1}},
     "2008-05-20",
     {"2008-06-15", 102000, 24500, 35500, 11, 3, "2008-03-16", -11000}},
    {"paid off: balance 0, first due date, nothing due",
     {"2008-01-15", 120000, 11000, "2008-02-15", 0, 12, 18000},
     {{'Z', "2008-03-01", 1, -130000, 1}},
     "2008-05-20",
     {"2008-02-15", 0, 0, 0, 0, 0, "2008-03-01", -130000}},
    {"every instalment past",
     {"2008-01-01", 4000, 1000, "2008-01-07", 3, 4, 0},
     {{'Z', "2008-01-07", 1, -1000, 1}},
     "2008-03-01",
     {"2008-03-03", 3000, 3000, 3000, 3, 3, "2008-01-07", -1000}},
    {"the last instalment next",
     {"2008-03-01", 3000, 1000, "2008-03-10", 0, 3, 12000},
     {{'Z', "2008-03-10", 1, 1000, 1}, {'Z', "2008-04-09", 1, -1000, 1}},
     "2008-05-01",
     {"2008-05-10", 1000, 0, 1061, 2, 0, "2008-04-09", -1000}},
    {"bi-weekly, payments behind",
     {"2008-01-01", 50000, 2500, "2008-01-04", 2, 22, 12000},
     {{'Z', "2008-01-04", 1, -2500, 1}, {'Z', "2008-01-18", 1, -2500, 1},
      {'Z', "2008-02-01", 1, -2500, 1}},
     "2008-03-15",
     {"2008-03-28", 42500, 7500, 10000, 18, 3, "2008-02-01", -2500}},
    {"semi-monthly due on the 31st",
     {"2008-01-01", 30000, 5000, "2008-01-31", 1, 6, 18000},
     {{'Z', "2008-01-31", 1, -5000, 1}},
     "2008-03-20",
     {"2008-03-31", 25000, 15000, 20000, 5, 3, "2008-01-31", -5000}},
    {"instalment 0",
     {"2008-01-01", 10000, 0, "2008-01-15", 0, 10, 1200},
     {},
     "2008-05-20",
     {"2008-06-15", 10000, 0, 0, 0, 0, "0", 0}},
    {"no instalments",
     {"2008-01-01", 10000, 1000, "2008-01-15", 0, 0, 12000},
     {},
     "2008-05-20",
     {"2008-06-15", 10000, 0, 0, 11, 0, "0", 0}},
    {"interval out of range",
     {"2008-01-01", 10000, 1000, "2008-01-15", 9, 10, 12000},
     {},
     "2008-05-20",
     {"2008-01-15", 10000, 0, 1000, 10, 0, "0", 0}},
    {"no first due date",
     {"2008-01-01", 10000, 1000, "0", 0, 10, 12000},
     {},
     "2008-05-20",
     {"0", 10000, 0, 1000, 0, 0, "0", 0}},
    {"more than 255 instalments past due",
     {"1990-01-01", 6000000, 100, "1990-01-01", 3, 60000, 0},
     {},
     "2008-05-20",
     {"2008-05-26", 6000000, 96000, 96100, -1, 255, "0", 0}},
    {"due dates past the library's last year",
     {"9999-01-01", 10000, 1000, "9999-11-15", 0, 10, 12000},
     {},
     "9999-12-20",
     {"9999-11-15", 10000, 2000, 3000, 11, 2, "0", 0}},
    {"amounts beyond 32 bits",
     {"2008-01-01", 2147483647, 1000000, "2008-01-15", 0, 10, 0},
     {{'Z', "2008-02-01", 4, 2147483647, 0}, {'Z', "2008-02-02", 8, -2147483647, 0}},
     "2008-05-20",
     {"2008-06-15", 2147483647, 2147483647, 2147483647, -1, 255, "0", 0}},
};

}  // namespace

TEST_F(AgreementReads, StatusOfEveryKindOfAgreement) {
  long account = 2000;
  std::vector<long> accounts;
  for (const StatusCase& c : kStatusCases) {  // all in one database, one account each
    ++account;
    accounts.push_back(account);
    for (const auto& [kind, date, type, amount, flags] : c.entries)
      AddEntry({account, account, kind, date, type, amount, flags});
  }
  for (size_t i = 0; i < std::size(kStatusCases); ++i) {
    const StatusCase& c = kStatusCases[i];
    SCOPED_TRACE(c.what);
    const auto& a = c.agreement;
    const std::vector<uint8_t> agreement = AgreementImage(
        {long(i + 1), 1, accounts[i], a.date, a.financed, a.instalment, a.firstDue, a.interval,
         a.count, a.rate});
    std::vector<uint8_t> status(st::kSize + 1, 0xEE);
    AgreementStatus(agreement.data(), status.data(), Day(c.today));
    const uint8_t* s = status.data();
    EXPECT_EQ(DayText(GetI32(s, st::kNextDue)), c.status.nextDue);
    EXPECT_EQ(GetI32(s, st::kBalance), c.status.balance);
    EXPECT_EQ(GetI32(s, st::kPastDue), c.status.pastDue);
    EXPECT_EQ(GetI32(s, st::kDueNow), c.status.dueNow);
    EXPECT_EQ(GetI32(s, st::kRemaining), c.status.remaining);
    EXPECT_EQ(GetU8(s, st::kPastCount), c.status.pastCount);
    EXPECT_EQ(DayText(GetI32(s, st::kLastPaymentDate)), c.status.lastDate);
    EXPECT_EQ(GetI32(s, st::kLastPaymentAmount), c.status.lastAmount);
    EXPECT_EQ(status[st::kSize], 0xEE) << "written past the 29 bytes";
  }
}
