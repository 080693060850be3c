// The lookup of the last month-end closing: which record counts as the last closing, that a
// caller's place in the month-end file survives the lookup, and the two failures it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"
#include "lock_state.h"
#include "month_end.h"
#include "records/month_end_record.h"
#include "services_fixture.h"

namespace {

namespace me = month_end_record;

struct Closing {
  int16_t type, year, month;
};

std::vector<uint8_t> MonthEndImage(Closing c) {
  std::vector<uint8_t> r = Blank(me::kSize);
  PutI16(r.data(), me::kType, c.type);
  PutI16(r.data(), me::kYear, c.year);
  PutI16(r.data(), me::kMonth, c.month);
  return r;
}

class MonthEnd : public ServicesTest {
 protected:
  void StoreClosings(const std::vector<Closing>& closings) {
    std::vector<std::vector<uint8_t>> images;
    for (const Closing& c : closings) images.push_back(MonthEndImage(c));
    Store(me::kFile, images);
  }
};

struct LastClosingCase {
  const char* what;
  std::vector<Closing> stored;
  short result;
  int16_t year, month; /* of the record read, for result 1 */
};

const LastClosingCase kLastClosingCases[] = {
    {"no record at all", {}, -1, 0, 0},
    {"closings of three months and a later record of another type",
     {{1, 2024, 12}, {1, 2025, 1}, {1, 2024, 11}, {2, 2030, 5}}, 1, 2025, 1},
    {"a later year beats a later month", {{1, 2023, 12}, {1, 2024, 2}}, 1, 2024, 2},
    {"only a record of a lower type", {{0, 2026, 3}}, -1, 0, 0},
};

class LastClosing : public MonthEnd, public ::testing::WithParamInterface<LastClosingCase> {};

TEST_P(LastClosing, IsTheLastRecordOfTypeOne) {
  const LastClosingCase& c = GetParam();
  SCOPED_TRACE(c.what);
  StoreClosings(c.stored);
  ShownDialogs shown;
  std::vector<uint8_t> record = Blank(me::kSize);
  EXPECT_EQ(GetLastMonthEnd(nullptr, record.data()), c.result);
  if (c.result == 1) {
    EXPECT_EQ(GetI16(record.data(), me::kYear), c.year);
    EXPECT_EQ(GetI16(record.data(), me::kMonth), c.month);
  }
  EXPECT_TRUE(shown.lines().empty()) << "shown: " << shown.lines()[0];
  EXPECT_FALSE(IsOpen(me::kFile)) << "the file it opened is closed again";
}

INSTANTIATE_TEST_SUITE_P(Stored, LastClosing, ::testing::ValuesIn(kLastClosingCases));

TEST_F(MonthEnd, ACallerWithTheFileOpenKeepsItsPlace) {
  StoreClosings({{1, 2024, 10}, {1, 2024, 11}, {1, 2024, 12}, {1, 2025, 1}});
  const FileDescriptor* d = DescriptorForFile(me::kFile);
  ASSERT_EQ(OpenDescriptor(d), 1);
  const int16_t key[3] = {1, 2024, 11};
  std::vector<uint8_t> mine = Blank(me::kSize);
  ASSERT_EQ(DbFind(me::kIndex, key, mine.data()), 0);

  std::vector<uint8_t> record = Blank(me::kSize);
  EXPECT_EQ(GetLastMonthEnd(nullptr, record.data()), 1);
  EXPECT_EQ(GetI16(record.data(), me::kMonth), 1);
  ASSERT_TRUE(IsOpen(me::kFile)) << "the caller's file stays open";
  ASSERT_EQ(DbNext(me::kIndex, mine.data()), 0);
  EXPECT_EQ(GetI16(mine.data(), me::kYear), 2024);
  EXPECT_EQ(GetI16(mine.data(), me::kMonth), 12) << "the walk goes on after 11/2024";
  CloseDescriptor(d);
}

TEST_F(MonthEnd, ACallerWithTheFileOpenButNoCurrentRecordKeepsItOpen) {
  StoreClosings({{1, 2024, 10}});
  const FileDescriptor* d = DescriptorForFile(me::kFile);
  ASSERT_EQ(OpenDescriptor(d), 1);
  const KDB_HANDLE handle = DbHandleForFile(me::kFile);
  std::vector<uint8_t> record = Blank(me::kSize);
  EXPECT_EQ(GetLastMonthEnd(nullptr, record.data()), 1);
  EXPECT_EQ(DbHandleForFile(me::kFile), handle) << "the caller's handle is neither replaced nor closed";
  std::vector<uint8_t> again = Blank(me::kSize);
  EXPECT_EQ(DbNext(me::kIndex, again.data()), 101) << "the found closing was the last one";
  CloseDescriptor(d);
}

TEST_F(MonthEnd, AClosingLockedByAnotherUserIsReportedAs3224) {
  StoreClosings({{1, 2024, 10}, {1, 2024, 11}});
  OtherSession other;
  const KDB_HANDLE held = other.Open(me::kFile);
  const int16_t key[3] = {1, 2024, 11};
  std::vector<uint8_t> image = Blank(me::kSize);
  ASSERT_TRUE(KDB_LKISAM(other.id(), KDB_LOCK_PLAIN));
  ASSERT_TRUE(KDB_FindRec(held, me::kIndex, key, image.data()));
  ASSERT_EQ(DbSetLockMode(KDB_LOCK_PLAIN), 0);

  ShownDialogs shown;
  driver.Expect(PressOk(MSG_MONTH_END_UNREADABLE));
  std::vector<uint8_t> record = Blank(me::kSize);
  EXPECT_EQ(GetLastMonthEnd(nullptr, record.data()), 0);
  EXPECT_EQ(shown.lines(), std::vector<std::string>{"message 3224 42 0 0"});
  EXPECT_FALSE(IsOpen(me::kFile));
}

TEST_F(MonthEnd, AFileHeldExclusivelyGivesZeroAfterTheOpenMessage) {
  StoreClosings({{1, 2024, 10}});
  OtherSession other;
  ASSERT_NE(other.OpenExclusive(me::kFile), 0);
  ShownDialogs shown;
  driver.Expect(PressOk(DB_MSG_OPEN_EXCLUSIVE));
  std::vector<uint8_t> record = Blank(me::kSize);
  EXPECT_EQ(GetLastMonthEnd(nullptr, record.data()), 0);
  EXPECT_EQ(shown.lines(), std::vector<std::string>{"message 9048 87 0 0"});
}

}  // namespace
