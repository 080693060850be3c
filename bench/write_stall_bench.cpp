/*
** write_stall_bench.cpp - how long a write waits on the database file when several workstation
** processes write at once. N processes (N = 1, 4, 8, 16 by default) each open records in a
** loop for a fixed time: the patient summary and the chart summary of a random patient, as the
** host opens a record, and then one write (a patient record added, committed on its own), each
** timed. Prints, per N, record opens per second and the record open's and the write's
** p50/p99/max in milliseconds over every process's samples.
**
**   write_stall_bench [DIR] [--processes 1,4,8,16] [--seconds S]
**
** DIR defaults to %TEMP%\write_stall_bench_data, made once as the benchmarks' large practice;
** the patients the benchmark adds stay there (ids from 100,000,000 up, never read by a record
** open).
*/
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_process.h"
#include "bench_session.h"
#include "bench_record_open.h"
#include "dates.h"

namespace {

namespace pr = patient_record;

bool AddPatient(long id) {
  const KDB_HANDLE h = KDB_OpenFile(DbCurrentSession(), pr::kFile);
  if (!h) return false;
  uint8_t record[pr::kSize] = {};
  std::memcpy(record + pr::kId.offset, &id, 4);
  std::strcpy(reinterpret_cast<char*>(record) + pr::kLastName.offset, "Stall");
  const bool added = KDB_AddRec(h, record) != 0;
  KDB_CloseFile(h);
  return added;
}

/* One process's loop; writes "open write" pairs in microseconds, one a line, to `out`. */
int Child(const std::string& dir, int seconds, long firstId, const std::string& out) {
  SetEnvironmentVariableA("PELLORA_DATA", dir.c_str());
  if (!StartBenchSession("write_stall_bench", dir)) return 4;
  const std::vector<long> patients = PracticePatients(100000000);
  if (patients.empty()) return 4;
  char text[24];
  const long today = DateToday(0, text);
  srand(GetCurrentProcessId());
  std::vector<std::pair<double, double>> samples;
  const double end = Now() + seconds * 1e6;
  for (long id = firstId; Now() < end; ++id) {
    const double t0 = Now();
    if (!OpenRecord(patients[size_t(rand()) % patients.size()], today)) return 3;
    const double t1 = Now();
    if (!AddPatient(id)) return 3;
    samples.emplace_back(t1 - t0, Now() - t1);
  }
  FILE* f = std::fopen(out.c_str(), "w");
  if (!f) return 4;
  for (auto& [open, write] : samples) std::fprintf(f, "%.1f %.1f\n", open, write);
  std::fclose(f);
  return 0;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && !std::strcmp(argv[1], "--child"))
    return Child(argv[2], std::atoi(argv[3]), std::atol(argv[4]), argv[5]);
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = std::string(temp) + "write_stall_bench_data";
  std::vector<int> counts = {1, 4, 8, 16};
  int seconds = 10;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--processes") && i + 1 < argc) {
      counts.clear();
      for (char* p = argv[++i]; *p;) {
        counts.push_back(std::max(1, int(std::strtol(p, &p, 10))));
        if (*p == ',') ++p;
        else if (*p) break;
      }
    } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      seconds = std::max(1, std::atoi(argv[++i]));
    } else {
      dir = argv[i];
    }
  }
  if (!MakeLargePractice(dir)) {
    std::fprintf(stderr, "write_stall_bench: the database could not be made in %s\n", dir.c_str());
    return 4;
  }
  std::printf("%d s per row; record open and write in ms\n", seconds);
  std::printf("%-4s %9s %9s %9s %9s %9s %9s %9s\n", "N", "opens/s", "open p50", "open p99",
              "write p50", "write p99", "write max", "open max");
  for (int n : counts) {
    /* Ids no earlier run took: a run lasts longer than a second and adds fewer than 6,000 a
    ** process. */
    const long base = 100000000 + long(time(nullptr) % 10000) * 100000;
    std::vector<PROCESS_INFORMATION> children(static_cast<size_t>(n));
    std::vector<std::string> outs;
    for (int k = 0; k < n; ++k) {
      outs.push_back(dir + "\\stall" + std::to_string(k) + ".txt");
      DeleteFileA(outs.back().c_str());
      const std::string args = "--child \"" + dir + "\" " + std::to_string(seconds) + " " +
                               std::to_string(base + k * 6000) + " \"" + outs.back() + "\"";
      if (!RunBeside("write_stall_bench.exe", args, &children[size_t(k)])) return 4;
    }
    bool failed = false;
    for (auto& pi : children) {
      WaitForSingleObject(pi.hProcess, INFINITE);
      DWORD code = 1;
      GetExitCodeProcess(pi.hProcess, &code);
      failed |= code != 0;
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
    if (failed) {
      std::fprintf(stderr, "write_stall_bench: a process failed at N = %d\n", n);
      return 3;
    }
    std::vector<double> opens, writes;
    for (const std::string& out : outs) {
      FILE* f = std::fopen(out.c_str(), "r");
      double o, w;
      while (f && std::fscanf(f, "%lf %lf", &o, &w) == 2) {
        opens.push_back(o / 1000);
        writes.push_back(w / 1000);
      }
      if (f) std::fclose(f);
      DeleteFileA(out.c_str());
    }
    std::printf("%-4d %9.1f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f\n", n, double(opens.size()) / seconds,
                Percentile(opens, 0.5), Percentile(opens, 0.99), Percentile(writes, 0.5),
                Percentile(writes, 0.99), Percentile(writes, 1.0), Percentile(opens, 1.0));
  }
  return 0;
}
