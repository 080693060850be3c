/*
** exam_bench.cpp - the exam list fill of the exam selection dialog on a large practice database.
**
**   exam_bench [DIR]
**
** On a practice database of 100,000 procedure history records with a patient of 50 saved exams
** (each with its exam index record), while a second process holds the database open, times the
** fill of the exam list (the work of the dialog's initialisation: the exam file opened, the
** patient's exams walked from the newest, one exam index lookup per exam, the lines added) and
** prints its median in milliseconds against the target of 20 ms. In the same run it counts the
** library calls one fill makes, by entry, and times each of those calls alone, so that the fill's
** time can be told apart into the library's per-call cost and the host's own work.
**
** DIR defaults to %TEMP%\exam_bench_data; without a database there it is made once with
** "pelloradb create" and "pelloradb seed-large --patients 2000 --history 50", and the bench
** patient's exams are added; it is kept for later runs. Run by hand, never by ctest.
*/
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_database.h"
#include "bench_session.h"
#include "binding.h"
#include "exam_list.h"
#include "lock_state.h"
#include "records/exam_record.h"
#include "session.h"

namespace {

constexpr int32_t kPatient = 900001;  /* above every patient seed-large makes */
constexpr int kExams = 50;
constexpr int kFillSamples = 201;
constexpr int kCallSamples = 2001;
constexpr int kListId = 101;

std::string ProgramDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path);
  return dir.substr(0, dir.find_last_of("\\/") + 1);
}

/* Starts a program beside this one. */
bool Start(const std::string& program, const std::string& arguments, PROCESS_INFORMATION* pi) {
  std::string command = "\"" + ProgramDir() + program + "\" " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  return CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        pi) != 0;
}

/* The bench patient's exams and index records, one a week back from a fixed day. */
bool AddExams(KDB_SESSION session) {
  const KDB_HANDLE exams = KDB_OpenFile(session, exam_record::kFile);
  const KDB_HANDLE indexes = KDB_OpenFile(session, exam_index_record::kFile);
  if (!exams || !indexes) return false;
  bool ok = true;
  for (int i = 0; i < kExams && ok; ++i) {
    const int32_t date = 116000 + 7 * i;
    uint8_t exam[exam_record::kSize] = {};
    PutI32(exam, exam_record::kPatient, kPatient);
    PutI32(exam, exam_record::kDate, date);
    uint8_t index[exam_index_record::kSize] = {};
    PutI32(index, exam_index_record::kPatient, kPatient);
    PutI32(index, exam_index_record::kDate, date);
    PutF64(index, exam_index_record::kFirstValue, 1.5 + i / 10.0);
    PutF64(index, exam_index_record::kSecondValue, 0.25 * i);
    ok = KDB_AddRec(exams, exam) && KDB_AddRec(indexes, index);
  }
  KDB_CloseFile(exams);
  KDB_CloseFile(indexes);
  return ok;
}

/* The database, and the bench patient's exams when they are not there yet. */
bool PrepareData(const std::string& dir) {
  bool made = false;
  if (!MakeHistoryDatabase(dir, &made) || KDB_InitDataBase(dir.c_str()) != 1) return false;
  const KDB_SESSION session = KDB_StartSession(1);
  const KDB_HANDLE exams = session ? KDB_OpenFile(session, exam_record::kFile) : 0;
  uint8_t key[8] = {}, record[exam_record::kSize + 1];
  std::memcpy(key, &kPatient, 4);
  const KDB_SET set = exams ? KDB_StartSet(exams, exam_record::kIndex, 0, key, record, 4) : 0;
  if (set) KDB_EndSet(set);
  if (exams) KDB_CloseFile(exams);
  const bool ok = exams && (set || AddExams(session));
  if (session) KDB_EndSession(session);
  return ok;
}

/* The second process: holds the database open (a session with the exam files open) until it is
** ended. */
int Hold(const std::string& dir, const char* readyEvent) {
  if (KDB_InitDataBase(dir.c_str()) != 1) return 4;
  const KDB_SESSION session = KDB_StartSession(1);
  if (!session || !KDB_OpenFile(session, exam_record::kFile) ||
      !KDB_OpenFile(session, exam_index_record::kFile))
    return 4;
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, readyEvent);
  if (ready) SetEvent(ready);
  Sleep(INFINITE);
  return 0;
}

/* ---- counted library calls: a wrapper per entry of the table ---- */

#define COUNTED(lib, name, ord, ret, params, args, fail)                         \
  void* g_real_##name;                                                            \
  long g_calls_##name;                                                            \
  ret WINAPI Counted_##name params {                                              \
    ++g_calls_##name;                                                             \
    return reinterpret_cast<ret(WINAPI*) params>(g_real_##name) args;             \
  }
PLATFORM_KDB_ENTRIES(COUNTED)
#undef COUNTED

void CountCalls(bool on) {
#define INSTALL(lib, name, ord, ret, params, args, fail)                                        \
  if (on) {                                                                                   \
    g_calls_##name = 0;                                                                       \
    g_real_##name = PlatformReplaceEntry(PE_##name, reinterpret_cast<void*>(Counted_##name)); \
  } else {                                                                                    \
    PlatformReplaceEntry(PE_##name, g_real_##name);                                           \
  }
  PLATFORM_KDB_ENTRIES(INSTALL)
#undef INSTALL
}

struct CallCount {
  const char* name;
  long calls;
};

std::vector<CallCount> CountedCalls() {
  std::vector<CallCount> out;
#define LIST(lib, name, ord, ret, params, args, fail) \
  if (g_calls_##name) out.push_back({#name, g_calls_##name});
  PLATFORM_KDB_ENTRIES(LIST)
#undef LIST
  return out;
}

/* Median microseconds of `call` made `samples` times. */
double Time(int samples, const std::function<void()>& call) {
  std::vector<double> t;
  for (int i = 0; i < samples; ++i) {
    const double a = Now();
    call();
    t.push_back(Now() - a);
  }
  return Median(t);
}

}  // namespace

int main(int argc, char** argv) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  if (argc == 4 && std::strcmp(argv[1], "--hold") == 0) return Hold(argv[2], argv[3]);
  const std::string dir = argc > 1 ? argv[1] : std::string(temp) + "exam_bench_data";
  if (!PrepareData(dir)) {
    std::fprintf(stderr, "exam_bench: the benchmark database could not be made in %s\n", dir.c_str());
    return 4;
  }
  // the other user of the database
  const std::string eventName = "exam_bench_ready_" + std::to_string(GetCurrentProcessId());
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
  PROCESS_INFORMATION holder{};
  if (!Start("exam_bench.exe", "--hold \"" + dir + "\" " + eventName, &holder) ||
      WaitForSingleObject(ready, 60000) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "exam_bench: the second process did not open the database\n");
    return 4;
  }
  SetEnvironmentVariableA("PELLORA_DATA", dir.c_str());
  if (!StartBenchSession("exam_bench", dir)) return 4;
  DbSetLockMode(KDB_LOCK_PLAIN);
  DbSetLockMode(KDB_LOCK_SUSPEND);
  HWND window = CreateWindowExA(0, "STATIC", "bench", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_USETABSTOPS, 0, 0, 300, 300, window,
                  reinterpret_cast<HMENU>(kListId), GetModuleHandleA(nullptr), nullptr);
  HWND list = GetDlgItem(window, kListId);

  // what one fill calls
  CountCalls(true);
  ExamListFill(window, kPatient, kListId);
  CountCalls(false);
  const std::vector<CallCount> calls = CountedCalls();
  const LRESULT lines = SendMessageA(list, LB_GETCOUNT, 0, 0);
  if (lines != kExams) {
    std::fprintf(stderr, "exam_bench: the list shows %ld lines, %d exams expected\n",
                 static_cast<long>(lines), kExams);
    return 4;
  }

  const double fill = Time(kFillSamples, [&] { ExamListFill(window, kPatient, kListId); }) / 1000;

  // each call of the fill alone, on the same database in the same run
  const KDB_SESSION s = DbCurrentSession();
  const KDB_HANDLE exams = KDB_OpenFile(s, exam_record::kFile);
  uint8_t record[exam_record::kSize + 1], key[8];
  std::memcpy(key, &kPatient, 4);
  const int32_t last = 116000 + 7 * (kExams - 1);
  std::memcpy(key + 4, &last, 4);
  struct Cost {
    const char* name;
    double us;
    std::vector<std::string> covers; /* the entries of the count this cost stands for */
  };
  std::vector<Cost> costs;
  costs.push_back({"KDB_OpenFile + KDB_CloseFile", Time(kCallSamples, [&] {
                     KDB_CloseFile(KDB_OpenFile(s, exam_index_record::kFile));
                   }), {"KDB_OpenFile"}});
  const KDB_HANDLE indexes = KDB_OpenFile(s, exam_index_record::kFile);
  costs.push_back({"KDB_FindRec (index 121)", Time(kCallSamples, [&] {
                     KDB_FindRec(indexes, exam_index_record::kIndex, key, record);
                   }), {"KDB_FindRec"}});
  KDB_SET set = 0;
  costs.push_back({"KDB_StartSet (at end, 114)", Time(kCallSamples, [&] {
                     if (set) KDB_EndSet(set);
                     set = KDB_StartSet(exams, exam_record::kIndex, 1, key, record, 4);
                   }), {"KDB_StartSet"}});
  std::vector<double> steps;
  for (int round = 0; round < kCallSamples / kExams; ++round) {
    if (set) KDB_EndSet(set);
    set = KDB_StartSet(exams, exam_record::kIndex, 1, key, record, 4);
    for (int i = 1; i < kExams; ++i) {
      const double a = Now();
      KDB_PrevRecInSet(set, record);
      steps.push_back(Now() - a);
    }
  }
  costs.push_back({"KDB_PrevRecInSet, steps in a row", Median(steps), {}});
  // as the fill makes them: each step after the index file was opened, searched and closed,
  // which ends the walk's read snapshot
  steps.clear();
  for (int round = 0; round < kCallSamples / kExams; ++round) {
    if (set) KDB_EndSet(set);
    set = KDB_StartSet(exams, exam_record::kIndex, 1, key, record, 4);
    for (int i = 1; i < kExams; ++i) {
      KDB_HANDLE other = KDB_OpenFile(s, exam_index_record::kFile);
      KDB_FindRec(other, exam_index_record::kIndex, key, record);
      KDB_CloseFile(other);
      const double a = Now();
      KDB_PrevRecInSet(set, record);
      steps.push_back(Now() - a);
    }
  }
  costs.push_back({"KDB_PrevRecInSet, between lookups", Median(steps), {"KDB_PrevRecInSet"}});
  costs.push_back({"KDB_GetKeyLength", Time(kCallSamples, [&] {
                     KDB_GetKeyLength(indexes, exam_index_record::kIndex);
                   }), {"KDB_GetKeyLength"}});
  costs.push_back({"KDB_GetLast...Num (one of three)", Time(kCallSamples, [&] {
                     KDB_GetLastErrorNum(s);
                   }), {"KDB_GetLastResultNum", "KDB_GetLastErrorNum", "KDB_GetLastFileNum"}});
  KDB_CloseFile(indexes);
  KDB_CloseFile(exams);

  long total = 0;
  for (const CallCount& c : calls) total += c.calls;
  std::printf("exam list fill, %d exams of one patient, 100,000 history records, a second "
              "process holding the database open\n", kExams);
  std::printf("  median of %d fills: %.2f ms (target 20 ms: %s)\n", kFillSamples, fill,
              fill <= 20 ? "met" : "MISSED");
  std::printf("  library calls per fill: %ld\n", total);
  for (const CallCount& c : calls) std::printf("    %-28s %5ld\n", c.name, c.calls);
  std::printf("  library cost per call, medians in microseconds, this run:\n");
  double library = 0;
  for (const Cost& c : costs) {
    std::printf("    %-34s %8.1f\n", c.name, c.us);
    for (const CallCount& n : calls)
      for (const std::string& covered : c.covers)
        if (covered == n.name) library += c.us * n.calls;
  }
  std::printf("  the fill's calls at these costs: %.2f ms; the host's own work (list lines, dates, "
              "cursor): %.2f ms\n", library / 1000, fill - library / 1000);
  TerminateProcess(holder.hProcess, 0);
  WaitForSingleObject(holder.hProcess, 10000);
  CloseHandle(holder.hProcess);
  CloseHandle(holder.hThread);
  DestroyWindow(window);
  DbEndSession();
  return 0;
}
