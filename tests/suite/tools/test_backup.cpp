/*
** test_backup.cpp - pelloradb backup and restore-backup as processes: a backup taken while
** another process keeps writing holds one consistent moment of the database and restores to a
** practice that passes the check; a folder with a practice is never restored over; damage in
** the database or the backup is reported, never restored; progress on a long copy.
*/
#include "copy_progress.h"
#include "data_dir.h"
#include "database_damage.h"
#include "stress_notes.h"
#include "tool_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace {

class Backup : public PracticeTest {};

/* The record count in a "backed up ... / restored ...: N records" line; -1 when absent. */
long RecordsSaid(const std::string& output) {
  const size_t at = output.find(" records, no damage found");
  if (at == std::string::npos) return -1;
  size_t start = output.rfind(' ', at - 1);
  return std::atol(output.c_str() + start + 1);
}

/* Waits until the writer acknowledged at least `writes` writes: false when it stopped. */
bool WaitForWrites(const std::string& outputFile, const ChildProcess& writer, int writes) {
  for (int i = 0; i < 6000; ++i) {
    const int done = stress::LastAcknowledged(ReadTextFile(outputFile));
    if (done < 0) return false;
    if (done >= writes) return true;
    if (!writer.Running()) return false;
    Sleep(5);
  }
  return false;
}

/* Every file of a folder (not below it) with its bytes. */
std::map<std::string, std::string> FolderContents(const std::string& dir) {
  std::map<std::string, std::string> files;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files[found.cFileName] = ReadTextFile(dir + "\\" + found.cFileName);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return files;
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST_F(Backup, TakenWhileAnotherProcessWritesRestoresOneConsistentMoment) {
  CreateDemo();
  const std::string outputFile = DataFile("writer.txt");
  ChildProcess writer;
  ASSERT_TRUE(writer.Start("stress_child.exe", "write " + Dir() + " 1", outputFile));
  ASSERT_TRUE(WaitForWrites(outputFile, writer, 20)) << ReadTextFile(outputFile);
  const int before = stress::LastAcknowledged(ReadTextFile(outputFile));

  TempDataDir backups;
  const std::string file = backups.File("practice.bak");
  const ToolRun backup = Tool("backup " + Dir() + " " + Quoted(file));
  const int after = stress::LastAcknowledged(ReadTextFile(outputFile));
  const bool stillWriting = writer.Running();
  writer.Kill();
  ASSERT_EQ(0, backup.exitCode) << backup.output;
  EXPECT_TRUE(stillWriting) << ReadTextFile(outputFile);
  EXPECT_GT(after, before) << "the writer was held up by the backup";
  EXPECT_FALSE(Exists(file + ".partial"));

  TempDataDir restored;
  const ToolRun restore =
      RunTool(backups.path(), "restore-backup " + Quoted(file) + " " + Quoted(restored.path()));
  ASSERT_EQ(0, restore.exitCode) << restore.output;
  EXPECT_EQ(RecordsSaid(backup.output), RecordsSaid(restore.output)) << backup.output << restore.output;
  const ToolRun check = RunTool(backups.path(), "check " + Quoted(restored.path()));
  EXPECT_EQ(0, check.exitCode) << check.output;

  // The writer adds write s, then rewrites its progress note to s: a copy of one moment holds
  // writes 1 .. p, perhaps p + 1, never a gap, and at least those acknowledged before it began.
  const KDB_SESSION session = OpenSession(restored.path());
  ASSERT_NE(0, session);
  const KDB_HANDLE notes = KDB_OpenFile(session, stress::kNoteFile);
  ASSERT_NE(0, notes);
  uint8_t fixed[stress::kFixedPart];
  const stress::NoteKey progressKey = stress::MakeKey(stress::kProgressType, 1, 0);
  ASSERT_TRUE(KDB_FindRec(notes, stress::kNoteIndex, progressKey.bytes, fixed));
  const int progress = std::atoi(reinterpret_cast<const char*>(fixed + stress::kTextOffset));
  EXPECT_GE(progress, before);
  for (int seq = 1; seq <= progress; ++seq) {
    const stress::NoteKey key = stress::MakeKey(stress::kWriteType, 1, seq);
    ASSERT_TRUE(KDB_FindRec(notes, stress::kNoteIndex, key.bytes, fixed)) << "write " << seq;
    ASSERT_EQ(stress::WriteText(1, seq), stress::CurrentText(notes, fixed)) << "write " << seq;
  }
  const stress::NoteKey beyond = stress::MakeKey(stress::kWriteType, 1, progress + 2);
  EXPECT_FALSE(KDB_FindRec(notes, stress::kNoteIndex, beyond.bytes, fixed));
  KDB_CloseFile(notes);
  KDB_EndSession(session);

  // The demo practice came along whole: its 40 patients, every one in the name index.
  const ToolRun patients = RunTool(backups.path(), "dump " + Quoted(restored.path()) + " 18 --index 20");
  size_t lines = 0;
  for (size_t at = patients.output.find("\n@"); at != std::string::npos;
       at = patients.output.find("\n@", at + 1))
    ++lines;
  if (patients.output.rfind("@", 0) == 0) ++lines;
  EXPECT_EQ(40u, lines) << patients.output;
}

TEST_F(Backup, RestoreNeverTouchesAFolderWithAPractice) {
  CreateDemo();
  TempDataDir backups;
  const std::string file = backups.File("practice.bak");
  ASSERT_EQ(0, Tool("backup " + Dir() + " " + Quoted(file)).exitCode);
  const struct {
    const char* folder;
    void (*make)(const std::string& dir);
  } cases[] = {
      {"a live practice", [](const std::string& dir) {
         ASSERT_EQ(0, RunTool(dir, "create " + Quoted(dir)).exitCode);
         ASSERT_EQ(0, RunTool(dir, "seed-demo " + Quoted(dir)).exitCode);
       }},
      {"a practice's log left behind", [](const std::string& dir) {
         HANDLE h = CreateFileA((dir + "\\pellora.db-wal").c_str(), GENERIC_WRITE, 0, nullptr,
                                CREATE_NEW, 0, nullptr);
         ASSERT_NE(INVALID_HANDLE_VALUE, h);
         DWORD written = 0;
         WriteFile(h, "\x37\x7f\x06\x82 log frames", 14, &written, nullptr);
         CloseHandle(h);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    TempDataDir target;
    c.make(target.path());
    const auto before = FolderContents(target.path());
    const ToolRun run = RunTool(backups.path(), "restore-backup " + Quoted(file) + " " +
                                                    Quoted(target.path()));
    EXPECT_EQ(4, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("left unchanged")) << run.output;
    EXPECT_EQ(before, FolderContents(target.path()));
  }
}

TEST_F(Backup, DamageIsReportedAndADamagedBackupNeverRestored) {
  const struct {
    const char* damage;
    void (*apply)(const std::string& db);
    int copied;  // 1 a copy is made (the pages read), 0 none, -1 either (the copy may stop)
  } cases[] = {
      {"an index entry removed", RemoveIndexEntry, 1},
      {"pages overwritten", OverwriteSecondHalf, -1},
      {"not a database", ReplaceWithText, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    TempDataDir dir, backups, target;
    ASSERT_EQ(0, RunTool(dir.path(), "create " + Quoted(dir.path())).exitCode);
    ASSERT_EQ(0, RunTool(dir.path(), "seed-demo " + Quoted(dir.path())).exitCode);
    c.apply(dir.File("pellora.db"));
    const std::string file = backups.File("practice.bak");
    const ToolRun backup = RunTool(dir.path(), "backup " + Quoted(dir.path()) + " " + Quoted(file));
    EXPECT_EQ(3, backup.exitCode) << backup.output;
    EXPECT_NE(std::string::npos, backup.output.find("damaged")) << backup.output;
    EXPECT_EQ(std::string::npos, backup.output.find("no damage found")) << backup.output;
    if (c.copied >= 0) EXPECT_EQ(c.copied == 1, Exists(file)) << backup.output;
    EXPECT_FALSE(Exists(file + ".partial"));
    if (!Exists(file)) continue;
    const ToolRun restore = RunTool(backups.path(), "restore-backup " + Quoted(file) + " " +
                                                        Quoted(target.path()));
    EXPECT_EQ(3, restore.exitCode) << restore.output;
    EXPECT_NE(std::string::npos, restore.output.find("nothing was restored")) << restore.output;
    EXPECT_EQ((std::map<std::string, std::string>{}), FolderContents(target.path()));
  }
}

TEST_F(Backup, RefusalsLeaveEverythingAsItWas) {
  CreateDemo();
  TempDataDir other;
  const std::string taken = other.File("taken.bak");
  const std::string text = "last week's backup\r\n";
  {
    HANDLE h = CreateFileA(taken.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(h);
  }
  const struct {
    std::string arguments;
    long exitCode;
    const char* says;
  } cases[] = {
      {"backup " + Dir() + " " + Quoted(taken), 4, "left unchanged"},
      {"backup " + Quoted(other.path()) + " " + Quoted(other.File("new.bak")), 2,
       "no practice database"},
      {"backup " + Dir(), 1, "usage: pelloradb backup DIR FILE"},
      {"restore-backup " + Quoted(other.File("missing.bak")) + " " + Quoted(other.File("t1")), 2,
       "no backup file"},
      {"restore-backup " + Quoted(taken) + " " + Quoted(other.File("t2")), 3,
       "not a practice database backup"},
      {"restore-backup " + Quoted(taken) + " " + Quoted(taken), 1, "not a folder"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(c.exitCode, run.exitCode) << c.arguments << "\n" << run.output;
    EXPECT_NE(std::string::npos, run.output.find(c.says)) << c.arguments << "\n" << run.output;
  }
  EXPECT_EQ(text, ReadTextFile(taken));
  // A folder as FILE: the copy is named there by the time it is taken.
  const ToolRun intoFolder = Tool("backup " + Dir() + " " + Quoted(other.path()));
  EXPECT_EQ(0, intoFolder.exitCode) << intoFolder.output;
  std::vector<std::string> named;
  for (const auto& [name, bytes] : FolderContents(other.path()))
    if (name.rfind("pellora-", 0) == 0 && name.size() == 26 && name.substr(23) == ".db") named.push_back(name);
  EXPECT_EQ(1u, named.size()) << intoFolder.output;
  EXPECT_FALSE(Exists(other.File("new.bak")));
  EXPECT_FALSE(Exists(other.File("t2\\pellora.db")));
}

TEST(CopyProgress, ALongCopyShowsEachTenthOnce) {
  const struct {
    long total;
    std::vector<long> steps;
    std::vector<std::string> lines;
  } cases[] = {
      {1024, {256, 512, 1024}, {}},  // 4 MB: done before anyone waits
      {2560, {256, 512, 768, 2560},
       {"backup: 10% (256 of 2560 pages)", "backup: 20% (512 of 2560 pages)",
        "backup: 30% (768 of 2560 pages)", "backup: 100% (2560 of 2560 pages)"}},
      {10000, {256, 768, 1024, 9999, 10000},
       {"backup: 10% (1024 of 10000 pages)", "backup: 90% (9999 of 10000 pages)",
        "backup: 100% (10000 of 10000 pages)"}},
  };
  for (const auto& c : cases) {
    CopyProgressLines state{"backup"};
    std::vector<std::string> lines;
    for (long done : c.steps) {
      const std::string line = ProgressLine(state, done, c.total);
      if (!line.empty()) lines.push_back(line);
    }
    EXPECT_EQ(c.lines, lines) << c.total;
  }
}

}  // namespace
