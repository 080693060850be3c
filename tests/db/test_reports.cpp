// The report messages chosen by data file and kind of failure, and the reports as the user sees
// them: one numbered message with the error and the failing file in its text. That each row's
// messages name their own file is held in test_data_files.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "db_fixture.h"
#include "reports.h"

namespace {

/* The report messages of data file `file` for an error other than 2, in kind order. */
std::vector<short> MessagesOf(short file) {
  std::vector<short> numbers;
  for (DbReportKind kind : {DB_REPORT_OPEN, DB_REPORT_CLOSE, DB_REPORT_DELETE, DB_REPORT_WRITE})
    numbers.push_back(DbReportMessage(kind, file, 5));
  return numbers;
}

// Every file's close, delete and write reports are its open report plus 24, 70 and 93; file 0
// (the database as a whole) opens with the database-not-found report instead.
TEST(ReportTable, KindsFollowTheOpenReport) {
  for (int f = -32768; f <= 32767; ++f) {
    if (f == 0) continue;
    const std::vector<short> m = MessagesOf(static_cast<short>(f));
    ASSERT_EQ(m[1], m[0] + 24) << f;
    ASSERT_EQ(m[2], m[0] + 70) << f;
    ASSERT_EQ(m[3], m[0] + 93) << f;
  }
  EXPECT_EQ(MessagesOf(0), (std::vector<short>{0, 3205, 3207, 3208}));
}

// Files with a row of their own each have their own messages; every other number, indexes
// included, shares one row. The files named in the row of the others are data files of the
// file table that the host reports without a message of their own.
TEST(ReportTable, OwnRowsAreDistinctAndTheRestShareOne) {
  const std::vector<short> other = MessagesOf(-1);
  std::map<short, short> ownerOfOpen;
  for (int f = 1; f <= 32767; ++f) {
    const std::vector<short> m = MessagesOf(static_cast<short>(f));
    if (m == other) continue;
    EXPECT_TRUE(ownerOfOpen.emplace(m[0], static_cast<short>(f)).second)
        << "files " << ownerOfOpen[m[0]] << " and " << f << " share report " << m[0];
  }
  for (short f : {87, 71, 97, 100, 106, 90, 94, 108, 110, 113, 116, 120, 45, 19})
    EXPECT_EQ(MessagesOf(f), other) << f;
}

TEST(ReportTable, OutOfMemoryWritingANoteHasItsOwnMessage) {
  EXPECT_EQ(DbReportMessage(DB_REPORT_WRITE, 44, 2), 3283);
  EXPECT_EQ(DbReportMessage(DB_REPORT_WRITE, 44, 3), 3165);
  // only the write to the note file
  EXPECT_EQ(DbReportMessage(DB_REPORT_WRITE, 18, 2), 3159);
  EXPECT_EQ(DbReportMessage(DB_REPORT_OPEN, 44, 2), 3072);
  EXPECT_EQ(DbReportMessage(DB_REPORT_CLOSE, 44, 2), 3096);
  EXPECT_EQ(DbReportMessage(DB_REPORT_DELETE, 44, 2), 3142);
}

class Reports : public DbTest {};

TEST_F(Reports, EachReportShowsItsNumberedMessage) {
  struct Case {
    short (*report)(short, short, short);
    short dataFile, error, failingFile;
    const char* line;
    long number;  // what the box names; 0 = the database-not-found report
  };
  const Case cases[] = {
      {ReportOpenError, 18, 5, 19, "message 3066 5 19 0", 3066},
      {ReportCloseError, 44, 22, 45, "message 3096 22 45 0", 3096},
      {ReportDeleteError, 113, 24, 114, "message 3154 24 114 0", 3154},
      {ReportWriteError, 44, 2, 44, "message 3283 2 44 0", 3283},
      {ReportOpenError, 0, 2, 0, "dbfind", 0},
  };
  for (const Case& c : cases) {
    ShownDialogs shown;
    driver.Expect(PressOk(c.number));
    EXPECT_EQ(c.report(c.dataFile, c.error, c.failingFile), 1);
    EXPECT_EQ(shown.lines(), std::vector<std::string>{c.line});
  }
}

}  // namespace
