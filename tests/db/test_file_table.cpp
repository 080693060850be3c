// The file table: each descriptor covers one unbroken run of numbers that starts at its data
// file (its indexes follow it), owns a slot no other descriptor has, and opens its file shared;
// the numbers the host never uses find no descriptor; the slot and set tables keep what is put
// in them and ignore slots outside them. That the runs agree with the data dictionary is held in
// test_data_files.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "file_table.h"

namespace {

/* The numbers that find each descriptor, in order. */
std::map<const FileDescriptor*, std::vector<int>> NumbersByDescriptor() {
  std::map<const FileDescriptor*, std::vector<int>> numbers;
  for (int f = -32768; f <= 32767; ++f)
    if (const FileDescriptor* d = DescriptorForFile(static_cast<short>(f))) numbers[d].push_back(f);
  return numbers;
}

TEST(FileTable, EachDescriptorCoversOneRunFromItsDataFile) {
  const auto numbers = NumbersByDescriptor();
  EXPECT_EQ(numbers.size(), static_cast<size_t>(DB_DESCRIPTOR_COUNT));
  std::set<short> slots, dataFiles;
  for (const auto& [d, run] : numbers) {
    SCOPED_TRACE("data file " + std::to_string(d->dataFile));
    EXPECT_EQ(run.front(), d->dataFile) << "the run starts at the data file";
    EXPECT_EQ(run.back() - run.front() + 1, static_cast<int>(run.size())) << "no gaps";
    EXPECT_GE(d->slot, 2);
    EXPECT_LE(d->slot, DB_SLOT_COUNT - 2) << "slots 0, 1 and 34 are never used";
    EXPECT_TRUE(slots.insert(d->slot).second) << "slot " << d->slot << " twice";
    EXPECT_TRUE(dataFiles.insert(d->dataFile).second);
    EXPECT_EQ(d->openMode & 1, 1) << "the host opens every file shared";
  }
}

TEST(FileTable, NumbersOutsideTheTableHaveNoDescriptor) {
  const short none[] = {0,   28,  35,  41,  42,  43,  46,  65,  68,    81,    82,    86,
                        119, 122, 150, 206, 210, 267, 276, 281, 288,   300,   32767, -1,
                        -45, -32768};
  for (short f : none) EXPECT_EQ(DescriptorForFile(f), nullptr) << f;
}

TEST(FileTable, SlotAndSetTablesKeepWhatIsPutAndIgnoreOtherSlots) {
  const FileDescriptor* notes = DescriptorForFile(45);
  ASSERT_NE(notes, nullptr);
  DbSetSlotHandle(notes->slot, 1234);
  DbSetSlotSet(notes->slot, 5678);
  EXPECT_EQ(DbHandleForFile(44), 1234);
  EXPECT_EQ(DbHandleForFile(45), 1234) << "an index finds its data file's handle";
  EXPECT_EQ(DbSlotSet(notes->slot), 5678);
  EXPECT_EQ(DbHandleForFile(46), 0) << "no descriptor, no handle";
  for (short slot : {-1, static_cast<int>(DB_SLOT_COUNT), 32767}) {
    DbSetSlotHandle(slot, 99);
    DbSetSlotSet(slot, 99);
    EXPECT_EQ(DbSlotHandle(slot), 0) << slot;
    EXPECT_EQ(DbSlotSet(slot), 0) << slot;
  }
  DbSetSlotHandle(notes->slot, 0);
  EXPECT_EQ(DbHandleForFile(44), 0);
}

}  // namespace
