// The descriptor-level operations: what OpenDescriptor tells the user and its caller for each
// kind of failed open, the searches with their private key copy, and the writes with reports.
#include <gtest/gtest.h>

#include <cstring>

#include "db_fixture.h"
#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"
#include "lock_state.h"
#include "session.h"

namespace {

class DescriptorOps : public DbTest {};

TEST_F(DescriptorOps, OpenRefusedWhileAnotherSessionHoldsTheFileExclusively) {
  struct Case {
    const char* name;
    FileDescriptor descriptor;
    bool otherExclusive;
  };
  const Case cases[] = {
      // the note file opens shared; the other session holds it alone
      {"shared open", *DescriptorForFile(NOTE_FILE), true},
      // an exclusive open of the plain file while the other session has it open
      {"exclusive open", {14, PLAIN_FILE, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OtherSession other;
    ASSERT_NE(c.otherExclusive ? other.OpenExclusive(c.descriptor.dataFile)
                               : other.Open(c.descriptor.dataFile),
              0);
    ShownDialogs shown;
    driver.Expect(PressOk(DB_MSG_OPEN_EXCLUSIVE));
    // the file cannot be used: the caller is told so
    EXPECT_EQ(OpenDescriptor(&c.descriptor), 0);
    EXPECT_EQ(DbLastError(), KDB_ERR_EXCLUSIVE);
    EXPECT_EQ(DbSlotHandle(c.descriptor.slot), 0);
    EXPECT_EQ(shown.lines(),
              std::vector<std::string>{"message 9048 " + std::to_string(c.descriptor.dataFile) +
                                       " 0 0"});
  }
}

TEST_F(DescriptorOps, OpenOfAFileTheDatabaseDoesNotHave) {
  const FileDescriptor unknown{2, 28, 1};  // slot of file 1, a data file number nobody defines
  ShownDialogs shown;
  driver.Expect(PressOk(3084));
  EXPECT_EQ(OpenDescriptor(&unknown), 0);
  const short error = DbLastError();
  EXPECT_NE(error, 0);
  EXPECT_EQ(shown.lines(), std::vector<std::string>{"message 3084 " + std::to_string(error) +
                                                    " " + std::to_string(DbLastFile()) + " 0"});
}

/* The library's open warnings cannot be had on demand: the open succeeds for real and the
** numbers the session then reports carry the warning. */
short g_warning;
bool g_warn;
void* g_realOpen;
void* g_realResult;
void* g_realError;
KDB_HANDLE WINAPI OpenWithWarning(KDB_SESSION s, short f) {
  g_warn = true;
  return reinterpret_cast<decltype(&KDB_OpenFile)>(g_realOpen)(s, f);
}
short WINAPI WarningResult(KDB_SESSION s) {
  return g_warn ? g_warning : reinterpret_cast<decltype(&KDB_GetLastResultNum)>(g_realResult)(s);
}
short WINAPI WarningError(KDB_SESSION s) {
  if (!g_warn) return reinterpret_cast<decltype(&KDB_GetLastErrorNum)>(g_realError)(s);
  g_warn = false;
  return g_warning;
}

TEST_F(DescriptorOps, OpenWarningsAreShownAndTheFileIsUsed) {
  AddPlainRecords({3});
  ASSERT_EQ(DbCloseFile(DescriptorForFile(PLAIN_FILE)), 0);
  for (short warning : {KDB_ERR_CHECK_INDEX, KDB_ERR_READ_ONLY}) {
    SCOPED_TRACE(warning);
    ShownDialogs shown;
    driver.Expect(PressOk(3064));
    driver.Expect(PressOk(DB_MSG_OPEN_WARNING));
    {
      ReplacedEntry open(PE_KDB_OpenFile, reinterpret_cast<void*>(OpenWithWarning));
      ReplacedEntry result(PE_KDB_GetLastResultNum, reinterpret_cast<void*>(WarningResult));
      ReplacedEntry error(PE_KDB_GetLastErrorNum, reinterpret_cast<void*>(WarningError));
      g_realOpen = open.real();
      g_realResult = result.real();
      g_realError = error.real();
      g_warning = warning;
      EXPECT_EQ(OpenDescriptor(DescriptorForFile(PLAIN_FILE)), 1);
    }
    EXPECT_EQ(shown.lines(), (std::vector<std::string>{
                                 "message 3064 " + std::to_string(warning) + " " +
                                     std::to_string(DbLastFile()) + " 0",
                                 "message 9049 9 0 0"}));
    std::vector<unsigned char> key = PlainKey(3), rec(PLAIN_SIZE);
    EXPECT_EQ(DbFind(PLAIN_INDEX, key.data(), rec.data()), 0) << "the file is open";
    EXPECT_EQ(CloseDescriptor(DescriptorForFile(PLAIN_FILE)), 1);
  }
}

/* A library that writes into the key it was given, as a careless one might. */
void* g_realFind;
int g_finds;
short WINAPI ScribblingFind(KDB_HANDLE h, short i, const void* k, void* r) {
  ++g_finds;
  short ok = reinterpret_cast<decltype(&KDB_FindRec)>(g_realFind)(h, i, k, r);
  memset(const_cast<void*>(k), 0x5A, 4);
  return ok;
}

TEST_F(DescriptorOps, SearchesNeverTouchTheCallersKey) {
  AddPlainRecords({1, 7});
  ReplacedEntry find(PE_KDB_FindRec, reinterpret_cast<void*>(ScribblingFind));
  g_realFind = find.real();
  ShownDialogs shown;
  const FileDescriptor* d = DescriptorForFile(PLAIN_FILE);
  for (long id : {7L, 4L}) {
    std::vector<unsigned char> key = PlainKey(id), rec(PLAIN_SIZE);
    const std::vector<unsigned char> before = key;
    EXPECT_EQ(FindWithRetry(nullptr, d, PLAIN_INDEX, key.data(), 4, rec.data()), id == 7 ? 0 : 101);
    EXPECT_EQ(key, before) << id;
  }
  EXPECT_TRUE(shown.lines().empty()) << "not found is never shown";
}

TEST_F(DescriptorOps, EveryAnswerSearchesAFreshCopyOfTheKey) {
  AddPlainRecords({1});
  SetRetry("1", "0");  // one call per series: each answer makes the next
  OtherSession other;
  const KDB_HANDLE h = other.Open(PLAIN_FILE);
  ASSERT_TRUE(other.LockPlain(h, 1));
  ASSERT_EQ(DbSetLockMode(KDB_LOCK_PLAIN), 0);
  ReplacedEntry find(PE_KDB_FindRec, reinterpret_cast<void*>(ScribblingFind));
  g_realFind = find.real();
  g_finds = 0;
  ShownDialogs shown;
  driver.Expect([&](HWND dlg) {
    KDB_UnlockCurRecord(h);
    AnswerLocked(true)(dlg);
  });
  std::vector<unsigned char> key = PlainKey(1), rec(PLAIN_SIZE);
  EXPECT_EQ(FindWithRetry(nullptr, DescriptorForFile(PLAIN_FILE), PLAIN_INDEX, key.data(), 4,
                          rec.data()),
            0);
  EXPECT_EQ(g_finds, 2) << "one call, then one after the answer";
  EXPECT_EQ(PlainId(rec.data()), 1);
}

TEST_F(DescriptorOps, SearchErrorsGoToTheDatabaseErrorDialog) {
  AddPlainRecords({1});
  ShownDialogs shown;
  driver.Expect(PressOk());
  std::vector<unsigned char> key = PlainKey(1), rec(PLAIN_SIZE);
  // 11 maps to the plain file, which has no index 11: the library refuses the search
  const short r = FindWithRetry(nullptr, DescriptorForFile(PLAIN_FILE), 11, key.data(), 4, rec.data());
  EXPECT_NE(r, 0);
  EXPECT_NE(r, 101);
  EXPECT_EQ(r, DbLastError());
  EXPECT_EQ(shown.lines(), std::vector<std::string>{"dberror 9 " + std::to_string(r) + " " +
                                                    std::to_string(DbLastFile())});
}

TEST_F(DescriptorOps, FindInFileOpensAndClosesItself) {
  AddPlainRecords({1, 2});
  const FileDescriptor* d = DescriptorForFile(PLAIN_FILE);
  ASSERT_EQ(DbCloseFile(d), 0);
  ShownDialogs shown;
  struct Case {
    long id;
    short result;
    bool failingFileSet;
  };
  for (const Case& c : {Case{2, 0, false}, Case{5, 101, true}}) {
    std::vector<unsigned char> key = PlainKey(c.id), rec(PLAIN_SIZE);
    short failing = -1;
    EXPECT_EQ(FindInFile(nullptr, d, PLAIN_INDEX, key.data(), 4, rec.data(), &failing), c.result);
    EXPECT_EQ(failing != 0, c.failingFileSet) << failing;
    EXPECT_EQ(DbSlotHandle(d->slot), 0) << "closed again";
    if (c.result == 0) {
      EXPECT_EQ(PlainId(rec.data()), 2);
    }
  }
  EXPECT_TRUE(shown.lines().empty());

  // a file that cannot be opened: the open error and its failing file
  OtherSession other;
  ASSERT_NE(other.OpenExclusive(PLAIN_FILE), 0);
  driver.Expect(PressOk(DB_MSG_OPEN_EXCLUSIVE));
  std::vector<unsigned char> key = PlainKey(1), rec(PLAIN_SIZE);
  short failing = 0;
  EXPECT_EQ(FindInFile(nullptr, d, PLAIN_INDEX, key.data(), 4, rec.data(), &failing),
            KDB_ERR_EXCLUSIVE);
  EXPECT_EQ(failing, DbLastFile());
}

TEST_F(DescriptorOps, FailedWritesAreReportedAndReturnTheError) {
  const FileDescriptor* d = DescriptorForFile(NOTE_FILE);
  ASSERT_EQ(OpenDescriptor(d), 1);
  std::vector<unsigned char> note = NoteRecord(6, 100, 5000, "first");
  ShownDialogs shown;
  ASSERT_EQ(AddAndReport(d, NOTE_FILE, note.data()), 0);
  ASSERT_EQ(DeleteAndReport(d, NOTE_FILE), 0);
  EXPECT_TRUE(shown.lines().empty());
  // no current record after the delete: the rewrite and the delete fail for real
  driver.Expect(PressOk(3165));
  driver.Expect(PressOk(3142));
  const short writeError = WriteAndReport(d, NOTE_FILE, note.data());
  const short writeFile = DbLastFile();
  const short deleteError = DeleteAndReport(d, NOTE_FILE);
  EXPECT_NE(writeError, 0);
  EXPECT_NE(deleteError, 0);
  EXPECT_EQ(shown.lines(),
            (std::vector<std::string>{
                "message 3165 " + std::to_string(writeError) + " " + std::to_string(writeFile) + " 0",
                "message 3142 " + std::to_string(deleteError) + " " + std::to_string(DbLastFile()) +
                    " 0"}));
}

}  // namespace
