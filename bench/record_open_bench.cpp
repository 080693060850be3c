/*
** record_open_bench.cpp - what the access log costs the opening of a patient's record, as the
** host opens one: the patient summary read through the services and the chart summary (the
** condition gathering over the patient's history, then the periodontal summary), the work behind
** the service table's two entries the record window calls first. Side by side in one run, with
** and without the access-log entry the host makes after the patient summary (KDB_LogRecordRead),
** each opening a patient not opened before in the session (so each logged one makes its entry),
** in turn, the order alternating; a pause between openings longer than the entry's write (at most
** 250 ms) lets the library's timer write it, as it does while the user reads the record.
**
**   record_open_bench [DIR] [--samples N] [--runs R]
**
** Medians in microseconds per run, R runs (default 3) of N pairs (default 40). DIR defaults to
** %TEMP%\record_open_bench_data, made once as the benchmarks' large practice (2,000 patients with
** 50 history records each).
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
#include "bench_record_open.h"
#include "dates.h"

int main(int argc, char** argv) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = std::string(temp) + "record_open_bench_data";
  int samples = 40, runs = 3;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--samples") && i + 1 < argc) samples = std::max(5, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else dir = argv[i];
  }
  if (!MakeLargePractice(dir)) {
    std::fprintf(stderr, "record_open_bench: the database could not be made in %s\n", dir.c_str());
    return 4;
  }
  SetEnvironmentVariableA("PELLORA_DATA", dir.c_str());
  if (!StartBenchSession("record_open_bench", dir)) return 4;
  const std::vector<long> patients = PracticePatients();
  const size_t wanted = size_t(2 * samples * runs);
  if (patients.size() < wanted) {
    std::fprintf(stderr, "record_open_bench: %zu patients, %zu wanted\n", patients.size(), wanted);
    return 4;
  }
  char text[24];
  const long today = DateToday(0, text);
  std::printf("medians in microseconds, %d pairs per run, %zu patients\n", samples, patients.size());
  std::printf("%-6s %14s %14s %10s\n", "run", "no access log", "access log", "adds");
  size_t next = 0;
  for (int run = 1; run <= runs; ++run) {
    std::vector<double> plain, logged;
    for (int i = 0; i < samples; ++i)
      for (int k = 0; k < 2; ++k) {
        const bool log = (k + i) % 2 == 1;
        const long patient = patients[next++];
        Sleep(300);
        const double t0 = Now();
        if (!OpenRecord(patient, today, log)) {
          std::fprintf(stderr, "record_open_bench: opening patient %ld failed\n", patient);
          return 3;
        }
        (log ? logged : plain).push_back(Now() - t0);
      }
    std::printf("%-6d %14.1f %14.1f %9.1f%%\n", run, Median(plain), Median(logged),
                100.0 * (Median(logged) / Median(plain) - 1));
  }
  return 0;
}
