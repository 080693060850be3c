/*
** checksum_bench.cpp - what the page checksums cost the library's calls.
**
**   checksum_bench [--runs N] [DIR]
**
** Two copies of the same large practice (100,000 history records, data file 55), made over from
** one file the same way: one with every page's checksum (reserved bytes 8, verified on each
** read from the file, computed on each write to it), one without room for checksums, as an
** earlier version made databases (the checksum VFS passes its pages through unchecked).
** Each copy is opened by a copy of PLRDB32.dll of its own, loaded side by side in this
** process, so both keep their sessions and caches for the whole run. Times find exact (index
** 57), find at or after (56), next (56), add and rewrite through the library on each, the two
** sides taking turns (reads in blocks of 50 calls, timed ten at a time; writes one by one), and
** prints the medians in microseconds with their ratio against the target (at most 10 % more
** with checksums), and the means beside them.
**
** DIR defaults to %TEMP%\checksum_bench; the practices are made there once and kept.
*/
#include "bench_clock.h"
#include "bench_process.h"
#include "bench_raw.h"
#include "earlier_database.h"

#include "kdb.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kReadSamples = 3000;
constexpr int kCallsPerRead = 10; /* reads are timed ten calls at a time: the clock's step is 0.1 us */
constexpr int kWriteSamples = 600;
constexpr int kBlock = 50;
constexpr double kTarget = 1.10;

/* One loaded copy of the library, on one practice. */
struct Library {
  decltype(&KDB_InitDataBase) init = nullptr;
  decltype(&KDB_StartSession) start = nullptr;
  decltype(&KDB_EndSession) end = nullptr;
  decltype(&KDB_OpenFile) open = nullptr;
  decltype(&KDB_LKISAM) lock = nullptr;
  decltype(&KDB_FindRec) find = nullptr;
  decltype(&KDB_GreaterThanOrEqualRec) atOrAfter = nullptr;
  decltype(&KDB_NextRec) next = nullptr;
  decltype(&KDB_AddRec) add = nullptr;
  decltype(&KDB_WriteRec) write = nullptr;
  KDB_SESSION session = 0;
  KDB_HANDLE history = 0;
  std::vector<uint8_t> record = std::vector<uint8_t>(8192);

  template <class F>
  bool Bind(HMODULE m, F* f, const char* name) {
    *f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
    return *f != nullptr;
  }
  /* Loads the library's copy `dll` and opens the history file of the practice in `dir`. */
  bool Load(const std::string& dll, const std::string& dir) {
    HMODULE m = LoadLibraryA(dll.c_str());
    if (!m || !Bind(m, &init, "KDB_InitDataBase") || !Bind(m, &start, "KDB_StartSession") ||
        !Bind(m, &end, "KDB_EndSession") || !Bind(m, &open, "KDB_OpenFile") ||
        !Bind(m, &lock, "KDB_LKISAM") || !Bind(m, &find, "KDB_FindRec") ||
        !Bind(m, &atOrAfter, "KDB_GreaterThanOrEqualRec") || !Bind(m, &next, "KDB_NextRec") ||
        !Bind(m, &add, "KDB_AddRec") || !Bind(m, &write, "KDB_WriteRec"))
      return false;
    if (init(dir.c_str()) != 1) return false;
    session = start(1);
    history = session ? open(session, kHistoryFile) : 0;
    return history != 0;
  }
  /* The next read begins a new snapshot. */
  void FreshSnapshot() {
    lock(session, KDB_LOCK_PLAIN);
    lock(session, KDB_LOCK_END);
  }
};

struct Side {
  Library lib;
  std::vector<double> times;
};

/* Runs `samples` samples on both sides in turns of `block`; `setup` untimed before each. A
** sample makes `calls` calls (its time is per call). */
template <class Setup, class Body>
void Measure(Side (&sides)[2], int samples, int block, Setup setup, Body body, int calls = 1) {
  for (Side& s : sides) s.times.clear();
  for (int from = 0; from < samples; from += block) {
    for (Side& s : sides) {
      for (int i = from; i < std::min(samples, from + block); ++i) {
        setup(s.lib, i);
        const double a = Now();
        bool ok = true;
        for (int c = 0; c < calls; ++c) ok = body(s.lib, i * calls + c) && ok;
        s.times.push_back((Now() - a) / calls);
        if (!ok) {
          std::fprintf(stderr, "checksum_bench: a call failed at sample %d\n", i);
          std::exit(4);
        }
      }
      s.lib.FreshSnapshot();
    }
  }
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / double(v.size());
}

/* Medians of both sides, and their means (reads that miss SQLite's cache and go to the file,
** where checksums are verified, weigh more in the mean). */
struct Row {
  const char* name;
  double checked, plain, checkedMean, plainMean;
};

void Print(const Row& r) {
  const double ratio = r.plain ? r.checked / r.plain : 0;
  const double meanRatio = r.plainMean ? r.checkedMean / r.plainMean : 0;
  std::printf("%-24s %10.1f %10.1f %8.3f  %-4s %10.1f %10.1f %8.3f\n", r.name, r.checked,
              r.plain, ratio, ratio <= kTarget ? "ok" : "MISS", r.checkedMean, r.plainMean,
              meanRatio);
  std::fflush(stdout);
}

std::vector<Row> RunOnce(Side (&sides)[2], const std::vector<HistorySample>& samples,
                         int32_t firstTransaction) {
  std::vector<Row> rows;
  auto row = [&](const char* name) {
    rows.push_back({name, Median(sides[0].times), Median(sides[1].times), Mean(sides[0].times),
                    Mean(sides[1].times)});
    Print(rows.back());
  };
  auto none = [](Library&, int) {};
  const int reads = kReadSamples / kCallsPerRead, readBlock = kBlock / kCallsPerRead;
  Measure(
      sides, reads, readBlock, none,
      [&](Library& l, int i) {
        return l.find(l.history, 57, &samples[i].transaction, l.record.data()) != 0;
      },
      kCallsPerRead);
  row("find exact (57)");
  std::vector<uint8_t> key(9, 0);
  Measure(
      sides, reads, readBlock, none,
      [&](Library& l, int i) {
        std::memcpy(key.data(), &samples[i].patient, 4);
        return l.atOrAfter(l.history, 56, key.data(), l.record.data()) != 0;
      },
      kCallsPerRead);
  row("find at or after (56)");
  /* Ten steps from a patient's first entry (a full history has 50). */
  Measure(
      sides, reads, readBlock,
      [&](Library& l, int i) {
        std::memcpy(key.data(), &samples[i].patient, 4);
        l.atOrAfter(l.history, 56, key.data(), l.record.data());
      },
      [&](Library& l, int) { return l.next(l.history, 56, l.record.data()) != 0; },
      kCallsPerRead);
  row("next (56)");
  const int32_t patient = samples[0].patient;
  Measure(sides, kWriteSamples, 1, none, [&](Library& l, int i) {
    auto rec = HistoryImage(patient, firstTransaction + i, 90000 + i);
    return l.add(l.history, rec.data()) != 0;
  });
  row("add");
  Measure(
      sides, kWriteSamples, 1,
      [&](Library& l, int i) {
        const int32_t key = firstTransaction + i;
        l.find(l.history, 57, &key, l.record.data());
      },
      [&](Library& l, int i) {
        auto rec = HistoryImage(patient, firstTransaction + i, 90000 + i);
        rec[history_record::kFee.offset] = 1; /* no key changes */
        return l.write(l.history, rec.data()) != 0;
      });
  row("rewrite");
  return rows;
}

/* The large practice (made once in `base`) made over twice from one copy, with the same
** layout: with room for checksums in `checked`, without in `plain`. */
bool PrepareData(const std::string& base, const std::string& checked, const std::string& plain) {
  if (!MakeLargePractice(base)) return false;
  for (const auto& [to, reserved] : {std::pair{checked, 8}, std::pair{plain, 0}}) {
    const std::string copy = to + "\\pellora.db";
    if (GetFileAttributesA(copy.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    CreateDirectoryA(to.c_str(), nullptr);
    if (!CopyFileA((base + "\\pellora.db").c_str(), copy.c_str(), TRUE)) return false;
    const std::string error = RemakeDatabase(copy, reserved);
    if (!error.empty()) {
      std::fprintf(stderr, "checksum_bench: %s\n", error.c_str());
      return false;
    }
  }
  return true;
}

/* Header byte 20 of a database file: the reserved bytes of each page. */
int ReservedBytes(const std::string& db) {
  unsigned char header[100] = {};
  HANDLE h = CreateFileA(db.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  DWORD got = 0;
  if (h != INVALID_HANDLE_VALUE) ReadFile(h, header, sizeof header, &got, nullptr), CloseHandle(h);
  return got == sizeof header ? header[20] : -1;
}

/* A copy of PLRDB32.dll (beside this program) under `name` in `dir`: a library of its own. */
std::string LibraryCopy(const std::string& dir, const char* name) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string from = exe;
  from = from.substr(0, from.find_last_of("\\/")) + "\\PLRDB32.dll";
  const std::string to = dir + "\\" + name;
  CopyFileA(from.c_str(), to.c_str(), FALSE);
  return to;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 1;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = std::string(temp) + "checksum_bench";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else dir = argv[i];
  }
  CreateDirectoryA(dir.c_str(), nullptr);
  const std::string checked = dir + "\\checked", plain = dir + "\\plain";
  if (!PrepareData(dir + "\\base", checked, plain)) {
    std::fprintf(stderr, "checksum_bench: the practices could not be made in %s\n", dir.c_str());
    return 4;
  }
  std::printf("reserved bytes per page: %d with checksums, %d without\n",
              ReservedBytes(checked + "\\pellora.db"), ReservedBytes(plain + "\\pellora.db"));
  std::vector<HistorySample> samples;
  int32_t firstTransaction = 0;
  {
    RawDatabase raw;
    if (!raw.Open(checked + "\\pellora.db")) return 4;
    std::printf("%ld history records\n", raw.HistorySamples(kReadSamples, &samples));
    firstTransaction = raw.HighestTransaction() + 1;
  }
  if (samples.size() < size_t(kReadSamples)) return 4;
  Side sides[2];
  if (!sides[0].lib.Load(LibraryCopy(dir, "PLRDB32_checked.dll"), checked) ||
      !sides[1].lib.Load(LibraryCopy(dir, "PLRDB32_plain.dll"), plain)) {
    std::fprintf(stderr, "checksum_bench: a copy of the library could not open its practice\n");
    return 4;
  }
  std::vector<std::vector<Row>> all;
  for (int run = 0; run < runs; ++run) {
    std::printf("\n%-24s %10s %10s %8s  %-4s %10s %10s %8s\n", "operation (us)", "checksums",
                "without", "ratio", "", "mean", "mean", "ratio");
    std::printf("%-24s %10s %10s %8s  <=%.2f\n", "", "median", "median", "", kTarget);
    /* Each run adds records of its own. */
    all.push_back(RunOnce(sides, samples, firstTransaction + run * kWriteSamples + 1000000));
  }
  if (runs > 1) {
    std::printf("\nmedians of the %d runs\n", runs);
    for (size_t r = 0; r < all[0].size(); ++r) {
      std::vector<double> c, p, cm, pm;
      for (const auto& rows : all) {
        c.push_back(rows[r].checked), p.push_back(rows[r].plain);
        cm.push_back(rows[r].checkedMean), pm.push_back(rows[r].plainMean);
      }
      Print({all[0][r].name, Median(c), Median(p), Median(cm), Median(pm)});
    }
  }
  for (Side& s : sides) s.lib.end(s.lib.session);
  return 0;
}
