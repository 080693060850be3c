/*
** test_kdb_server.cpp - what only the server engine has: the data folder's setting naming the
** server database, the refusal of a password in it, and the server database's marks; editing
** holds on a database whose holder table is gone.
*/
#include "kdb_test.h"

#include <algorithm>
#include <set>

namespace {

class KdbServer : public DataDirTest {
 protected:
  void SetUp() override {
    PlatformSetReporter(FailOnBindingReport);
    if (TestServer().empty()) GTEST_SKIP() << "no test server";
    ASSERT_NE(db_.connection(), "");
  }
  /* Runs SQL on the test's own server database. */
  bool Sql(const std::string& sql) {
    return ServerExec(db_.connection().substr(db_.connection().rfind('=') + 1), sql);
  }
  ServerDatabase db_;
};

TEST_F(KdbServer, AConnectionWithAPasswordOrAControlCharacterIsRefusedAndNothingIsWritten) {
  for (const char* bad : {";Pwd=secret", ";PWD=secret", "; password = secret", ";Pwd={se;cret}",
                          ";pqopt={password=secret}", ";pqopt={sslmode=require  password =x}",
                          /* a line break would add lines to PELLORA.INI */
                          "\r\n[GENERAL]\r\ndef_prov=X", ";\tSSLmode=disable"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(KDBA_CreateServerDatabase(DataDir().c_str(), (db_.connection() + bad).c_str()),
              KDB_ERR_ARGUMENT);
    EXPECT_EQ(GetFileAttributesA(DataFile("PELLORA.INI").c_str()), INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_EQ(KDBA_CreateServerDatabase(DataDir().c_str(), db_.connection().c_str()), 0);
}

TEST_F(KdbServer, TheFolderSettingNamesTheDatabaseAndASecondCreateIsRefused) {
  ASSERT_EQ(KDBA_CreateServerDatabase(DataDir().c_str(), db_.connection().c_str()), 0);
  char text[512] = {0};
  GetPrivateProfileStringA("DATABASE", "Connection", "", text, sizeof text,
                           DataFile("PELLORA.INI").c_str());
  EXPECT_EQ(std::string(text), db_.connection());
  EXPECT_EQ(GetFileAttributesA(DataFile("pellora.db").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(KDBA_CreateServerDatabase(DataDir().c_str(), db_.connection().c_str()), KDB_ERR_EXISTS);
  EXPECT_EQ(KDBA_CreateDatabase(DataDir().c_str()), 0) << "the file beside is no conflict";
  TempDataDir other;
  EXPECT_EQ(KDBA_CreateServerDatabase(other.path().c_str(), db_.connection().c_str()), KDB_ERR_EXISTS)
      << "a server database with tables is never reused";
  ASSERT_EQ(KDB_InitDataBase(DataDir().c_str()), 1);
  KDB_SESSION s = KDB_StartSession(1);
  ASSERT_NE(s, 0);
  KDB_HANDLE h = KDB_OpenFile(s, 18);
  Rec r = Patient(7, "Server");
  EXPECT_NE(KDB_AddRec(h, r.data()), 0);
  KDB_EndSession(s);
  EXPECT_TRUE(Sql("SELECT 1 FROM d18")) << "the record went to the server";
}

/* A server practice's folder has no database file to back up or to restore into: a file
** beside the setting is no practice's, and a restored one would never be read. */
TEST_F(KdbServer, BackupAndRestoreNeverTakeAFileForTheServerPractice) {
  TempDataDir file;
  ASSERT_EQ(KDBA_CreateDatabase(file.path().c_str()), 0);
  const std::string backup = file.path() + "\\practice.bak";
  long problems = -1, records = -1;
  ASSERT_EQ(KDBA_BackupDatabase(file.path().c_str(), backup.c_str(), nullptr, nullptr, nullptr,
                                &problems, &records), 0);
  ASSERT_EQ(KDBA_CreateServerDatabase(DataDir().c_str(), db_.connection().c_str()), 0);
  EXPECT_EQ(KDBA_RestoreBackup(backup.c_str(), DataDir().c_str(), nullptr, nullptr, nullptr,
                               &problems, &records), KDB_ERR_EXISTS);
  EXPECT_EQ(GetFileAttributesA(DataFile("pellora.db").c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(KDBA_CreateDatabase(DataDir().c_str()), 0) << "a file beside the setting";
  const std::string copy = file.path() + "\\server.bak";
  EXPECT_EQ(KDBA_BackupDatabase(DataDir().c_str(), copy.c_str(), nullptr, nullptr, nullptr,
                                &problems, &records), 2);
  EXPECT_EQ(GetFileAttributesA(copy.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(KdbServer, ForeignNewerAndUnreachableDatabasesGiveTheirErrors) {
  std::string ini = DataFile("PELLORA.INI");
  ASSERT_TRUE(WritePrivateProfileStringA("DATABASE", "Connection", db_.connection().c_str(), ini.c_str()));
  EXPECT_EQ(KDB_InitDataBase(DataDir().c_str()), KDB_ERR_DAMAGED) << "a database without our tables";
  ASSERT_TRUE(WritePrivateProfileStringA("DATABASE", "Connection", nullptr, ini.c_str()));
  ASSERT_EQ(KDBA_CreateServerDatabase(DataDir().c_str(), db_.connection().c_str()), 0);
  ASSERT_TRUE(Sql("UPDATE kdb_marks SET format = format + 1"));
  EXPECT_EQ(KDB_InitDataBase(DataDir().c_str()), KDB_ERR_NEWER);
  ASSERT_TRUE(Sql("UPDATE kdb_marks SET format = 1000"));
  EXPECT_EQ(KDB_InitDataBase(DataDir().c_str()), KDB_ERR_DAMAGED) << "no version writes format 1000";
  ASSERT_TRUE(Sql("UPDATE kdb_marks SET application_id = 1, format = 1"));
  EXPECT_EQ(KDB_InitDataBase(DataDir().c_str()), KDB_ERR_DAMAGED);
  std::string gone = db_.connection() + "_gone";
  ASSERT_TRUE(WritePrivateProfileStringA("DATABASE", "Connection", gone.c_str(), ini.c_str()));
  EXPECT_EQ(KDB_InitDataBase(DataDir().c_str()), KDB_ERR_IO);
}

TEST_F(KdbServer, CopyMovesEveryRecordUnderItsNumberAndNewNumbersFollow) {
  ASSERT_EQ(KDBA_CreateDatabase(DataDir().c_str()), 0);
  ASSERT_EQ(KDB_InitDataBase(DataDir().c_str()), 1);
  KDB_SESSION s = KDB_StartSession(1);
  KDB_HANDLE patients = KDB_OpenFile(s, 18), notes = KDB_OpenFile(s, 44);
  std::vector<long> positions;
  for (long id : {5L, 6L, 7L}) {
    Rec p = Patient(id, "Last" + std::to_string(id));
    ASSERT_NE(KDB_AddRec(patients, p.data()), 0);
    positions.push_back(KDB_GetFilePos(patients));
  }
  ASSERT_NE(KDB_DeleteCurRec(patients), 0); /* a gap in the numbers: 7 is gone */
  std::string longText(900, 'x');
  Rec n = Note(6, 5, 20260101, longText);
  ASSERT_NE(KDB_AddRec(notes, n.data()), 0);
  KDB_EndSession(s);

  TempDataDir to;
  long copied = 0;
  ASSERT_EQ(KDBA_CopyToServer(DataDir().c_str(), to.path().c_str(), db_.connection().c_str(),
                              nullptr, nullptr, &copied), 0);
  EXPECT_EQ(copied, 3);
  ASSERT_EQ(KDB_InitDataBase(to.path().c_str()), 1);
  s = KDB_StartSession(1);
  patients = KDB_OpenFile(s, 18);
  notes = KDB_OpenFile(s, 44);
  Rec rec(2048);
  for (size_t i = 0; i < 2; ++i) {
    Rec key = Key32(5 + long(i));
    ASSERT_NE(KDB_FindRec(patients, 19, key.data(), rec.data()), 0);
    EXPECT_EQ(KDB_GetFilePos(patients), positions[i]);
    EXPECT_EQ(GetText(rec, 10), "Last" + std::to_string(5 + i));
  }
  Rec key7 = Key32(7);
  EXPECT_EQ(KDB_FindRec(patients, 19, key7.data(), rec.data()), 0);
  Rec noteKey = NoteKey(6, 5, 20260101);
  ASSERT_NE(KDB_FindRec(notes, 45, noteKey.data(), rec.data()), 0);
  ASSERT_EQ(KDB_GetVarRecLength(notes), long(n.size()));
  Rec whole(n.size());
  ASSERT_NE(KDB_ReadEntireVarRec(notes, whole.data()), 0);
  EXPECT_EQ(whole, n);
  Rec p8 = Patient(8);
  ASSERT_NE(KDB_AddRec(patients, p8.data()), 0);
  EXPECT_GT(KDB_GetFilePos(patients), positions[2]) << "numbers are never given twice";
  KDB_EndSession(s);

  TempDataDir again;
  EXPECT_EQ(KDBA_CopyToServer(DataDir().c_str(), again.path().c_str(), db_.connection().c_str(),
                              nullptr, nullptr, &copied), KDB_ERR_EXISTS);
  EXPECT_EQ(KDBA_CopyToServer(to.path().c_str(), again.path().c_str(), db_.connection().c_str(),
                              nullptr, nullptr, &copied), KDB_ERR_ARGUMENT)
      << "a folder on the server is no file to copy";
}

void CALLBACK CollectLine(void* context, const char* line) {
  static_cast<std::vector<std::string>*>(context)->push_back(line);
}

/* The versions KDBA_ListHistory gives for the practice in `dir`, of every file and record. */
std::vector<Seen> History(const std::string& dir) {
  std::vector<Seen> seen;
  EXPECT_EQ(KDBA_ListHistory(dir.c_str(), 0, -1, CollectVersion, &seen), 0);
  return seen;
}

TEST_F(KdbServer, CopyCarriesTheHistoryUnchangedAndNewVersionsFollowIt) {
  ASSERT_EQ(KDBA_CreateDatabase(DataDir().c_str()), 0);
  ASSERT_EQ(KDB_InitDataBase(DataDir().c_str()), 1);
  KDB_SESSION s = KDB_StartSession(1);
  KDB_HANDLE patients = KDB_OpenFile(s, 18), notes = KDB_OpenFile(s, 44);
  Rec patient = Patient(5, "Berg");
  ASSERT_NE(KDB_AddRec(patients, patient.data()), 0);
  Rec first = Note(1, 5, 300, "Tooth 3: filling"), second = Note(1, 5, 301, "Tooth 4: crown");
  ASSERT_NE(KDB_AddRec(notes, first.data()), 0);
  ASSERT_NE(KDB_AddRec(notes, second.data()), 0);
  const long secondAt = KDB_GetFilePos(notes);
  // The second note is rewritten, deleted and brought back (a version without an image) by a
  // user logged in.
  KDB_SetLoggedInUser("anna", "Anna Berg");
  Rec crown = Note(1, 5, 301, "Tooth 4: crown, ceramic");
  ASSERT_NE(KDB_WriteRec(notes, crown.data()), 0);
  ASSERT_NE(KDB_DeleteCurRec(notes), 0);
  KDB_SetLoggedInUser("", "");
  std::vector<Seen> v = History(DataDir());
  ASSERT_EQ(v.size(), 2u);
  ASSERT_EQ(KDBA_RestoreVersion(s, v[1].version, nullptr, nullptr), 0);
  // The first note is rewritten and put back; the patient changes last, so the highest version
  // belongs to the lowest file and record, which the copy takes first.
  Rec key = NoteKey(1, 5, 300), fixed(36);
  ASSERT_NE(KDB_FindRec(notes, 45, key.data(), fixed.data()), 0);
  Rec amalgam = Note(1, 5, 300, "Tooth 3: filling, amalgam");
  ASSERT_NE(KDB_WriteRec(notes, amalgam.data()), 0);
  v = History(DataDir());
  ASSERT_EQ(v.size(), 4u);
  ASSERT_NE(v[0].recno, secondAt) << "the first note's rewrite lists first";
  ASSERT_EQ(KDBA_RestoreVersion(s, v[0].version, nullptr, nullptr), 0);
  Rec p(558), key5 = Key32(5);
  ASSERT_NE(KDB_FindRec(patients, 19, key5.data(), p.data()), 0);
  PutText(p, 10, "Berg-Lund");
  ASSERT_NE(KDB_WriteRec(patients, p.data()), 0);
  KDB_EndSession(s);

  const std::vector<Seen> kept = History(DataDir());
  ASSERT_EQ(kept.size(), 6u);
  long highest = 0;
  std::set<short> operations;
  for (const Seen& k : kept) {
    highest = std::max(highest, k.version);
    operations.insert(k.operation);
  }
  ASSERT_EQ(kept.front().file, 18);
  ASSERT_EQ(kept.front().version, highest);
  ASSERT_EQ(operations, (std::set<short>{KDBA_REWRITE, KDBA_DELETE, KDBA_RESTORE}));

  TempDataDir to;
  std::vector<std::string> lines;
  long copied = 0;
  ASSERT_EQ(KDBA_CopyToServer(DataDir().c_str(), to.path().c_str(), db_.connection().c_str(),
                              CollectLine, &lines, &copied), 0);
  EXPECT_TRUE(lines.empty()) << lines.front();
  EXPECT_EQ(copied, 3);
  const std::vector<Seen> arrived = History(to.path());
  ASSERT_EQ(arrived.size(), kept.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE("version " + std::to_string(kept[i].version));
    const Seen &a = arrived[i], &k = kept[i];
    EXPECT_EQ(a.version, k.version);
    EXPECT_EQ(a.file, k.file);
    EXPECT_EQ(a.recno, k.recno);
    EXPECT_EQ(a.operation, k.operation);
    EXPECT_EQ(a.time, k.time);
    EXPECT_EQ(a.workstation, k.workstation);
    EXPECT_EQ(a.windowsUser, k.windowsUser);
    EXPECT_EQ(a.login, k.login);
    EXPECT_EQ(a.userName, k.userName);
    EXPECT_EQ(a.program, k.program);
    EXPECT_EQ(a.before, k.before);
    EXPECT_EQ(a.after, k.after);
  }
  EXPECT_EQ(std::count_if(arrived.begin(), arrived.end(),
                          [](const Seen& a) { return a.login == "anna"; }), 2)
      << "each version keeps who made it, not who copied it";

  // A change on the server is numbered above every copied version.
  ASSERT_EQ(KDB_InitDataBase(to.path().c_str()), 1);
  s = KDB_StartSession(1);
  notes = KDB_OpenFile(s, 44);
  Rec later = Note(1, 5, 301, "Tooth 4: crown, removed");
  Rec secondKey = NoteKey(1, 5, 301);
  ASSERT_NE(KDB_FindRec(notes, 45, secondKey.data(), fixed.data()), 0);
  ASSERT_EQ(KDB_GetFilePos(notes), secondAt);
  ASSERT_NE(KDB_WriteRec(notes, later.data()), 0) << KDB_GetLastErrorNum(s);
  KDB_EndSession(s);
  std::vector<Seen> after = History(to.path());
  ASSERT_EQ(after.size(), kept.size() + 1);
  long newest = 0;
  for (const Seen& a : after) newest = std::max(newest, a.version);
  EXPECT_GT(newest, highest);
}

}  // namespace

namespace {

/* A database without the holders' table of editing holds (a role that may not make it): holds
** are taken and refused all the same, only their holders cannot be told. */
TEST_F(KdbServer, HoldsWithoutTheirHolderTableStillConflictAndEnd) {
  ASSERT_EQ(KDBA_CreateServerDatabase(DataDir().c_str(), db_.connection().c_str()), 0);
  ASSERT_EQ(KDB_InitDataBase(DataDir().c_str()), 1);
  ASSERT_TRUE(Sql("DROP TABLE kdb_edit_holds"));
  const unsigned char key[10] = {1, 0, 5};
  KDB_SESSION a = KDB_StartSession(1), b = KDB_StartSession(1);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(KDB_TakeEditHold(a, 44, key, 10), 1);
  EXPECT_EQ(KDB_TakeEditHold(b, 44, key, 10), 0);
  EXPECT_EQ(KDB_GetLastErrorNum(b), 42);
  KDB_LOCK_HOLDER h;
  EXPECT_EQ(KDB_GetEditHolder(44, key, 10, &h), 0) << "the holder cannot be told";
  EXPECT_NE(KDB_ReleaseEditHold(a, 44, key, 10), 0);
  EXPECT_EQ(KDB_TakeEditHold(b, 44, key, 10), 1) << "released";
  KDB_EndSession(b);
  EXPECT_EQ(KDB_TakeEditHold(a, 44, key, 10), 1) << "ended with its session";
  KDB_EndSession(a);
}

}  // namespace
