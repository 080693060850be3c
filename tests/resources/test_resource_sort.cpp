// Sorting the resource list control: a table of columns and directions over a real fill ("<ALL>"
// first in both directions, case-insensitive keys, ties by ID in the same direction, the status
// order), the comparison itself, and a column it does not know.
#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "Lbrsc.h"
#include "practice.h"
#include "records/resource_record.h"
#include "resource_rows.h"

namespace {

namespace rec = resource_record;

class Sort : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    StoreResources(SortPractice());
    request = window.Request();
    request.providers = 1;
    request.staff = 1;
    request.includeInactive = 1;
    request.allRow = 1;
    request.classFilter = 255;
    ASSERT_EQ(PLR_RscFillListCtrl(&request, 1), 8);
  }
  void TearDown() override {
    DeleteListControlData(window.list());
    DbTest::TearDown();
  }
  ListWindow window;
  RscListCtrlInfo request{};
};

struct SortCase {
  long column;
  bool descending;
  std::vector<std::string> ids;
};

// Keys by hand: names "abbott, carl Front desk" (FD02) < "Fenn, Walter J DDS" (DDS9) < "Lee,
// Marcus Assistant" (AS01, AS02) < "Marsh, Helen A DDS" < "Nandakumar, Priya S RDH" < "Quill,
// Ada RDH" (hyg2) < "Young, Zed " (XTR1); status Inactive DDS9 FD02, Primary DDS1, Secondary
// HYG1 hyg2 XTR1 (class 2 sorts as Secondary), Staff AS01 AS02.
const SortCase kSortCases[] = {
    {0, false, {"<ALL>", "AS01", "AS02", "DDS1", "DDS9", "FD02", "HYG1", "hyg2", "XTR1"}},
    {0, true, {"<ALL>", "XTR1", "hyg2", "HYG1", "FD02", "DDS9", "DDS1", "AS02", "AS01"}},
    {1, false, {"<ALL>", "FD02", "DDS9", "AS01", "AS02", "DDS1", "HYG1", "hyg2", "XTR1"}},
    {1, true, {"<ALL>", "XTR1", "hyg2", "HYG1", "DDS1", "AS02", "AS01", "DDS9", "FD02"}},
    {2, false, {"<ALL>", "DDS9", "FD02", "DDS1", "HYG1", "hyg2", "XTR1", "AS01", "AS02"}},
    {2, true, {"<ALL>", "AS02", "AS01", "XTR1", "hyg2", "HYG1", "DDS1", "FD02", "DDS9"}},
};

class SortTable : public Sort, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortTable, OrdersTheRows) {
  const SortCase& c = GetParam();
  request.descending = c.descending;
  EXPECT_TRUE(SortListCtrl(&request, c.column));
  EXPECT_EQ(Ids(window.list()), c.ids);
  // Sorting again the same way changes nothing, "<ALL>" included.
  EXPECT_TRUE(SortListCtrl(&request, c.column));
  EXPECT_EQ(Ids(window.list()), c.ids);
  // The rows keep their cells and blocks through the sort.
  for (int row = 1; row < RowCount(window.list()); ++row) {
    const TestResource* r = FindResource(SortPractice(), Cell(window.list(), row, 0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Block(window.list(), row), ResourceImage(*r)) << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(ColumnsAndDirections, SortTable, ::testing::ValuesIn(kSortCases),
                         [](const auto& info) {
                           return "column_" + std::to_string(info.param.column) +
                                  (info.param.descending ? "_descending" : "_ascending");
                         });

const char kUndefined[] = "Lbrsc RscSortCompareFunc - Undefined case encountered";

TEST_F(Sort, AnUnknownColumnTreatsRowsAsEqualAndSaysSoToTheDebugger) {
  DebugOutputCapture debug;
  ASSERT_TRUE(debug.ok()) << "no other debug monitor may run";
  std::vector<std::string> before = Ids(window.list());
  EXPECT_TRUE(SortListCtrl(&request, 0));
  request.descending = 1;
  SortListCtrl(&request, 3);
  std::vector<std::string> after = Ids(window.list());
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0], "<ALL>");
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before) << "the same rows";
  const std::vector<std::string> texts = debug.Texts();
  ASSERT_FALSE(texts.empty());
  for (const std::string& t : texts) EXPECT_EQ(t, kUndefined);
}

TEST(SortCompare, TheAllRowComesFirstAndAnUnknownColumnWritesOneTextPerComparison) {
  DebugOutputCapture debug;
  ASSERT_TRUE(debug.ok()) << "no other debug monitor may run";
  uint8_t all[rec::kSize];
  RscMakeAllRowBlock(all);
  const std::vector<uint8_t> a = ResourceImage(SortPractice()[0]);
  const std::vector<uint8_t> b = ResourceImage(SortPractice()[1]);
  const struct {
    const uint8_t* first;
    const uint8_t* second;
    long column;
    bool descending;
    int sign;
    size_t texts;  // debugger texts written so far
  } cases[] = {
      {all, a.data(), 0, false, -1, 0}, {all, a.data(), 1, true, -1, 0},
      {a.data(), all, 2, false, 1, 0},  {a.data(), all, 0, true, 1, 0},
      {all, a.data(), 3, false, -1, 0}, {a.data(), all, 7, true, 1, 0},
      {a.data(), b.data(), 3, false, 0, 1}, {b.data(), a.data(), -1, true, 0, 2},
      {a.data(), b.data(), 0, false, -1, 2}, {a.data(), b.data(), 0, true, 1, 2},
      {a.data(), a.data(), 1, false, 0, 2},
  };
  for (const auto& c : cases) {
    const int r = RscCompareRows(c.first, c.second, c.column, c.descending);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << "column " << c.column;
    EXPECT_EQ(debug.Texts().size(), c.texts) << "column " << c.column;
  }
}

}  // namespace
