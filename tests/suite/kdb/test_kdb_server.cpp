/*
** test_kdb_server.cpp - what only the server engine has: the data folder's setting naming the
** server database, the refusal of a password in it, and the server database's marks.
*/
#include "kdb_test.h"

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
  for (const char* bad : {";Pwd=secret", ";PWD=secret", "; password = secret",
                          /* a line break would add lines to PELLORA.INI */
                          "\r\n[GENERAL]\r\ndef_prov=X", ";\tSSLmode=disable"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(KDBA_CreateServerDatabase(DataDir().c_str(), (db_.connection() + bad).c_str()),
              KDB_ERR_ARGUMENT);
    EXPECT_EQ(GetFileAttributesA(DataFile("PELLORA.INI").c_str()), INVALID_FILE_ATTRIBUTES);
  }
  /* A keyword that merely begins like one is no password. */
  EXPECT_EQ(KDBA_CreateServerDatabase(DataDir().c_str(), (db_.connection() + ";PwdHint=x").c_str()), 0);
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

}  // namespace
