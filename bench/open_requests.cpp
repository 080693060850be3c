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
#include "bench_session.h"
#include "bench_record_open.h"
#include "dates.h"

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
  if (!StartBenchSession("open_requests", dir)) return 4;
  const std::vector<long> patients = PracticePatients(0x7FFFFFFF, size_t(opens + 1));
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
