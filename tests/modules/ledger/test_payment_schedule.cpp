// The arithmetic of payment agreements against tables computed separately from the rules (a
// short script, its output pasted here): one period's interest with its tenths rounding, the
// instalments that pay a balance off, the last instalment's amount and the due dates of each
// interval, with the hostile values a damaged agreement can hold. Dates through the real
// plr32.dll.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "ledger_test_dates.h"
#include "payment_schedule.h"
#include "records/agreement_record.h"

namespace agr = agreement_record;

TEST(PaymentInterest, TenthsTruncatedThenRoundedHalfUp) {
  struct Case {
    long balance, rate, interest;
  } cases[] = {
      {100000, 18000, 1500},
      {1000, 1800, 2},   // 15 tenths: the tenth digit 5 rounds up
      {1000, 1680, 1},   // 14 tenths: 4 rounds down
      {1000, 2280, 2},   // 19 tenths
      {1000, 1200, 1},   // 10 tenths
      {1, 119999, 0},    // 0.99999 tenths truncate to 0
      {-1000, 1800, -1}, // negative products round toward zero
      {-1000, 2280, -1},
      {200000, 18000, 3000},  // the product 3.6e9 is past 32 bits; wrapped it would give -579
      {0, 18000, 0},
      {123456, 0, 0},
      {2147483647, 1, 1790},
      {2147483647, 2147483647, 2147483647},   // held at the 32-bit limit
      {-2147483647, 2147483647, -2147483647 - 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PaymentInterest(c.balance, c.rate), c.interest) << c.balance << " x " << c.rate;
}

TEST(PaymentsToPayOff, SchedulesPerIntervalAndRefusals) {
  struct Case {
    long balance;
    const char* firstDue;
    short interval;
    long rate, instalment, expected;
    const char* what;
  } cases[] = {
      {100000, "2008-01-31", 0, 18000, 10000, 11, "monthly"},
      {100000, "2008-01-31", 0, 18000, 1500, -1, "instalment = one period's interest"},
      {100000, "2008-01-31", 0, 18000, 1501, 497, "just above the interest"},
      {50000, "2008-01-31", 1, 18000, 5000, 10, "semi-monthly on the 16th/31st: no interest"},
      {50000, "2008-01-10", 1, 18000, 5000, 11, "semi-monthly, interest on the 10th"},
      {30000, "2008-03-01", 2, 12000, 2000, 16, "bi-weekly"},
      {20000, "2008-03-03", 3, 24000, 1000, 22, "weekly"},
      {0, "2008-01-31", 0, 18000, 1000, 0, "no balance"},
      {10000, "0", 0, 18000, 1000, 0, "no date"},
      {10000, "2008-01-31", 0, 18000, 0, 0, "no instalment"},
      {401000, "2008-01-31", 0, 0, 1000, -1, "more than 400 instalments"},
      {400000, "2008-01-31", 0, 0, 1000, 400, "400 instalments"},
      {10000, "2008-01-31", 9, 18000, 3000, 4, "unknown interval: no interest"},
      {10000, "2008-01-31", 0, 18000, -1000, -1, "negative instalment"},
      {-5000, "2008-01-31", 0, 18000, 1000, 0, "negative balance"},
      {10000, "2008-01-31", 0, -1200000, -500, -1, "balance stuck below the start"},
      {2000000000, "2008-01-31", 0, 2000000, 5000000, -1, "balance past 32 bits"},
      {10000, "9999-12-20", 3, 18000, 1000, 11, "dates past the library's last year"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PaymentsToPayOff(c.balance, Day(c.firstDue), c.interval, c.rate, c.instalment),
              c.expected)
        << c.what;
}

TEST(FinalPaymentAmount, LastInstalmentOrCountWhenPaidEarlier) {
  struct Case {
    long balance;
    const char* firstDue;
    short interval;
    long rate, count, instalment, amount, countOut;
    const char* what;
  } cases[] = {
      {100000, "2008-01-31", 0, 18000, 11, 10000, 9162, 11, "monthly, the 11th"},
      {100000, "2008-01-31", 0, 18000, 10, 10000, 19027, 10, "monthly, the 10th"},
      {100000, "2008-01-31", 0, 18000, 1, 10000, 101500, 1, "the first"},
      {100000, "2008-01-31", 0, 18000, 0, 10000, 0, 11, "count 0: paid after 11"},
      {100000, "2008-01-31", 0, 18000, 50, 10000, 0, 11, "count past the end"},
      {0, "2008-01-31", 0, 18000, 5, 10000, 0, 0, "no balance"},
      {-10, "2008-01-31", 0, 18000, 5, 10000, 0, 0, "negative balance"},
      {50000, "2008-01-31", 1, 18000, 10, 5000, 5750, 10, "semi-monthly 31st: interest once"},
      {50000, "2008-01-31", 1, 18000, 11, 5000, 750, 11, "semi-monthly 31st, the 11th"},
      {50000, "2008-01-10", 1, 18000, 11, 5000, 2375, 11, "semi-monthly 10th"},
      {30000, "2008-03-01", 2, 12000, 16, 2000, 1165, 16, "bi-weekly"},
      {20000, "2008-03-03", 3, 24000, 21, 1000, 1163, 21, "weekly"},
      {10000, "2008-01-31", 9, 18000, 4, 3000, 1000, 4, "unknown interval"},
      {10000, "2008-01-31", 0, 0, 0, 0, 0, -1, "never paid: no instalment, count 0"},
      {2000000000, "2008-01-31", 0, 18000, 100, 1, 0, -1, "balance past 32 bits"},
      {2147483000, "2008-01-31", 0, 18000, 1, 1, 0, -1, "first amount past 32 bits"},
  };
  for (const Case& c : cases) {
    long count = c.count;
    EXPECT_EQ(FinalPaymentAmount(c.balance, Day(c.firstDue), c.interval, c.rate, &count,
                                 c.instalment),
              c.amount)
        << c.what;
    EXPECT_EQ(count, c.countOut) << c.what;
  }
}

namespace {

std::vector<uint8_t> Agreement(const char* firstDue, uint8_t interval) {
  std::vector<uint8_t> r(agr::kSize, 0);
  PutI32(r.data(), agr::kFirstDue, firstDue[0] == 'X' ? 3100000 : Day(firstDue));
  PutU8(r.data(), agr::kInterval, interval);
  return r;
}

long DayOrEnd(const std::string& text) { return text == "END" ? 1000000000 : Day(text); }

}  // namespace

TEST(AgreementDueDates, DatesPerIntervalWindowAndCapacity) {
  struct Case {
    const char* firstDue;
    uint8_t interval;
    const char *from, *to;
    short capacity;
    long passed;
    short stored;
    const char* firstSlot;  // count-only mode: the last date before `to`
    std::vector<std::string> dates;
  } cases[] = {
      {"2008-01-31", 0, "2008-01-01", "2008-12-31", 12, 0, 12, "",
       {"2008-01-31", "2008-02-29", "2008-03-31", "2008-04-30", "2008-05-31", "2008-06-30",
        "2008-07-31", "2008-08-31", "2008-09-30", "2008-10-31", "2008-11-30", "2008-12-31"}},
      {"2007-01-31", 0, "2007-01-01", "2007-04-30", 12, 0, 4, "",
       {"2007-01-31", "2007-02-28", "2007-03-31", "2007-04-30"}},
      {"2008-01-31", 1, "2008-01-01", "2008-12-31", 6, 0, 6, "",
       {"2008-01-31", "2008-02-15", "2008-02-29", "2008-03-15", "2008-03-31", "2008-04-15"}},
      {"2008-01-10", 1, "2008-01-01", "2008-03-01", 12, 0, 4, "",
       {"2008-01-10", "2008-01-25", "2008-02-10", "2008-02-25"}},
      {"2008-01-20", 1, "2008-01-01", "2008-03-31", 12, 0, 5, "",
       {"2008-01-20", "2008-02-05", "2008-02-20", "2008-03-05", "2008-03-20"}},
      {"2008-12-15", 1, "2008-12-01", "2009-01-31", 12, 0, 4, "",
       {"2008-12-15", "2008-12-30", "2009-01-15", "2009-01-30"}},
      {"2007-12-20", 2, "2008-01-01", "2008-02-29", 12, 1, 5, "",
       {"2008-01-03", "2008-01-17", "2008-01-31", "2008-02-14", "2008-02-28"}},
      {"2008-02-01", 3, "0", "2008-03-01", 4, 5, 0, "2008-02-29", {}},
      {"2008-01-15", 0, "2008-01-01", "0", 3, 0, 3, "",
       {"2008-01-15", "2008-02-15", "2008-03-15"}},
      {"2008-01-15", 0, "2008-03-01", "0", 0, 2, 0, "", {}},
      {"2008-01-15", 0, "2008-03-10", "2008-03-20", 5, 2, 1, "", {"2008-03-15"}},
      {"2008-01-15", 0, "0", "0", 5, 0, 0, "", {}},
      {"2008-01-15", 7, "2008-01-01", "0", 1, 0, 1, "", {"2008-01-15"}},
      {"2008-01-15", 7, "2008-02-01", "0", 1, 0, 0, "", {}},
      {"0", 0, "2008-01-01", "0", 1, 0, 0, "", {}},
      {"X", 0, "2008-01-01", "0", 1, 0, 0, "", {}},  // a day number past the library's days
      {"9999-10-15", 0, "END", "0", 1, 3, 0, "", {}},
      {"9999-12-20", 3, "END", "0", 1, 2, 0, "", {}},
      {"9999-12-20", 2, "0", "END", 1, 1, 0, "9999-12-20", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.firstDue) + " interval " + std::to_string(c.interval) + " from " +
                 c.from + " to " + c.to + " capacity " + std::to_string(c.capacity));
    const std::vector<uint8_t> agreement = Agreement(c.firstDue, c.interval);
    std::vector<long> dates(c.capacity + 1, -7);  // one guard slot past the capacity
    short capacity = c.capacity;
    EXPECT_EQ(AgreementDueDates(agreement.data(), DayOrEnd(c.from), DayOrEnd(c.to), dates.data(),
                                &capacity),
              c.passed);
    EXPECT_EQ(capacity, c.stored);
    std::vector<std::string> got;
    for (short i = 0; i < capacity && i < c.capacity; ++i) got.push_back(DayText(dates[i]));
    EXPECT_EQ(got, c.dates);
    if (*c.firstSlot) {
      EXPECT_EQ(DayText(dates[0]), c.firstSlot);
    }
    EXPECT_EQ(dates[c.capacity], -7) << "written past the capacity";
  }
}
