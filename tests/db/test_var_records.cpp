// Records with a text part: the length of the current record, the whole-record read, and the
// place-keeping sequence that lets a walk go on after other searches of the same file.
#include <gtest/gtest.h>

#include <cstring>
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
    EXPECT_EQ(length, NOTE_TEXT + text.size() + 1) << "the text and its zero byte";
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
  EXPECT_EQ(DbRecordLength(NOTE_FILE), (unsigned long)(NOTE_TEXT + 60 + 1));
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

/* Data file 18, the patients: 558 bytes, patient id (int32) at 2 with index 19, family id
** (int32) at 6 with index 21. */
std::vector<unsigned char> Patient(long id, long family) {
  std::vector<unsigned char> r(558, 0);
  memcpy(&r[2], &id, 4);
  memcpy(&r[6], &family, 4);
  return r;
}

class Walks : public DbTest {};

TEST_F(Walks, NextInSetWalksTheSetLastStartedOnTheFile) {
  ASSERT_EQ(OpenDescriptor(DescriptorForFile(18)), 1);
  for (auto [id, family] : {std::pair{1L, 100L}, {2L, 200L}, {3L, 100L}}) {
    std::vector<unsigned char> p = Patient(id, family);
    ASSERT_EQ(DbAdd(18, p.data()), 0);
  }
  std::vector<unsigned char> rec(558), key(4, 0);
  ASSERT_EQ(DbStartSet(19, key.data(), rec.data(), 0), 0);  // every patient by id
  EXPECT_EQ(PlainId(rec.data()), 1);
  const long family = 100;
  memcpy(key.data(), &family, 4);
  ASSERT_EQ(DbStartSet(21, key.data(), rec.data(), 4), 0);  // the family, on another index
  EXPECT_EQ(PlainId(rec.data()), 1);
  // the walk named by the first index goes on in the family's set
  ASSERT_EQ(DbNextInSet(19, rec.data()), 0);
  EXPECT_EQ(PlainId(rec.data()), 3);
  EXPECT_EQ(DbNextInSet(19, rec.data()), 101);
  EXPECT_EQ(DbLastError(), 101);
}

}  // namespace
