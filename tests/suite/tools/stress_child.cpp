/*
** stress_child.cpp - the child process of the multi-process tests: writes through the real
** PLRDB32.dll and tells its parent, line by line on standard output, what the library has
** acknowledged.
**
**   stress_child write DIR ROUND
**       adds note (77, ROUND, s) for s = 1, 2, ... and after each rewrites the progress note
**       (78, ROUND, 0) to s; prints "ready" once open and "done s" after both writes returned
**       success. Runs until it is killed (or fails: "fail ERROR", exit 4).
**   stress_child count DIR TIMES COUNTERS
**       with record locking on (lock command 2), TIMES times: finds counter note
**       (79, i % COUNTERS + 1, 0), retrying while it is locked (42), adds 1 to its number,
**       rewrites and unlocks it. Prints "counted TIMES retries R"; exit 0, or 4 on a failure.
**
** Exit codes: 0 done, 1 usage, 2 database not opened, 4 a library call failed.
*/
#include "stress_notes.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

/* Writes a line straight to the standard output handle: nothing is buffered in this process,
** so a line the parent reads was complete before the process could be killed. */
void Say(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
            &written, nullptr);
}

int Fail(KDB_SESSION session, const char* what) {
  Say(std::string("fail ") + what + " " + std::to_string(KDB_GetLastErrorNum(session)));
  return 4;
}

int RunWriter(const char* dir, int round) {
  if (KDB_InitDataBase(dir) != 1) return 2;
  const KDB_SESSION session = KDB_StartSession(1);
  if (!session) return 2;
  const KDB_HANDLE notes = KDB_OpenFile(session, stress::kNoteFile);
  if (!notes) return Fail(session, "open");
  uint8_t fixed[stress::kFixedPart];
  std::string progress = stress::NoteImage(stress::kProgressType, round, 0, "0");
  if (!KDB_AddRec(notes, &progress[0])) return Fail(session, "add progress");
  Say("ready");
  for (int seq = 1; seq < 1000000; ++seq) {
    std::string image = stress::NoteImage(stress::kWriteType, round, seq,
                                          stress::WriteText(round, seq));
    if (!KDB_AddRec(notes, &image[0])) return Fail(session, "add");
    const stress::NoteKey key = stress::MakeKey(stress::kProgressType, round, 0);
    if (!KDB_FindRec(notes, stress::kNoteIndex, key.bytes, fixed)) return Fail(session, "find");
    progress = stress::NoteImage(stress::kProgressType, round, 0, std::to_string(seq));
    if (!KDB_WriteRec(notes, progress.data())) return Fail(session, "rewrite");
    Say("done " + std::to_string(seq));
  }
  return 0;
}

int RunCounter(const char* dir, int times, int counters) {
  if (KDB_InitDataBase(dir) != 1) return 2;
  const KDB_SESSION session = KDB_StartSession(1);
  if (!session) return 2;
  const KDB_HANDLE notes = KDB_OpenFile(session, stress::kNoteFile);
  if (!notes) return Fail(session, "open");
  if (!KDB_LKISAM(session, KDB_LOCK_PLAIN)) return Fail(session, "lock mode");
  long retries = 0;
  uint8_t fixed[stress::kFixedPart];
  for (int i = 0; i < times; ++i) {
    const stress::NoteKey key = stress::MakeKey(stress::kCounterType, i % counters + 1, 0);
    while (!KDB_FindRec(notes, stress::kNoteIndex, key.bytes, fixed)) {
      if (KDB_GetLastErrorNum(session) != KDB_ERR_LOCKED) return Fail(session, "find");
      ++retries;
      Sleep(retries % 4 ? 0 : 1);
    }
    const long value = std::atol(reinterpret_cast<const char*>(fixed + stress::kTextOffset));
    const std::string image = stress::NoteImage(stress::kCounterType, i % counters + 1, 0,
                                                std::to_string(value + 1));
    if (!KDB_WriteRec(notes, image.data())) return Fail(session, "rewrite");
    if (!KDB_UnlockCurRecord(notes)) return Fail(session, "unlock");
  }
  KDB_LKISAM(session, KDB_LOCK_END);
  KDB_EndSession(session);
  Say("counted " + std::to_string(times) + " retries " + std::to_string(retries));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && !std::strcmp(argv[1], "write")) return RunWriter(argv[2], std::atoi(argv[3]));
  if (argc == 5 && !std::strcmp(argv[1], "count")) {
    const int times = std::atoi(argv[3]);
    const int counters = std::atoi(argv[4]);
    if (times > 0 && counters > 0) return RunCounter(argv[2], times, counters);
  }
  Say("usage: stress_child write DIR ROUND | count DIR TIMES COUNTERS");
  return 1;
}
