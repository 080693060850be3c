/*
** kdb_bench.cpp - the record library's calls against raw SQLite on the same data.
**
**   kdb_bench [DIR]
**
** On a practice database of at least 100,000 procedure history records (data file 55), times
** find exact (index 57), find at or after (56), next (56), a 50-record set walk (56, one
** patient), add, rewrite and delete through PLRDB32.dll, and beside each, sample for sample in
** the same run, the equivalent raw SQLite prepared statement on the same database file. Prints
** the medians in microseconds and the ratio library/raw against the targets (reads 1.5x,
** writes 1.2x). For reads it also times the statement the library itself runs, which tells
** the cost of the statement's shape from the cost of the library around it.
**
** DIR defaults to %TEMP%\kdb_bench_data; without a database there it is made once with
** "pelloradb create" and "pelloradb seed-large --patients 2000 --history 50" and kept.
*/
#include "bench_clock.h"
#include "bench_raw.h"

#include "kdb.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kReadSamples = 3000;
constexpr int kWalkSamples = 1000;
constexpr int kWriteSamples = 300;
constexpr long kRecordsWanted = 100000;

struct Timings {
  std::vector<double> library, raw, librarySql;
};

/* Times one sample of each side, alternating, so that drift hits both alike. `setup` runs
** untimed before each sample. */
template <class Setup, class Lib, class Raw>
Timings Measure(int samples, Setup setup, Lib library, Raw raw) {
  Timings t;
  for (int i = 0; i < samples; ++i) {
    setup(i);
    double a = Now();
    if (!library(i)) {
      std::fprintf(stderr, "library call failed at sample %d\n", i);
      std::exit(4);
    }
    double b = Now();
    if (!raw(i)) {
      std::fprintf(stderr, "raw statement failed at sample %d\n", i);
      std::exit(4);
    }
    double c = Now();
    t.library.push_back(b - a);
    t.raw.push_back(c - b);
  }
  return t;
}

/* Times the statement the library runs, alone, for each sample. */
template <class Statement>
void TimeLibrarySql(int samples, Timings* t, Statement statement) {
  for (int i = 0; i < samples; ++i) {
    const double a = Now();
    statement(i);
    t->librarySql.push_back(Now() - a);
  }
}

void Report(const char* name, const Timings& t, double target) {
  const double lib = Median(t.library), raw = Median(t.raw);
  const double ratio = raw > 0 ? lib / raw : 0;
  std::printf("%-22s %10.1f %10.1f %7.2fx  %4.1fx %-5s", name, lib, raw, ratio, target,
              ratio <= target ? "ok" : "MISS");
  if (!t.librarySql.empty()) std::printf(" %10.1f", Median(t.librarySql));
  std::printf("\n");
}

bool RunTool(const std::string& arguments) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string path = exe;
  path = path.substr(0, path.find_last_of("\\/")) + "\\pelloradb.exe";
  std::string cmd = "\"" + path + "\" " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(path.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return false;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return code == 0;
}

bool PrepareData(const std::string& dir) {
  if (GetFileAttributesA((dir + "\\pellora.db").c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  CreateDirectoryA(dir.c_str(), nullptr);
  std::printf("making the benchmark database in %s (once)...\n", dir.c_str());
  const double started = Now();
  if (!RunTool("create \"" + dir + "\"") ||
      !RunTool("seed-large \"" + dir + "\" --patients 2000 --history 50"))
    return false;
  std::printf("made in %.0f s\n", (Now() - started) / 1e6);
  return true;
}

/* A history record image with the fields the indexes read. */
std::vector<uint8_t> HistoryImage(int32_t patient, int32_t transaction, int32_t date) {
  std::vector<uint8_t> rec(kHistorySize, 0);
  std::memcpy(&rec[2], &patient, 4);
  std::memcpy(&rec[6], &transaction, 4);
  std::memcpy(&rec[10], &patient, 4);
  rec[14] = 'c';
  std::memcpy(&rec[16], &date, 4);
  return rec;
}

}  // namespace

int main(int argc, char** argv) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string dir = argc > 1 ? argv[1] : std::string(temp) + "kdb_bench_data";
  if (!PrepareData(dir)) {
    std::fprintf(stderr, "kdb_bench: the benchmark database could not be made in %s\n",
                 dir.c_str());
    return 4;
  }
  RawDatabase raw;
  if (!raw.Open(dir + "\\pellora.db")) return 4;
  std::vector<HistorySample> samples;
  const long records = raw.HistorySamples(kReadSamples, &samples);
  if (records < kRecordsWanted) {
    std::fprintf(stderr, "kdb_bench: %s holds %ld history records, %ld wanted; remove it and "
                         "run again to make a new one\n", dir.c_str(), records, kRecordsWanted);
    return 4;
  }
  if (KDB_InitDataBase(dir.c_str()) != 1) return 4;
  const KDB_SESSION session = KDB_StartSession(1);
  const KDB_HANDLE file = session ? KDB_OpenFile(session, kHistoryFile) : 0;
  if (!file) return 4;
  std::vector<uint8_t> record(8192);
  std::vector<uint8_t> rawRecord(8192);

  std::printf("%ld history records; medians in microseconds\n", records);
  std::printf("%-22s %10s %10s %8s %6s %-5s %10s\n", "operation", "library", "raw", "ratio",
              "target", "", "lib's SQL");
  auto none = [](int) {};

  // Find exact on the unique transaction number (index 57).
  Timings t = Measure(
      kReadSamples, none,
      [&](int i) { return KDB_FindRec(file, 57, &samples[i].transaction, record.data()) != 0; },
      [&](int i) { return raw.FindTransaction(samples[i].transaction, rawRecord.data()); });
  TimeLibrarySql(kReadSamples, &t,
                 [&](int i) {
                   raw.LibraryFindTransaction(samples[i].transaction, rawRecord.data());
                 });
  Report("find exact (57)", t, 1.5);

  // Find at or after on (patient, kind 0, date 0) of index 56: the patient's first entry.
  auto patientKey = [&](int i) {
    uint8_t key[9] = {};
    std::memcpy(key, &samples[i].patient, 4);
    return std::vector<uint8_t>(key, key + 9);
  };
  t = Measure(
      kReadSamples, none,
      [&](int i) {
        const auto key = patientKey(i);
        return KDB_GreaterThanOrEqualRec(file, 56, key.data(), record.data()) != 0;
      },
      [&](int i) { return raw.FindPatientAtOrAfter(samples[i].patient, rawRecord.data()); });
  TimeLibrarySql(kReadSamples, &t,
                 [&](int i) { raw.LibraryFindAtOrAfter(samples[i].patient, rawRecord.data()); });
  Report("find at or after (56)", t, 1.5);

  // Next in index 56 from a record made current (untimed) by a search.
  RawCursor cursor;
  t = Measure(
      kReadSamples,
      [&](int i) {
        const auto key = patientKey(i);
        KDB_GreaterThanOrEqualRec(file, 56, key.data(), record.data());
        raw.PositionAtPatient(samples[i].patient, &cursor);
      },
      [&](int) { return KDB_NextRec(file, 56, record.data()) != 0; },
      [&](int) { return raw.Next(&cursor, rawRecord.data()); });
  for (int i = 0; i < kReadSamples; ++i) {
    raw.PositionAtPatient(samples[i].patient, &cursor);  // untimed, as above
    TimeLibrarySql(1, &t, [&](int) { raw.LibraryNext(&cursor, rawRecord.data()); });
  }
  Report("next (56)", t, 1.5);

  // A whole patient's history: a set of 50 records on a 4-byte prefix of index 56.
  t = Measure(
      kWalkSamples, none,
      [&](int i) {
        const auto key = patientKey(i);
        const KDB_SET set = KDB_StartSet(file, 56, 0, key.data(), record.data(), 4);
        if (!set) return false;
        int n = 1;
        while (KDB_NextRecInSet(set, record.data())) ++n;
        KDB_EndSet(set);
        return n == 50;
      },
      [&](int i) { return raw.WalkPatient(samples[i].patient, rawRecord.data()) == 50; });
  TimeLibrarySql(kWalkSamples, &t,
                 [&](int i) { raw.LibraryWalkPatient(samples[i].patient, rawRecord.data()); });
  Report("set walk, 50 records", t, 1.5);
  // Where a walk's time goes: the same statements inside one read transaction, and the check
  // that would tell whether another connection wrote in between.
  Timings inOneRead;
  TimeLibrarySql(kWalkSamples, &inOneRead, [&](int i) {
    raw.LibraryWalkPatientInOneRead(samples[i].patient, rawRecord.data());
  });
  Timings dataVersion;
  TimeLibrarySql(kReadSamples, &dataVersion, [&](int) { raw.DataVersion(); });
  std::printf("  profile: the walk's 50 statements in one read transaction %.1f; "
              "PRAGMA data_version %.1f\n",
              Median(inOneRead.librarySql), Median(dataVersion.librarySql));

  // Writes: new entries with fresh transaction numbers, rewritten, then deleted again, so
  // the database is as it was afterwards.
  const int32_t firstTransaction = raw.HighestTransaction() + 1;
  const int32_t patient = samples[0].patient;
  std::vector<int64_t> rawRecnos(kWriteSamples);
  auto libTransaction = [&](int i) { return firstTransaction + 2 * i; };
  auto rawTransaction = [&](int i) { return firstTransaction + 2 * i + 1; };
  t = Measure(
      kWriteSamples, none,
      [&](int i) {
        auto rec = HistoryImage(patient, libTransaction(i), 90000 + i);
        return KDB_AddRec(file, rec.data()) != 0;
      },
      [&](int i) {
        auto rec = HistoryImage(patient, rawTransaction(i), 90000 + i);
        return raw.Add(rec.data(), &rawRecnos[i]);
      });
  Report("add", t, 1.2);

  t = Measure(
      kWriteSamples,
      [&](int i) {
        const int32_t key = libTransaction(i);
        KDB_FindRec(file, 57, &key, record.data());
      },
      [&](int i) {
        auto rec = HistoryImage(patient, libTransaction(i), 90000 + i);
        rec[28] = 1;  // the fee: no key changes
        return KDB_WriteRec(file, rec.data()) != 0;
      },
      [&](int i) {
        auto rec = HistoryImage(patient, rawTransaction(i), 90000 + i);
        rec[28] = 1;
        return raw.Rewrite(rawRecnos[i], rec.data());
      });
  Report("rewrite", t, 1.2);

  t = Measure(
      kWriteSamples,
      [&](int i) {
        const int32_t key = libTransaction(i);
        KDB_FindRec(file, 57, &key, record.data());
      },
      [&](int) { return KDB_DeleteCurRec(file) != 0; },
      [&](int i) {
        auto rec = HistoryImage(patient, rawTransaction(i), 90000 + i);
        return raw.Delete(rawRecnos[i], rec.data());
      });
  Report("delete", t, 1.2);

  KDB_CloseFile(file);
  KDB_EndSession(session);
  return 0;
}
