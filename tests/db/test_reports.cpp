// The report messages chosen by data file and kind of failure, and the reports as the user sees
// them: one numbered message with the error and the failing file in its text.
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "reports.h"

namespace {

struct Row {
  short dataFile;
  short open, close, del, write;
};

// The suite's report numbers; open 0 stands for the database-not-found report.
const Row kRows[] = {
    {0, 0, 3205, 3207, 3208},          {1, 3062, 3086, 3132, 3155},
    {6, 3063, 3087, 3133, 3156},       {9, 3064, 3088, 3134, 3157},
    {16, 3065, 3089, 3135, 3158},      {18, 3066, 3090, 3136, 3159},
    {268, 3067, 3091, 3137, 3160},     {36, 3068, 3092, 3138, 3161},
    {38, 3069, 3093, 3139, 3162},      {207, 3070, 3094, 3140, 3163},
    {49, 3071, 3095, 3141, 3164},      {44, 3072, 3096, 3142, 3165},
    {47, 3073, 3097, 3143, 3166},      {52, 3075, 3099, 3145, 3168},
    {55, 3076, 3100, 3146, 3169},      {92, 3077, 3101, 3147, 3170},
    {83, 3079, 3103, 3149, 3172},      {69, 3080, 3104, 3150, 3173},
    {75, 3081, 3105, 3151, 3174},      {77, 3082, 3106, 3152, 3175},
    {282, 3083, 3107, 3153, 3176},
    // the rest of the file table, and numbers outside it, share the last row
    {87, 3084, 3108, 3154, 3177},      {71, 3084, 3108, 3154, 3177},
    {97, 3084, 3108, 3154, 3177},      {100, 3084, 3108, 3154, 3177},
    {106, 3084, 3108, 3154, 3177},     {90, 3084, 3108, 3154, 3177},
    {94, 3084, 3108, 3154, 3177},      {108, 3084, 3108, 3154, 3177},
    {110, 3084, 3108, 3154, 3177},     {113, 3084, 3108, 3154, 3177},
    {116, 3084, 3108, 3154, 3177},     {120, 3084, 3108, 3154, 3177},
    {45, 3084, 3108, 3154, 3177},      {-1, 3084, 3108, 3154, 3177},
};

TEST(ReportTable, MessageByDataFileAndKind) {
  for (const Row& r : kRows) {
    for (short error : {5, 48}) {
      EXPECT_EQ(DbReportMessage(DB_REPORT_OPEN, r.dataFile, error), r.open) << r.dataFile;
      EXPECT_EQ(DbReportMessage(DB_REPORT_CLOSE, r.dataFile, error), r.close) << r.dataFile;
      EXPECT_EQ(DbReportMessage(DB_REPORT_DELETE, r.dataFile, error), r.del) << r.dataFile;
      EXPECT_EQ(DbReportMessage(DB_REPORT_WRITE, r.dataFile, error), r.write) << r.dataFile;
    }
  }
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
