// The practice database as a file: KDB_InitDataBase on missing, foreign, damaged and newer
// files; a writer that holds the database past the time-out; create and check of kdb_admin;
// and the data dictionary document against the library's dictionary.
#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "committed_doc.h"
#include "dictionary_doc.h"
#include "kdb_test.h"

#include <cstdlib>

namespace {

class KdbDatabase : public DataDirTest {
 protected:
  void SetUp() override { PlatformSetReporter(FailOnBindingReport); }
  void TearDown() override {
    if (raw_) sqlite3_close(raw_);
    for (KDB_SESSION s : sessions_) KDB_EndSession(s);
  }
  std::string Db() const { return DataFile("pellora.db"); }
  void Create() { ASSERT_EQ(KDBA_CreateDatabase(DataDir().c_str()), 0); }
  KDB_SESSION Session() {
    EXPECT_EQ(KDB_InitDataBase(DataDir().c_str()), 1);
    KDB_SESSION s = KDB_StartSession(1);
    if (s) sessions_.push_back(s);
    return s;
  }
  /* A plain SQLite connection to the database file, as another program would have. */
  void Raw(const char* sql) {
    if (!raw_) {
      ASSERT_EQ(sqlite3_open(Db().c_str(), &raw_), SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_exec(raw_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw_);
  }
  void CloseRaw() {
    sqlite3_close(raw_);
    raw_ = nullptr;
  }
  void WriteFile(const std::string& bytes) {
    std::ofstream(Db(), std::ios::binary) << bytes;
  }
  void AddPatients(int n) {
    KDB_SESSION s = Session();
    KDB_HANDLE h = KDB_OpenFile(s, 18);
    for (int i = 1; i <= n; ++i) {
      Rec p = Patient(i, "Patient" + std::to_string(i));
      ASSERT_NE(KDB_AddRec(h, p.data()), 0);
    }
    KDB_EndSession(s);
    sessions_.clear();
  }

  sqlite3* raw_ = nullptr;
  std::vector<KDB_SESSION> sessions_;
};

TEST_F(KdbDatabase, InitialiseReportsMissingForeignDamagedAndNewerFiles) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    short expected;
  } cases[] = {
      {"no database", [] {}, 2},
      {"empty file", [&] { WriteFile(""); }, 90},
      {"text file", [&] { WriteFile("Pellora practice data\r\n"); }, 90},
      {"foreign SQLite database", [&] { Raw("CREATE TABLE t (x)"); CloseRaw(); }, 90},
      {"newer format", [&] { Create(); Raw("PRAGMA user_version = 2"); CloseRaw(); }, 91},
      // Format numbers rise by one per format: these no version writes, so they are damage.
      {"format 1 with a bit flipped", [&] { Create(); Raw("PRAGMA user_version = 1048577"); CloseRaw(); }, 90},
      {"format 1000", [&] { Create(); Raw("PRAGMA user_version = 1000"); CloseRaw(); }, 90},
      {"negative format", [&] { Create(); Raw("PRAGMA user_version = -1"); CloseRaw(); }, 90},
      {"dictionary lost", [&] { Create(); Raw("DROP TABLE kdb_segments"); CloseRaw(); }, 90},
      {"header overwritten", [&] { Create(); std::fstream f(Db(), std::ios::in | std::ios::out | std::ios::binary); f.write("garbage garbage garbage", 23); }, 90},
      {"a practice database", [&] { Create(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(Db().c_str());
    DeleteFileA((Db() + "-wal").c_str());
    DeleteFileA((Db() + "-shm").c_str());
    c.prepare();
    EXPECT_EQ(KDB_InitDataBase(DataDir().c_str()), c.expected);
    KDB_SESSION s = KDB_StartSession(1);
    EXPECT_EQ(s != 0, c.expected == 1) << "a session only on a ready database";
    if (s) KDB_EndSession(s);
  }
  EXPECT_EQ(KDB_InitDataBase(nullptr), 4);
}

/* Takes every byte of address space and heap the process has left, until Release(). */
class Exhaustion {
 public:
  void Take() {
    for (SIZE_T size = SIZE_T(1) << 28; size >= 0x10000; size /= 2)
      while (regions_ < kRegions)
        if (void* p = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) region_[regions_++] = p;
        else break;
    /* Then the heap's free blocks, each holding the one before it. */
    for (size_t size = 1 << 20; size >= kSmallest; size /= 2)
      while (void** p = static_cast<void**>(std::malloc(size))) {
        *p = blocks_;
        blocks_ = p;
      }
  }
  void Release() {
    while (blocks_) {
      void* next = *static_cast<void**>(blocks_);
      std::free(blocks_);
      blocks_ = next;
    }
    while (regions_) VirtualFree(region_[--regions_], 0, MEM_RELEASE);
  }
  ~Exhaustion() { Release(); }

 private:
  static constexpr int kRegions = 1 << 16;
  static constexpr size_t kSmallest = 4096;
  void* region_[kRegions] = {};
  int regions_ = 0;
  void* blocks_ = nullptr;
};

/* 2 says there is no database: running out of memory opening one that is there is another
** failure (97), and so the host never tells the user to create a database. */
TEST_F(KdbDatabase, RunningOutOfMemoryWhileOpeningIsNeverAMissingDatabase) {
  Create();
  static Exhaustion memory; /* too large for the stack */
  memory.Take();
  const short opened = KDB_InitDataBase(DataDir().c_str());
  memory.Release();
  EXPECT_EQ(opened, KDB_ERR_INTERNAL);
  EXPECT_EQ(KDB_InitDataBase(DataDir().c_str()), 1) << "and it opens once memory is back";
}

/* Why a session did not start is told by the numbers of session 0. */
TEST_F(KdbDatabase, AFailedSessionStartTellsItsReason) {
  EXPECT_EQ(KDB_InitDataBase(DataDir().c_str()), 2);
  EXPECT_EQ(KDB_StartSession(1), 0);
  EXPECT_EQ(KDB_GetLastErrorNum(0), KDB_ERR_NOT_OPEN) << "no database ready";
  Create();
  ASSERT_EQ(KDB_InitDataBase(DataDir().c_str()), 1);
  EXPECT_EQ(KDB_StartSession(3), 0);
  EXPECT_EQ(KDB_GetLastErrorNum(0), KDB_ERR_ARGUMENT) << "no such mode";
  /* A lock file that cannot be opened: the database opens, no session starts on it. */
  DeleteFileA(DataFile("pellora.lck").c_str());
  ASSERT_TRUE(CreateDirectoryA(DataFile("pellora.lck").c_str(), nullptr));
  EXPECT_EQ(KDB_StartSession(1), 0);
  EXPECT_EQ(KDB_GetLastErrorNum(0), KDB_ERR_IO);
  EXPECT_EQ(KDB_GetLastResultNum(0), KDB_ERR_IO);
  RemoveDirectoryA(DataFile("pellora.lck").c_str());
  KDB_SESSION s = KDB_StartSession(1);
  EXPECT_NE(s, 0);
  KDB_EndSession(s);
}

TEST_F(KdbDatabase, InitialiseIsIdempotentAndRefusesAnotherDirectoryInUse) {
  Create();
  KDB_SESSION s = Session();
  ASSERT_NE(s, 0);
  EXPECT_EQ(KDB_InitDataBase((DataDir() + "\\").c_str()), 1);
  TempDataDir elsewhere;
  ASSERT_EQ(KDBA_CreateDatabase(elsewhere.path().c_str()), 0);
  EXPECT_EQ(KDB_InitDataBase(elsewhere.path().c_str()), 7);
  KDB_EndSession(s);
  sessions_.clear();
  EXPECT_EQ(KDB_InitDataBase(elsewhere.path().c_str()), 1);
}

TEST_F(KdbDatabase, TheDatabaseFileIsRefusedOnANetworkFolderButNotOnALocalOne) {
  for (const char* dir : {"\\\\server\\share\\practice", "//server/share/practice",
                          "\\\\?\\UNC\\server\\share\\practice"}) {
    SCOPED_TRACE(dir);
    EXPECT_EQ(KDBA_CreateDatabase(dir), KDB_ERR_NETWORK_FOLDER);
    EXPECT_EQ(KDB_InitDataBase(dir), KDB_ERR_NETWORK_FOLDER);
  }
  Create();
  EXPECT_EQ(KDB_InitDataBase(("\\\\?\\" + DataDir()).c_str()), 1) << "the long form of a local folder";
}

/* A directory that cannot be opened leaves no database ready, whichever check refused it: no
** session starts on the database made ready before it. */
TEST_F(KdbDatabase, AnInitialiseThatFailsLeavesNoDatabaseReady) {
  TempDataDir refused, empty;
  ASSERT_TRUE(WritePrivateProfileStringA("DATABASE", "Connection", "Driver=X;Pwd=secret",
                                         (refused.path() + "\\PELLORA.INI").c_str()));
  const struct {
    std::string dir;
    short error;
  } cases[] = {{"\\\\server\\share\\practice", KDB_ERR_NETWORK_FOLDER},
               {refused.path(), KDB_ERR_SETTING},
               {empty.path(), 2}};
  Create();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    ASSERT_EQ(KDB_InitDataBase(DataDir().c_str()), 1);
    EXPECT_EQ(KDB_InitDataBase(c.dir.c_str()), c.error);
    KDB_SESSION s = KDB_StartSession(1);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(KDB_GetLastErrorNum(0), KDB_ERR_NOT_OPEN);
    if (s) KDB_EndSession(s);
  }
}

TEST_F(KdbDatabase, DamagedPagesGiveErrorsNeverACrash) {
  Create();
  AddPatients(300);
  // Overwrite the root pages of the patients' records and of their name index.
  std::vector<long> roots;
  int pageSize = 0;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name IN ('d18', 'x20')", -1,
                       &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) roots.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) pageSize = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  ASSERT_EQ(roots.size(), 2u);
  ASSERT_GT(pageSize, 0);
  {
    std::fstream f(Db(), std::ios::in | std::ios::out | std::ios::binary);
    std::string junk(size_t(pageSize), '\xA5');
    for (long root : roots) {
      f.seekp(std::streamoff(root - 1) * pageSize);
      f.write(junk.data(), std::streamsize(junk.size()));
    }
  }
  ASSERT_EQ(KDB_InitDataBase(DataDir().c_str()), 1) << "the dictionary is intact";
  KDB_SESSION s = KDB_StartSession(1);
  ASSERT_NE(s, 0);
  sessions_.push_back(s);
  KDB_HANDLE h = KDB_OpenFile(s, 18);
  Rec rec(558), name(39, 0), p = Patient(1000);
  EXPECT_EQ(KDB_GreaterThanOrEqualRec(h, 20, name.data(), rec.data()), 0);
  EXPECT_EQ(KDB_GetLastErrorNum(s), 90);
  EXPECT_EQ(KDB_FindRec(h, 19, Key32(5).data(), rec.data()), 0);
  EXPECT_EQ(KDB_GetLastErrorNum(s), 90);
  EXPECT_EQ(KDB_AddRec(h, p.data()), 0);
  EXPECT_EQ(KDB_GetLastErrorNum(s), 90);
  long problems = 0;
  short checked = KDBA_CheckDatabase(DataDir().c_str(), nullptr, nullptr, &problems);
  EXPECT_TRUE(checked == 90 || (checked == 0 && problems > 0)) << checked << " " << problems;
}

TEST_F(KdbDatabase, AWriterHoldingTheDatabaseMakesWritesFailBusyNotHang) {
  Create();
  KDB_SESSION s = Session();
  KDB_HANDLE h = KDB_OpenFile(s, 18);
  Rec p = Patient(1);
  ASSERT_NE(KDB_AddRec(h, p.data()), 0);
  Raw("BEGIN IMMEDIATE");
  Rec q = Patient(2), rec(558);
  EXPECT_EQ(KDB_AddRec(h, q.data()), 0);
  EXPECT_EQ(KDB_GetLastErrorNum(s), 3);
  EXPECT_NE(KDB_FindRec(h, 19, Key32(1).data(), rec.data()), 0) << "reads go on meanwhile";
  Raw("COMMIT");
  EXPECT_NE(KDB_AddRec(h, q.data()), 0) << KDB_GetLastErrorNum(s);
}

TEST_F(KdbDatabase, AReadOnlyDatabaseOpensWithWarning15AndRefusesWrites) {
  Create();
  AddPatients(1);
  ASSERT_TRUE(SetFileAttributesA(Db().c_str(), FILE_ATTRIBUTE_READONLY));
  KDB_SESSION s = Session();
  ASSERT_NE(s, 0);
  KDB_HANDLE h = KDB_OpenFile(s, 18);
  EXPECT_NE(h, 0);
  EXPECT_EQ(KDB_GetLastResultNum(s), 15);
  EXPECT_EQ(KDB_GetLastErrorNum(s), 15);
  Rec rec(558), p = Patient(2);
  EXPECT_NE(KDB_FindRec(h, 19, Key32(1).data(), rec.data()), 0) << KDB_GetLastErrorNum(s);
  EXPECT_EQ(KDB_AddRec(h, p.data()), 0);
  EXPECT_EQ(KDB_GetLastErrorNum(s), 15);
  EXPECT_EQ(KDB_WriteRec(h, rec.data()), 0);
  EXPECT_EQ(KDB_GetLastErrorNum(s), 15);
  KDB_EndSession(s);
  sessions_.clear();
  SetFileAttributesA(Db().c_str(), FILE_ATTRIBUTE_NORMAL);
}

void CALLBACK Collect(void* context, const char* line) {
  static_cast<std::vector<std::string>*>(context)->push_back(line);
}

TEST_F(KdbDatabase, CreateRefusesAnExistingDatabaseAndCheckFindsBrokenIndexes) {
  Create();
  AddPatients(5);
  EXPECT_EQ(KDBA_CreateDatabase(DataDir().c_str()), 80);
  std::vector<std::string> lines;
  long problems = -1;
  ASSERT_EQ(KDBA_CheckDatabase(DataDir().c_str(), Collect, &lines, &problems), 0);
  EXPECT_EQ(problems, 0);
  EXPECT_TRUE(lines.empty());

  // Another program removes an index entry, adds a stray one and truncates a record.
  Raw("DELETE FROM x20 WHERE recno = 2");
  Raw("INSERT INTO x27 VALUES (x'00', 99)");
  Raw("UPDATE d18 SET rec = x'0102' WHERE recno = 4");
  CloseRaw();
  ASSERT_EQ(KDBA_CheckDatabase(DataDir().c_str(), Collect, &lines, &problems), 0);
  EXPECT_EQ(problems, long(lines.size()));
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  EXPECT_NE(all.find("record 2: no entry in index 20"), std::string::npos) << all;
  EXPECT_NE(all.find("index 27: 6 entries for 5 records"), std::string::npos) << all;
  EXPECT_NE(all.find("record 4: 2 bytes, expected 558"), std::string::npos) << all;

  TempDataDir empty;
  EXPECT_EQ(KDBA_CheckDatabase(empty.path().c_str(), Collect, &lines, &problems), 2);
  EXPECT_EQ(KDBA_CreateDatabase((empty.path() + "\\missing").c_str()), 8);
}

TEST(KdbDictionaryDoc, CommittedDocumentMatchesTheDictionary) {
  EXPECT_EQ(DictionaryMarkdown(), std::string(kCommittedDictionaryDoc))
      << "regenerate with: kdb_docgen docs\\data-dictionary.md";
}

TEST(KdbDictionaryDoc, DictionaryWalkCoversTheFilesCallersRelyOn) {
  struct Expect {
    short file;
    long size;
    short index;
    short keyLength;
  } expects[] = {
      {55, 154, 56, 9}, {1, 469, 2, 4},    {6, 667, 7, 5},     {18, 558, 19, 4},
      {44, 36, 45, 9},  {49, 178, 51, 16}, {113, 730, 114, 8}, {120, 568, 121, 8},
      {124, 107, 126, 5}, {289, 166, 291, 5}, {87, 32, 88, 6},  {90, 1766, 91, 8},
      {900, 128, 901, 21}, {900, 128, 902, 4}, {903, 8, 904, 6}, {905, 116, 906, 8},
      {910, 160, 911, 8},
  };
  short count = KDBA_FileCount();
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.index);
    KDBA_FILE f{};
    bool found = false;
    for (short i = 0; i < count && !found; ++i) found = KDBA_GetFile(i, &f) && f.number == e.file;
    ASSERT_TRUE(found);
    EXPECT_EQ(f.fixedSize, e.size);
    KDBA_INDEX x{};
    bool hasIndex = false;
    for (short j = 0; j < f.indexCount && !hasIndex; ++j)
      hasIndex = KDBA_GetIndex(f.number, j, &x) && x.number == e.index;
    ASSERT_TRUE(hasIndex);
    EXPECT_EQ(x.keyLength, e.keyLength);
  }
  KDBA_FILE f;
  EXPECT_EQ(KDBA_GetFile(count, &f), 0);
  EXPECT_EQ(KDBA_GetFile(0, nullptr), 0);
}

}  // namespace
