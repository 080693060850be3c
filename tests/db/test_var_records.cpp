// Records with a text part: the length of the current record, the whole-record read, and the
// place-keeping sequence that lets a walk go on after other searches of the same file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_fixture.h"
#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"
#include "var_records.h"

namespace {

class VarRecords : public DbTest {};

TEST_F(VarRecords, LengthAndWholeReadFollowTheText) {
  const FileDescriptor* d = DescriptorForFile(NOTE_FILE);
  ASSERT_EQ(OpenDescriptor(d), 1);
  const size_t fits = NOTE_FIXED - NOTE_TEXT - 1;  // the text and its zero byte in the fixed part
  const std::string texts[] = {"", "short", std::string(fits, 'f'), std::string(fits + 1, 'g'),
                               std::string(3000, 'x') + "end"};
  long date = 1000;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    std::vector<unsigned char> note = NoteRecord(6, 42, ++date, text);
    ASSERT_EQ(DbAdd(NOTE_FILE, note.data()), 0);
    std::vector<unsigned char> key = NoteKey(6, 42, date), fixed(NOTE_FIXED);
    ASSERT_EQ(DbFind(NOTE_INDEX, key.data(), fixed.data()), 0);
    const unsigned long length = DbRecordLength(NOTE_FILE);
    if (NOTE_TEXT + text.size() < NOTE_FIXED) {
      EXPECT_LE(length, (unsigned long)NOTE_FIXED) << "the fixed part holds it all";
      EXPECT_EQ(std::string((const char*)&fixed[NOTE_TEXT]), text);
      continue;
    }
    EXPECT_EQ(length, NOTE_TEXT + text.size());
    std::vector<unsigned char> whole(length + 1, 0);
    EXPECT_EQ(DbReadWholeRecord(NOTE_FILE, whole.data()), 0);
    EXPECT_EQ(std::string((const char*)&whole[NOTE_TEXT]), text);
    EXPECT_EQ(whole[0], 6);
  }
}

TEST_F(VarRecords, RewriteChangesTheStoredLength) {
  const FileDescriptor* d = DescriptorForFile(NOTE_FILE);
  ASSERT_EQ(OpenDescriptor(d), 1);
  std::vector<unsigned char> note = NoteRecord(6, 7, 900, std::string(500, 'a'));
  ASSERT_EQ(DbAdd(NOTE_FILE, note.data()), 0);
  std::vector<unsigned char> key = NoteKey(6, 7, 900), fixed(NOTE_FIXED);
  ASSERT_EQ(DbFind(NOTE_INDEX, key.data(), fixed.data()), 0);
  note = NoteRecord(6, 7, 900, std::string(60, 'b'));
  ASSERT_EQ(DbWrite(NOTE_FILE, note.data()), 0);
  ASSERT_EQ(DbFind(NOTE_INDEX, key.data(), fixed.data()), 0);
  EXPECT_EQ(DbRecordLength(NOTE_FILE), (unsigned long)(NOTE_TEXT + 60));
}

class PlaceKeeping : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    AddPlainRecords({10, 20, 30, 40, 50, 60});
  }
  long Id() const { return PlainId(rec_.data()); }
  std::vector<unsigned char> rec_ = std::vector<unsigned char>(PLAIN_SIZE);
};

TEST_F(PlaceKeeping, WalkGoesOnFromTheRememberedRecord) {
  const FileDescriptor* d = DescriptorForFile(PLAIN_FILE);
  std::vector<unsigned char> key = PlainKey(15);
  ASSERT_EQ(DbFindGreaterOrEqual(PLAIN_INDEX, key.data(), rec_.data()), 0);
  ASSERT_EQ(Id(), 20);
  const DbPlace place = DbKeepPlace(d);
  EXPECT_NE(place.position, 0);
  EXPECT_FALSE(place.opened);
  // other work on the same file moves its current record elsewhere
  key = PlainKey(50);
  ASSERT_EQ(DbFind(PLAIN_INDEX, key.data(), rec_.data()), 0);
  ASSERT_EQ(DbNext(PLAIN_INDEX, rec_.data()), 0);
  ASSERT_EQ(Id(), 60);
  std::vector<unsigned char> scratch(PLAIN_SIZE);
  EXPECT_EQ(DbRestorePlace(place, PLAIN_INDEX, scratch.data()), 0);
  EXPECT_EQ(PlainId(scratch.data()), 20);
  ASSERT_EQ(DbNext(PLAIN_INDEX, rec_.data()), 0);
  EXPECT_EQ(Id(), 30);
  ASSERT_EQ(DbPrevious(PLAIN_INDEX, rec_.data()), 0);
  ASSERT_EQ(DbPrevious(PLAIN_INDEX, rec_.data()), 0);
  EXPECT_EQ(Id(), 10);
}

TEST_F(PlaceKeeping, FileNotOpenIsOpenedForTheWorkAndClosedAfter) {
  const FileDescriptor* d = DescriptorForFile(PLAIN_FILE);
  ASSERT_EQ(DbCloseFile(d), 0);
  DbSetErrorState(0, 0, 0);
  const DbPlace place = DbKeepPlace(d);
  EXPECT_EQ(place.position, 0);
  EXPECT_TRUE(place.opened);
  std::vector<unsigned char> key = PlainKey(40);
  EXPECT_EQ(DbFind(PLAIN_INDEX, key.data(), rec_.data()), 0) << "open for the work";
  EXPECT_EQ(DbRestorePlace(place, PLAIN_INDEX, rec_.data()), 0);
  EXPECT_EQ(DbSlotHandle(d->slot), 0);
}

TEST_F(PlaceKeeping, OpenFileWithoutCurrentRecordStaysTheCallersFile) {
  const FileDescriptor* d = DescriptorForFile(PLAIN_FILE);
  ASSERT_EQ(DbCloseFile(d), 0);
  ASSERT_EQ(OpenDescriptor(d), 1);
  const KDB_HANDLE handle = DbSlotHandle(d->slot);
  const DbPlace place = DbKeepPlace(d);
  EXPECT_EQ(place.position, 0);
  EXPECT_FALSE(place.opened);
  EXPECT_EQ(DbSlotHandle(d->slot), handle);
  EXPECT_EQ(DbRestorePlace(place, PLAIN_INDEX, rec_.data()), 0);
  EXPECT_EQ(DbSlotHandle(d->slot), handle) << "still open for the caller";
}

using Walks = PlaceKeeping;

TEST_F(Walks, NextInSetFollowsTheLastStartOnTheFile) {
  // two sets on one file: the second start replaces the first for DbNextInSet
  std::vector<unsigned char> key = PlainKey(10);
  ASSERT_EQ(DbStartSet(PLAIN_INDEX, key.data(), rec_.data(), 4), 0);
  ASSERT_EQ(DbNextInSet(PLAIN_INDEX, rec_.data()), 101) << "a set of one";
  ASSERT_EQ(DbStartSet(PLAIN_INDEX, key.data(), rec_.data(), 0), 0);
  ASSERT_EQ(DbNextInSet(PLAIN_INDEX, rec_.data()), 0);
  EXPECT_EQ(Id(), 20);
  const long position = DbRecordPosition(PLAIN_FILE);
  EXPECT_NE(position, 0);
  std::vector<unsigned char> other(PLAIN_SIZE);
  ASSERT_EQ(DbReadAtPosition(PLAIN_FILE, position, other.data()), 0);
  EXPECT_EQ(PlainId(other.data()), 20);
}

}  // namespace
