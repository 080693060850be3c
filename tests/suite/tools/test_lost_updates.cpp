/*
** test_lost_updates.cpp - several processes increment the same counters under record locks
** (lock command 2, find, retry on 42, rewrite, unlock): no increment is lost.
*/
#include "data_dir.h"
#include "kdb_engine.h"
#include "stress_notes.h"
#include "tool_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class LostUpdates : public DataDirTest {};

TEST_F(LostUpdates, LockedIncrementsFromSeveralProcessesAreExact) {
  constexpr int kProcesses = 4, kTimes = 120, kCounters = 3;
  if (ServerRun() && TestServer().empty()) GTEST_SKIP() << "no test server";
  std::unique_ptr<ServerDatabase> server;
  ASSERT_EQ(0, RunTool(DataDir(), CreateArguments(Quoted(DataDir()), &server)).exitCode);
  KDB_SESSION session = OpenSession(DataDir());
  ASSERT_NE(0, session);
  KDB_HANDLE notes = KDB_OpenFile(session, stress::kNoteFile);
  ASSERT_NE(0, notes);
  for (int c = 1; c <= kCounters; ++c) {
    std::string image = stress::NoteImage(stress::kCounterType, c, 0, "0");
    ASSERT_TRUE(KDB_AddRec(notes, &image[0])) << KDB_GetLastErrorNum(session);
  }
  KDB_CloseFile(notes);

  std::vector<std::unique_ptr<ChildProcess>> workers;
  for (int w = 0; w < kProcesses; ++w) {
    workers.push_back(std::make_unique<ChildProcess>());
    ASSERT_TRUE(workers.back()->Start(
        "stress_child.exe",
        "count " + Quoted(DataDir()) + " " + std::to_string(kTimes) + " " +
            std::to_string(kCounters),
        DataFile("worker-" + std::to_string(w) + ".txt")));
  }
  for (int w = 0; w < kProcesses; ++w) {
    EXPECT_EQ(0, workers[w]->Wait(120000))
        << ReadTextFile(DataFile("worker-" + std::to_string(w) + ".txt"));
    std::printf("worker %d: %s", w,
                ReadTextFile(DataFile("worker-" + std::to_string(w) + ".txt")).c_str());
  }

  notes = KDB_OpenFile(session, stress::kNoteFile);
  ASSERT_NE(0, notes);
  uint8_t fixed[stress::kFixedPart];
  for (int c = 1; c <= kCounters; ++c) {
    const stress::NoteKey key = stress::MakeKey(stress::kCounterType, c, 0);
    ASSERT_TRUE(KDB_FindRec(notes, stress::kNoteIndex, key.bytes, fixed));
    EXPECT_EQ(kProcesses * kTimes / kCounters,
              std::atoi(reinterpret_cast<const char*>(fixed + stress::kTextOffset)))
        << "counter " << c << ": increments were lost; a locked read must return the record as "
           "it is once the lock is held (read it again after taking the lock)";
  }
  KDB_CloseFile(notes);
  KDB_EndSession(session);
}

}  // namespace
