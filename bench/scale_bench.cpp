/*
** scale_bench.cpp - N workstations opening records at once on one practice: N processes, each
** in a loop locking a random patient's record, reading the patient summary and the chart
** summary (condition gathering, then the periodontal summary) as the host opens a record,
** reading the patient's clinical notes, writing a note every 4th open, and unlocking.
**
**   scale_bench DIR --workers N [--seconds S] [--count CONNECTION]     (default 10 s)
**
** DIR is a practice (a database file, or a folder whose PELLORA.INI names a server) with the
** benchmarks' large practice in it. All workers start together once each has its session and
** the practice's patient ids; each times its opens (lock to unlock) for S seconds. Prints one
** line: N, opens, opens per second, p50, p99 and max in ms, locks found taken, failed opens, and
** with --count (the practice's server database) the statements per open the server counted
** from the start to the last worker's end (server_statements.h).
** scripts/bench runs it for each N and adds the system server's CPU time beside it.
**   scale_bench --worker DIR SEED SECONDS EVENT OUTFILE   (one workstation; started by the first)
*/
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_process.h"
#include "bench_session.h"
#include "condition_gathering.h"
#include "dates.h"
#include "kdb.h"
#include "patient_lookup.h"
#include "perio_data.h"
#include "records/condition_summary.h"
#include "records/note_record.h"
#include "records/patient_record.h"
#include "records/patient_summary.h"
#include "records/perio_summary.h"
#include "server_statements.h"
#include "session.h"

namespace {

namespace nr = note_record;
namespace pr = patient_record;

/* What a worker writes to its file: its counts, then one open's time (us) per line. */
struct Outcome {
  long busy = 0, failed = 0;
  std::vector<double> opens;
};

std::vector<int32_t> PatientIds(KDB_HANDLE patients) {
  std::vector<int32_t> ids;
  std::vector<uint8_t> record(4096);
  for (bool more = KDB_NextRec(patients, pr::kFile, record.data()); more;
       more = KDB_NextRec(patients, pr::kFile, record.data())) {
    int32_t id;
    std::memcpy(&id, record.data() + pr::kId.offset, 4);
    ids.push_back(id);
  }
  return ids;
}

/* One record open of `patient`; false when its lock was taken (*busy) or a read failed. */
bool OpenRecord(KDB_SESSION s, KDB_HANDLE patients, KDB_HANDLE notes, int32_t patient,
                long today, bool writeNote, long noteDate, bool* busy) {
  std::vector<uint8_t> record(4096);
  *busy = false;
  KDB_LKISAM(s, KDB_LOCK_PLAIN);
  if (!KDB_FindRec(patients, pr::kIndexId, &patient, record.data())) {
    *busy = true;
    KDB_LKISAM(s, KDB_LOCK_END);
    return false;
  }
  KDB_LKISAM(s, KDB_LOCK_SUSPEND); /* the reads of an open record take no locks */
  uint8_t summary[patient_summary::kSize];
  bool ok = GetPatientSummary(nullptr, patient, summary) == 0;
  uint8_t conditions[condition_summary::kSize] = {}, perio[perio_summary::kSize] = {};
  GatherProcData(nullptr, patient, today, conditions);
  GetPerioData(nullptr, patient, today, perio); /* none found is an answer too */
  uint8_t key[nr::kSearchKeySize] = {};
  key[0] = nr::kClinical;
  std::memcpy(key + 1, &patient, 4);
  const KDB_SET set = KDB_StartSet(notes, nr::kIndex, 0, key, record.data(), nr::kPatientKeyBytes);
  while (set && KDB_NextRecInSet(set, record.data())) {
  }
  if (set) KDB_EndSet(set);
  if (writeNote) {
    std::vector<uint8_t> note(nr::kFixedSize + 200, 0);
    note[nr::kType.offset] = nr::kClinical;
    std::memcpy(&note[nr::kPatient.offset], &patient, 4);
    std::memcpy(&note[nr::kDate.offset], &noteDate, 4);
    std::snprintf(reinterpret_cast<char*>(&note[nr::kText.offset]), 200,
                  "scale benchmark note of day %ld: reviewed the chart, no change", noteDate);
    ok = KDB_AddRec(notes, note.data()) && ok;
  }
  KDB_LKISAM(s, KDB_LOCK_RESUME_PLAIN);
  KDB_UnlockCurRecord(patients);
  KDB_LKISAM(s, KDB_LOCK_END);
  return ok;
}

int Worker(const std::string& dir, int seed, double seconds, const char* event, const char* out) {
  SetEnvironmentVariableA("PELLORA_DATA", dir.c_str());
  if (!StartBenchSession("scale_bench", dir)) return 4;
  const KDB_SESSION s = DbCurrentSession();
  const KDB_HANDLE patients = KDB_OpenFile(s, pr::kFile), notes = KDB_OpenFile(s, nr::kFile);
  if (!patients || !notes) return 4;
  const std::vector<int32_t> ids = PatientIds(patients);
  if (ids.empty()) return 4;
  char text[24];
  const long today = DateToday(0, text);
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, (std::string(event) + " ready " + std::to_string(seed)).c_str());
  HANDLE start = OpenEventA(SYNCHRONIZE, FALSE, event);
  if (!ready || !start || !SetEvent(ready) || WaitForSingleObject(start, 600000) != WAIT_OBJECT_0) return 4;
  Outcome o;
  srand(unsigned(seed) * 7919u + 17u);
  /* Notes written by this run are dated far ahead of the practice's own, one day each. */
  long noteDate = 1000000L + long(seed) * 100000L;
  const double end = Now() + seconds * 1e6;
  for (long n = 1; Now() < end; ++n) {
    const int32_t patient = ids[size_t((rand() * 32768L + rand()) % long(ids.size()))];
    bool busy = false;
    const double t0 = Now();
    const bool ok = OpenRecord(s, patients, notes, patient, today, n % 4 == 0, noteDate, &busy);
    const double t = Now() - t0;
    if (busy) {
      ++o.busy;
      continue;
    }
    if (n % 4 == 0) ++noteDate;
    if (!ok) ++o.failed;
    o.opens.push_back(t);
  }
  FILE* f = std::fopen(out, "w");
  if (!f) return 4;
  std::fprintf(f, "%ld %ld\n", o.busy, o.failed);
  for (double t : o.opens) std::fprintf(f, "%.1f\n", t);
  std::fclose(f);
  KDB_CloseFile(patients);
  KDB_CloseFile(notes);
  DbEndSession();
  return 0;
}

bool ReadOutcome(const std::string& file, Outcome* o) {
  FILE* f = std::fopen(file.c_str(), "r");
  if (!f) return false;
  long busy = 0, failed = 0;
  const bool ok = std::fscanf(f, "%ld %ld", &busy, &failed) == 2;
  o->busy += busy;
  o->failed += failed;
  double t;
  while (ok && std::fscanf(f, "%lf", &t) == 1) o->opens.push_back(t);
  std::fclose(f);
  return ok;
}

double Percentile(std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && !std::strcmp(argv[1], "--worker"))
    return Worker(argv[2], std::atoi(argv[3]), std::atof(argv[4]), argv[5], argv[6]);
  std::string dir;
  int workers = 1;
  double seconds = 10;
  std::string count;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--workers") && i + 1 < argc) workers = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::max(1.0, std::atof(argv[++i]));
    else if (!std::strcmp(argv[i], "--count") && i + 1 < argc) count = argv[++i];
    else dir = argv[i];
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: scale_bench DIR --workers N [--seconds S]\n");
    return 2;
  }
  const std::string event = "scale_bench start " + std::to_string(GetCurrentProcessId());
  HANDLE start = CreateEventA(nullptr, TRUE, FALSE, event.c_str());
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::vector<PROCESS_INFORMATION> running;
  std::vector<std::string> outs;
  std::vector<HANDLE> ready;
  for (int w = 0; w < workers; ++w) {
    ready.push_back(CreateEventA(nullptr, TRUE, FALSE, (event + " ready " + std::to_string(w + 1)).c_str()));
    outs.push_back(std::string(temp) + "scale_bench_" + std::to_string(GetCurrentProcessId()) + "_" +
                   std::to_string(w) + ".txt");
    DeleteFileA(outs.back().c_str());
    PROCESS_INFORMATION pi;
    char args[64];
    std::snprintf(args, sizeof args, " %d %.1f \"", w + 1, seconds);
    if (!RunBeside("scale_bench.exe", "--worker \"" + dir + "\"" + args + event + "\" \"" + outs.back() + "\"", &pi)) {
      std::fprintf(stderr, "scale_bench: worker %d did not start\n", w + 1);
      return 3;
    }
    running.push_back(pi);
  }
  /* All start together once each has its session and the patients' ids (a worker that
  ** ended before it was ready is seen at its exit code). */
  for (size_t w = 0; w < ready.size(); ++w) {
    HANDLE either[2] = {ready[w], running[w].hProcess};
    WaitForMultipleObjects(2, either, FALSE, 600000);
  }
  ServerStatements statements;
  const bool counting = !count.empty() && statements.Open(count) && statements.Counting();
  const long long before = counting ? statements.Library() : 0;
  SetEvent(start);
  Outcome all;
  int lost = 0;
  for (size_t w = 0; w < running.size(); ++w) {
    WaitForSingleObject(running[w].hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(running[w].hProcess, &code);
    CloseHandle(running[w].hProcess);
    CloseHandle(running[w].hThread);
    if (code != 0 || !ReadOutcome(outs[w], &all)) ++lost;
    DeleteFileA(outs[w].c_str());
  }
  std::sort(all.opens.begin(), all.opens.end());
  std::printf("%4d %8zu %9.1f %8.1f %8.1f %8.1f %6ld %6ld", workers, all.opens.size(),
              double(all.opens.size()) / seconds, Percentile(all.opens, 0.5) / 1e3,
              Percentile(all.opens, 0.99) / 1e3, all.opens.empty() ? 0 : all.opens.back() / 1e3,
              all.busy, all.failed);
  if (counting)
    std::printf(" %8.1f", all.opens.empty() ? 0 : double(statements.Library() - before) / double(all.opens.size()));
  if (lost) std::printf("  (%d workers failed)", lost);
  std::printf("\n");
  return lost ? 3 : 0;
}
