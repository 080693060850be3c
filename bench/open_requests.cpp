/*
** open_requests.cpp - the record opens whose requests to the system's server are counted: under
** wine, run with WINEDEBUG=+server and count the request lines between the two named events
** this program creates around its loop (bench/count_requests.sh does both). Opens N patients'
** records (default 50) as the host does (patient summary, chart summary), after one opening
** that is not counted (the first loads what every later one finds ready).
**
**   open_requests [DIR] [--opens N]
*/
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_process.h"
#include "condition_gathering.h"
#include "dates.h"
#include "kdb.h"
#include "patient_lookup.h"
#include "perio_data.h"
#include "records/condition_summary.h"
#include "records/patient_record.h"
#include "records/patient_summary.h"
#include "records/perio_summary.h"
#include "session.h"

namespace {

namespace pr = patient_record;

bool OpenRecord(long patient, long today) {
  uint8_t summary[patient_summary::kSize];
  if (GetPatientSummary(nullptr, patient, summary) != 0) return false;
  uint8_t conditions[condition_summary::kSize] = {}, perio[perio_summary::kSize] = {};
  GatherProcData(nullptr, patient, today, conditions);
  GetPerioData(nullptr, patient, today, perio);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = std::string(temp) + "record_open_bench_data";
  int opens = 50;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--opens") && i + 1 < argc) opens = std::max(1, std::atoi(argv[++i]));
    else dir = argv[i];
  }
  if (!MakeLargePractice(dir)) return 4;
  SetEnvironmentVariableA("PELLORA_DATA", dir.c_str());
  if (!DbInitialise()) return 4;
  std::vector<long> patients;
  {
    const KDB_HANDLE h = KDB_OpenFile(DbCurrentSession(), pr::kFile);
    std::vector<uint8_t> record(4096);
    for (bool more = h && KDB_NextRec(h, pr::kFile, record.data()); more && patients.size() < size_t(opens + 1);
         more = KDB_NextRec(h, pr::kFile, record.data())) {
      int32_t id;
      std::memcpy(&id, record.data() + pr::kId.offset, 4);
      patients.push_back(id);
    }
    if (h) KDB_CloseFile(h);
  }
  if (patients.size() < size_t(opens + 1)) return 4;
  char text[24];
  const long today = DateToday(0, text);
  if (!OpenRecord(patients[0], today)) return 3;
  HANDLE begin = CreateEventA(nullptr, FALSE, FALSE, "open-requests-begin");
  for (int i = 1; i <= opens; ++i)
    if (!OpenRecord(patients[size_t(i)], today)) return 3;
  HANDLE end = CreateEventA(nullptr, FALSE, FALSE, "open-requests-end");
  CloseHandle(begin);
  CloseHandle(end);
  std::printf("%d record opens\n", opens);
  return 0;
}
