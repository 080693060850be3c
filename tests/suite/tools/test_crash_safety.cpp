/*
** test_crash_safety.cpp - a writer process killed hard at random moments loses none of the
** writes the library had acknowledged, and leaves a database that passes the tool's check.
** Every committed rewrite has its kept version and no version outlives its rewrite.
** The moments' seed is printed; TORVANE_CRASH_SEED=N runs a failed series' moments again.
*/
#include "data_dir.h"
#include "kdb_admin.h"
#include "kdb_engine.h"
#include "stress_notes.h"
#include "tool_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool WaitForReady(const std::string& outputFile, const ChildProcess& child) {
  for (int i = 0; i < 4000; ++i) {
    if (ReadTextFile(outputFile).find("ready\n") != std::string::npos) return true;
    if (!child.Running()) return false;
    Sleep(5);
  }
  return false;
}

/* The text of each version's before image. */
BOOL CALLBACK KeptText(void* context, const KDBA_VERSION* v) {
  static_cast<std::vector<std::string>*>(context)->push_back(
      v->beforeLength > stress::kTextOffset
          ? reinterpret_cast<const char*>(v->before) + stress::kTextOffset
          : "");
  return TRUE;
}

class CrashSafety : public DataDirTest {};

TEST_F(CrashSafety, AcknowledgedWritesSurviveHardKills) {
  if (ServerRun() && TestServer().empty()) GTEST_SKIP() << "no test server";
  std::unique_ptr<ServerDatabase> server;
  ASSERT_EQ(0, RunTool(DataDir(), CreateArguments(Quoted(DataDir()), &server)).exitCode);

  // The kill moments come from this seed; TORVANE_CRASH_SEED=N runs the same moments again.
  char given[16] = "";
  const unsigned seed = GetEnvironmentVariableA("TORVANE_CRASH_SEED", given, sizeof given)
                            ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                            : GetTickCount();
  std::printf("random seed %u (TORVANE_CRASH_SEED=%u replays it)\n", seed, seed);
  std::mt19937 random(seed);
  SCOPED_TRACE("random seed " + std::to_string(seed));
  constexpr int kRounds = 40;
  int acknowledged[kRounds + 1] = {};
  const DWORD started = GetTickCount();
  int rounds = 0;
  while (rounds < kRounds && GetTickCount() - started < 40000) {
    const int round = ++rounds;
    const std::string outputFile = DataFile("writer-" + std::to_string(round) + ".txt");
    ChildProcess writer;
    ASSERT_TRUE(writer.Start("stress_child.exe",
                             "write " + Quoted(DataDir()) + " " + std::to_string(round),
                             outputFile));
    ASSERT_TRUE(WaitForReady(outputFile, writer)) << ReadTextFile(outputFile);
    Sleep(random() % 300);
    writer.Kill();
    acknowledged[round] = stress::LastAcknowledged(ReadTextFile(outputFile));
    ASSERT_GE(acknowledged[round], 0) << "round " << round << ": " << ReadTextFile(outputFile);
  }

  const ToolRun check = RunTool(DataDir(), "check " + Quoted(DataDir()));
  EXPECT_EQ(0, check.exitCode) << check.output;

  const KDB_SESSION session = OpenSession(DataDir());
  ASSERT_NE(0, session);
  const KDB_HANDLE notes = KDB_OpenFile(session, stress::kNoteFile);
  ASSERT_NE(0, notes);
  uint8_t fixed[stress::kFixedPart];
  int total = 0;
  for (int round = 1; round <= rounds; ++round) {
    const int done = acknowledged[round];
    total += done;
    for (int seq = 1; seq <= done; ++seq) {
      const stress::NoteKey key = stress::MakeKey(stress::kWriteType, round, seq);
      ASSERT_TRUE(KDB_FindRec(notes, stress::kNoteIndex, key.bytes, fixed))
          << "round " << round << " write " << seq << " of " << done << " acknowledged is lost";
      ASSERT_EQ(stress::WriteText(round, seq), stress::CurrentText(notes, fixed))
          << "round " << round << " write " << seq;
    }
    // The kill may land between a write and its report, never a write further on.
    const stress::NoteKey beyond = stress::MakeKey(stress::kWriteType, round, done + 2);
    EXPECT_FALSE(KDB_FindRec(notes, stress::kNoteIndex, beyond.bytes, fixed)) << round;
    const stress::NoteKey progressKey = stress::MakeKey(stress::kProgressType, round, 0);
    ASSERT_TRUE(KDB_FindRec(notes, stress::kNoteIndex, progressKey.bytes, fixed)) << round;
    const int progress = std::atoi(reinterpret_cast<const char*>(fixed + stress::kTextOffset));
    EXPECT_GE(progress, done) << "round " << round << ": an acknowledged rewrite is lost";
    EXPECT_LE(progress, done + 1) << round;
    // Each committed rewrite of the progress note kept exactly its previous text, and nothing
    // was kept of a rewrite the kill cut short: the versions are "0" ... progress - 1.
    std::vector<std::string> kept;
    ASSERT_EQ(0, KDBA_ListHistory(DataDir().c_str(), stress::kNoteFile, KDB_GetFilePos(notes),
                                  KeptText, &kept));
    std::vector<std::string> expected;
    for (int i = 0; i < progress; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(kept, expected) << "round " << round;
  }
  EXPECT_GT(total, rounds) << "the writers were killed before they wrote anything";
  std::printf("%d rounds, %d acknowledged writes checked\n", rounds, total);
  KDB_CloseFile(notes);
  KDB_EndSession(session);
}

}  // namespace
