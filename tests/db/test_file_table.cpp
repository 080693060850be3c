// The file table: every file number of a data file and its indexes finds that file's descriptor,
// and the numbers between and around the ranges find none.
#include <gtest/gtest.h>

#include "file_table.h"

namespace {

struct Range {
  short first, last, slot, dataFile, openMode;
};

const Range kRanges[] = {
    {1, 5, 2, 1, 1},         {6, 8, 3, 6, 1},         {18, 27, 4, 18, 1},
    {52, 54, 5, 52, 1},      {36, 37, 6, 36, 1},      {38, 40, 7, 38, 1},
    {268, 275, 8, 268, 1},   {207, 209, 9, 207, 1},   {49, 51, 10, 49, 1},
    {44, 45, 11, 44, 5},     {47, 48, 12, 47, 1},     {108, 109, 13, 108, 1},
    {9, 15, 14, 9, 1},       {55, 64, 15, 55, 1},     {92, 93, 16, 92, 5},
    {16, 17, 17, 16, 1},     {83, 85, 18, 83, 1},     {69, 70, 19, 69, 1},
    {75, 76, 20, 75, 1},     {77, 80, 21, 77, 1},     {282, 287, 22, 282, 1},
    {87, 89, 23, 87, 1},     {71, 74, 24, 71, 1},     {97, 99, 25, 97, 1},
    {100, 105, 26, 100, 1},  {106, 107, 27, 106, 1},  {90, 91, 28, 90, 1},
    {94, 96, 29, 94, 1},     {116, 118, 30, 116, 1},  {110, 112, 31, 110, 1},
    {113, 115, 32, 113, 1},  {120, 121, 33, 120, 1},
};

TEST(FileTable, EveryNumberOfARangeFindsItsDescriptor) {
  for (const Range& r : kRanges) {
    const FileDescriptor* first = DescriptorForFile(r.first);
    ASSERT_NE(first, nullptr) << r.first;
    EXPECT_EQ(first->slot, r.slot) << r.first;
    EXPECT_EQ(first->dataFile, r.dataFile) << r.first;
    EXPECT_EQ(first->openMode, r.openMode) << r.first;
    for (int f = r.first; f <= r.last; ++f)
      EXPECT_EQ(DescriptorForFile((short)f), first) << "file " << f << " is one descriptor";
  }
}

TEST(FileTable, NumbersOutsideTheTableHaveNoDescriptor) {
  const short none[] = {0,   28,  35,  41,  42,  43,  46,  65,  68,    81,    82,    86,
                        119, 122, 150, 206, 210, 267, 276, 281, 288,   300,   32767, -1,
                        -45, -32768};
  for (short f : none) EXPECT_EQ(DescriptorForFile(f), nullptr) << f;
}

}  // namespace
