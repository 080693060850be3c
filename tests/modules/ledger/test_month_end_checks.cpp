// The month-end and system-date checks on a real practice database: the month last closed
// against today's month (the dates of the rules as a table, then through the real month-end
// file with the warnings answered by the modal driver), the recorded date of the procedure
// history, and the once-a-day system-date checks with the messages they show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger_fixture.h"
#include "ledger_test_dates.h"
#include "month_end_checks.h"
#include "plr.h"
#include "records/ledger_entry_record.h"
#include "records/month_end_record.h"

namespace led = ledger_entry_record;
namespace me = month_end_record;

TEST(CompareWithClosing, TodaysMonthAgainstTheMonthLastClosed) {
  struct Case {
    short year, month;
    uint16_t closingYear, closingMonth;
    short state;
  } cases[] = {
      {2008, 1, 2007, 12, MONTH_END_PREVIOUS_CLOSED},
      {2008, 1, 2007, 11, MONTH_END_NOT_CLOSED},
      {2008, 1, 2008, 1, MONTH_END_LATER_CLOSED},
      {2007, 12, 2007, 11, MONTH_END_PREVIOUS_CLOSED},
      {2007, 12, 2007, 12, MONTH_END_LATER_CLOSED},
      {2008, 1, 2008, 2, MONTH_END_LATER_CLOSED},
      {2008, 6, 2009, 1, MONTH_END_LATER_CLOSED},
      {2008, 1, 2006, 12, MONTH_END_NOT_CLOSED},
      {2008, 3, 2008, 1, MONTH_END_NOT_CLOSED},
      {2008, 1, 65535, 12, MONTH_END_NOT_CLOSED},  // a year read unsigned, far off
      {2008, 1, 2007, 0, MONTH_END_NOT_CLOSED},     // a damaged month
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareWithClosing(c.year, c.month, c.closingYear, c.closingMonth), c.state)
        << c.closingYear << "-" << c.closingMonth << " on " << c.year << "-" << c.month;
}

TEST(SystemDateMessages, TheRecordedDateAndTheMonthEndState) {
  struct Case {
    short state;
    const char *today, *recorded;
    std::vector<short> messages;
  } cases[] = {
      {MONTH_END_PREVIOUS_CLOSED, "2008-04-16", "2008-03-01", {6113}},  // 46 days later
      {MONTH_END_PREVIOUS_CLOSED, "2008-04-15", "2008-03-01", {}},      // 45 days
      {MONTH_END_PREVIOUS_CLOSED, "2008-02-28", "2008-03-01", {6113}},  // before it
      {MONTH_END_PREVIOUS_CLOSED, "2008-03-01", "2008-03-01", {}},
      {MONTH_END_PREVIOUS_CLOSED, "2008-04-15", "0", {6113}},           // no recorded date
      {MONTH_END_LATER_CLOSED, "2008-01-20", "2007-06-01", {6114}},     // 6114, never 6113
      {MONTH_END_LATER_CLOSED, "2008-01-20", "2008-01-19", {6114}},
      {MONTH_END_NOT_CLOSED, "2008-01-15", "2008-01-14", {6115}},
      {MONTH_END_NOT_CLOSED, "2008-01-15", "0", {6113, 6115}},
  };
  for (const Case& c : cases) {
    const DateCheckMessages m = SystemDateMessages(c.state, Day(c.today), Day(c.recorded));
    EXPECT_EQ(std::vector<short>(m.numbers, m.numbers + m.count), c.messages)
        << "state " << c.state << ", today " << c.today << ", recorded " << c.recorded;
  }
}

namespace {

std::vector<uint8_t> Closing(int16_t year, int16_t month, int16_t type = me::kClosing) {
  std::vector<uint8_t> r(me::kSize, 0);
  PutI16(r.data(), me::kType, type);
  PutI16(r.data(), me::kYear, year);
  PutI16(r.data(), me::kMonth, month);
  return r;
}

/* Presses OK in a date-check box after checking its words and caption. */
ModalDriver::Handler DateCheckBox(const std::string& words) {
  return [words](HWND box) {
    EXPECT_EQ(ModalDriver::Title(box), "Pellora Date Check");
    EXPECT_NE(ModalDriver::Joined(box).find(words), std::string::npos) << ModalDriver::Joined(box);
    EXPECT_TRUE(ModalDriver::Press(box, IDOK));
  };
}

struct YearMonth {
  int year, month;
};

YearMonth ThisMonth(int monthsBack = 0) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  int y = now.wYear, m = now.wMonth - monthsBack;
  while (m < 1) m += 12, --y;
  return {y, m};
}

}  // namespace

class MonthEndChecks : public LedgerDbTest {
 protected:
  void AddRecorded(long date, const char* entryDate = "2100-01-01") {
    std::vector<uint8_t> r = EntryImage({0, 0, '_', entryDate, 0, 0, 0}, nextRecorded_++);
    PutI32(r.data(), led::kRecordedDate, date);
    Add(led::kFile, r);
  }
  void ForgetDateChecks() { PlrMarkDateChecks(nullptr, 1, 0); }
  long nextRecorded_ = 9000;
};

TEST_F(MonthEndChecks, StateAndWarningFromTheMonthEndFile) {
  struct Case {
    std::vector<std::vector<uint8_t>> closings;
    const char* today;
    short state, check;
    const char* words;  // the box MonthEndDateCheck shows; "" for none
  } cases[] = {
      {{Closing(2007, 11), Closing(2007, 12)}, "2008-01-15", 0, 1, ""},
      {{Closing(2007, 11)}, "2008-01-15", 1, 0, "Month_End has NOT been run for previous month."},
      {{Closing(2007, 12), Closing(2008, 1)}, "2008-01-20", -1, 0,
       "Month_End for this month has already been run. Verify your System Date!!!"},
      {{Closing(2007, 12), Closing(2009, 4, 2)}, "2008-01-15", 0, 1, ""},  // another type
      {{}, "2008-01-15", 1, 0, "Month_End has NOT been run for previous month."},  // never run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today + std::string(", closings ") + std::to_string(c.closings.size()));
    DeleteAll(me::kFile);
    for (const auto& closing : c.closings) Add(me::kFile, closing);
    ShownDialogs shown;
    EXPECT_EQ(MonthEndState(nullptr, Day(c.today)), c.state);
    if (*c.words) driver.Expect(DateCheckBox(c.words));
    EXPECT_EQ(MonthEndDateCheck(nullptr, Day(c.today)), c.check);
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_TRUE(shown.lines().empty()) << shown.lines()[0];
  }
}

TEST_F(MonthEndChecks, AFailedLookupIsNotClosedAndWarnsOfNothingMore) {
  Add(me::kFile, Closing(2007, 12));
  CloseFiles();
  OtherSession other;
  ASSERT_NE(other.OpenExclusive(me::kFile), 0);
  ShownDialogs shown;
  driver.Expect(PressOk(9048));  // the open's own report
  EXPECT_EQ(MonthEndState(nullptr, Day("2008-01-15")), MONTH_END_NOT_CLOSED);
  driver.Expect(PressOk(9048));
  EXPECT_EQ(MonthEndDateCheck(nullptr, Day("2008-01-15")), 0);
  EXPECT_EQ(shown.lines(),
            (std::vector<std::string>{"message 9048 87 0 0", "message 9048 87 0 0"}));
}

namespace {
void* g_realStartSet = nullptr;
/* A set start the library refuses: a prefix that ends inside the 4-byte date (error 4). */
KDB_SET WINAPI StartSetRefused(KDB_HANDLE h, short index, short fromEnd, const void* key,
                               void* record, short) {
  return reinterpret_cast<KDB_SET(WINAPI*)(KDB_HANDLE, short, short, const void*, void*, short)>(
      g_realStartSet)(h, index, fromEnd, key, record, 3);
}
}  // namespace

TEST_F(MonthEndChecks, RecordedDateIsOnTheLastRecordOfTheYear2100) {
  long date = -1;
  EXPECT_EQ(LastRecordedDate(nullptr, &date), 1);
  EXPECT_EQ(date, 0) << "none yet";

  AddRecorded(Day("2008-02-01"), "2099-12-31");  // other dates of index 63 do not count
  AddRecorded(Day("2008-03-01"), "2100-01-02");
  AddRecorded(Day("2008-01-10"));
  AddRecorded(Day("2008-01-20"));
  ASSERT_EQ(LastRecordedDate(nullptr, &date), 1);
  EXPECT_EQ(DayText(date), "2008-01-20");

  {
    ShownDialogs shown;
    ReplacedEntry refused(PE_KDB_StartSet, reinterpret_cast<void*>(StartSetRefused));
    g_realStartSet = refused.real();
    driver.Expect(PressOk(3030));
    EXPECT_EQ(LastRecordedDate(nullptr, &date), 0);
    EXPECT_EQ(shown.lines(), (std::vector<std::string>{"message 3030 4 0 0"}));
  }
  CloseFiles();
  OtherSession other;
  ASSERT_NE(other.OpenExclusive(led::kFile), 0);
  driver.Expect(PressOk(9048));
  EXPECT_EQ(LastRecordedDate(nullptr, &date), 0) << "the history file could not be opened";
}

TEST_F(MonthEndChecks, SystemDateChecksOncePerDayWithTheirMessages) {
  char text[24];
  const long today = DateToday(0, text);
  struct Case {
    int monthsBack;     // of the last closing; -1 none
    long recordedAgo;   // days before today; -1000 none
    std::vector<std::string> shown;
  } cases[] = {
      {1, 1, {}},
      {1, 45, {}},
      {1, 46, {"message 6113 0 0 0"}},
      {1, -1, {"message 6113 0 0 0"}},  // a recorded date after today
      {1, -1000, {"message 6113 0 0 0"}},
      {2, 1, {"message 6115 0 0 0"}},
      {2, 46, {"message 6113 0 0 0", "message 6115 0 0 0"}},
      {0, 46, {"message 6114 0 0 0"}},
      {-1, 1, {"message 6115 0 0 0"}},  // month-end never run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("closing " + std::to_string(c.monthsBack) + " months back, recorded " +
                 std::to_string(c.recordedAgo) + " days ago");
    DeleteAll(me::kFile);
    DeleteAll(led::kFile);
    if (c.monthsBack >= 0) {
      const YearMonth closed = ThisMonth(c.monthsBack);
      Add(me::kFile, Closing(static_cast<int16_t>(closed.year), static_cast<int16_t>(closed.month)));
    }
    if (c.recordedAgo != -1000) AddRecorded(today - c.recordedAgo);
    ForgetDateChecks();
    ShownDialogs shown;
    for (const std::string& line : c.shown) driver.Expect(PressOk(std::stol(line.substr(8))));
    EXPECT_EQ(SystemDateChecks(nullptr), 1);
    EXPECT_EQ(shown.lines(), c.shown);
    EXPECT_NE(PlrDateChecksDone(nullptr, 1), 0) << "marked as made today";
    EXPECT_EQ(SystemDateChecks(nullptr), 1);
    EXPECT_EQ(shown.lines(), c.shown) << "a second run the same day shows nothing";
  }
}
