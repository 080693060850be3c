/*
** kdb_bench.cpp - the record library's calls against raw SQLite on the same data.
**
**   kdb_bench [--runs N] [--peer read|write|none] [DIR]
**
** On a practice database of at least 100,000 procedure history records (data file 55), times
** find exact (index 57), find at or after (56), next (56), a 50-record set walk (56, one
** patient), a burst as condition gathering reads (20 patients' sets of 50 entries, each entry's
** procedure code found in data file 1: 1,000 set steps and 1,000 code finds), add, rewrite and
** delete through PLRDB32.dll. Beside each, sample for sample in the same run, the equivalent
** raw SQLite prepared statements on the same database file, once in autocommit (a read
** transaction per statement: "raw") and once inside one open read transaction (the floor: the
** work without the transaction). Prints the medians in microseconds, the ratios and the
** targets; for reads also the library's own statement run raw on the floor ("lib SQL"), which
** tells the statement's shape from the library around it. With --runs N it runs N times and
** ends with every run's medians and their spread.
**
** While it runs, a second process (this program again) works on the same database through the
** library: --peer read (the default) walks random patients' histories with their code finds,
** --peer write rewrites a note every 2 ms; --peer none starts no second process.
**
** DIR defaults to %TEMP%\kdb_bench_data; without a database there it is made once with
** "pelloradb create" and "pelloradb seed-large --patients 2000 --history 50" and kept.
*/
#include "bench_clock.h"
#include "bench_raw.h"
#include "bench_process.h"

#include "kdb.h"
#include "records/note_record.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kReadSamples = 3000;
constexpr int kWalkSamples = 1000;
constexpr int kBurstSamples = 60;
constexpr int kBurstPatients = 20; /* 20 sets of 50 entries: 1,000 steps and code finds */
constexpr int kWriteSamples = 600;
constexpr long kRecordsWanted = 100000;
constexpr short kCodeFile = procedure_code_record::kFile;
constexpr short kCodeIndex = procedure_code_record::kIndexId;

/* The index-56 search key {patient, kind 0, date 0}: the patient's first entry. */
std::vector<uint8_t> PatientKey(int32_t patient) {
  std::vector<uint8_t> key(9, 0);
  std::memcpy(key.data(), &patient, 4);
  return key;
}

[[noreturn]] void Fail(const char* what, int sample) {
  std::fprintf(stderr, "kdb_bench: %s failed at sample %d\n", what, sample);
  std::exit(4);
}

/* ---- the second process ---------------------------------------------------------------- */

std::string StopEventName(DWORD parent) {
  return "kdb_bench_peer_stop_" + std::to_string(parent);
}

/* Reads (or writes) through the library until the parent sets the stop event or ends. */
int RunPeer(const std::string& mode, const std::string& dir, DWORD parentId, int32_t first,
            int32_t last) {
  HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, parentId);
  HANDLE stop = OpenEventA(SYNCHRONIZE, FALSE, StopEventName(parentId).c_str());
  if (!parent || !stop || KDB_InitDataBase(dir.c_str()) != 1) return 2;
  const KDB_SESSION s = KDB_StartSession(1);
  const KDB_HANDLE history = s ? KDB_OpenFile(s, kHistoryFile) : 0;
  const KDB_HANDLE codes = s ? KDB_OpenFile(s, kCodeFile) : 0;
  const KDB_HANDLE notes = s ? KDB_OpenFile(s, note_record::kFile) : 0;
  if (!history || !codes || !notes) return 2;
  std::mt19937 random(parentId);
  std::vector<uint8_t> rec(8192), code(8192);
  long done = 0;
  std::vector<uint8_t> note(note_record::kFixedSize, 0);
  note[0] = 76; /* a note type of the benchmark's own, patient 0 */
  if (mode == "write" && !KDB_AddRec(notes, note.data())) return 4;
  HANDLE waits[2] = {stop, parent};
  while (WaitForMultipleObjects(2, waits, FALSE, mode == "write" ? 2 : 1) == WAIT_TIMEOUT) {
    if (mode == "write") {
      std::snprintf(reinterpret_cast<char*>(&note[note_record::kText.offset]), 20, "%ld", done);
      if (!KDB_WriteRec(notes, note.data())) return 4;
      ++done;
      continue;
    }
    const int32_t patient = first + static_cast<int32_t>(random() % uint32_t(last - first + 1));
    const auto key = PatientKey(patient);
    const KDB_SET set = KDB_StartSet(history, 56, 0, key.data(), rec.data(), 4);
    if (!set) continue;
    do {
      KDB_FindRec(codes, kCodeIndex, &rec[history_record::kCodeId.offset], code.data());
    } while (KDB_NextRecInSet(set, rec.data()));
    KDB_EndSet(set);
    ++done;
  }
  if (mode == "write") KDB_DeleteCurRec(notes);
  std::printf("second process: %ld %s\n", done, mode == "write" ? "rewrites" : "history walks");
  KDB_EndSession(s);
  return 0;
}

/* The second process, started and stopped by the benchmark. */
class Peer {
 public:
  bool Start(const std::string& mode, const std::string& dir, int32_t first, int32_t last) {
    stop_ = CreateEventA(nullptr, TRUE, FALSE, StopEventName(GetCurrentProcessId()).c_str());
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string cmd = "\"" + std::string(exe) + "\" --as-peer " + mode + " \"" + dir + "\" " +
                      std::to_string(GetCurrentProcessId()) + " " + std::to_string(first) + " " +
                      std::to_string(last);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    return CreateProcessA(exe, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_);
  }
  bool Running() const { return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }
  ~Peer() {
    if (!pi_.hProcess) return;
    SetEvent(stop_);
    if (WaitForSingleObject(pi_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 9);
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
    CloseHandle(stop_);
  }

 private:
  HANDLE stop_ = nullptr;
  PROCESS_INFORMATION pi_{};
};

/* ---- measuring --------------------------------------------------------------------------- */

struct Timings {
  std::vector<double> library, raw, floor, librarySql;
};

/* Between the blocks of samples of one side, the other sides hold no read transaction: in one
** process, SQLite's connections share their locks on the log's index, so a connection holding
** one would spare the others the cost of theirs. */
struct Sides {
  std::function<void()> libraryDone, floorBegin, floorDone;
};

/* Times `samples` samples of each side in blocks of `block`, the sides taking turns, so that
** drift hits all alike. `setup(i, side)` runs untimed before each sample (side 0 library,
** 1 raw, 2 floor). */
/* Times samples from .. to - 1 of one side (`side` for `setup`) into `out`. */
template <class Setup, class Body>
void TimeBlock(int from, int to, int side, Setup& setup, Body& body, std::vector<double>* out,
               const char* what) {
  for (int i = from; i < to; ++i) {
    setup(i, side);
    const double a = Now();
    if (!body(i)) Fail(what, i);
    out->push_back(Now() - a);
  }
}

template <class Setup, class Lib, class Raw, class Floor>
Timings Measure(const Sides& sides, int samples, Setup setup, Lib library, Raw raw, Floor floor,
                int block = 50) {
  Timings t;
  for (int from = 0; from < samples; from += block) {
    const int to = std::min(samples, from + block);
    TimeBlock(from, to, 0, setup, library, &t.library, "library call");
    sides.libraryDone();
    TimeBlock(from, to, 1, setup, raw, &t.raw, "raw statement");
    sides.floorBegin();
    TimeBlock(from, to, 2, setup, floor, &t.floor, "raw statement in one transaction");
    sides.floorDone();
  }
  return t;
}

/* Targets of a row; 0 = none. */
struct Target {
  double micros, overRaw, overFloor;
};

struct Row {
  std::string name;
  double library, raw, floor, librarySql;
  Target target;
  bool Met() const {
    return (!target.micros || library <= target.micros) &&
           (!target.overRaw || library <= target.overRaw * raw) &&
           (!target.overFloor || !floor || library <= target.overFloor * floor);
  }
};

std::string TargetText(const Target& t) {
  std::string s;
  char part[32];
  if (t.micros) std::snprintf(part, sizeof part, "<=%.0fus ", t.micros), s += part;
  if (t.overRaw) std::snprintf(part, sizeof part, "%.1fx raw ", t.overRaw), s += part;
  if (t.overFloor) std::snprintf(part, sizeof part, "%.0fx floor", t.overFloor), s += part;
  return s.empty() ? "-" : s;
}

void PrintHeader() {
  std::printf("%-30s %9s %9s %9s %8s %8s  %-26s %9s\n", "operation", "library", "raw", "floor",
              "lib/raw", "lib/flr", "target", "lib SQL");
}

void PrintRow(const Row& r) {
  std::printf("%-30s %9.1f %9.1f ", r.name.c_str(), r.library, r.raw);
  if (r.floor) std::printf("%9.1f ", r.floor);
  else std::printf("%9s ", "-");
  std::printf("%7.2fx ", r.raw ? r.library / r.raw : 0);
  if (r.floor) std::printf("%7.2fx ", r.library / r.floor);
  else std::printf("%8s ", "-");
  std::printf(" %-21s %-4s", TargetText(r.target).c_str(), r.target.micros || r.target.overRaw ||
                                                               r.target.overFloor
                                                           ? (r.Met() ? "ok" : "MISS")
                                                           : "");
  if (r.librarySql) std::printf(" %9.1f", r.librarySql);
  std::printf("\n");
  std::fflush(stdout);
}

Row MakeRow(const char* name, const Timings& t, Target target) {
  return {name, Median(t.library), Median(t.raw), Median(t.floor), Median(t.librarySql), target};
}

/* What one run works on. */
struct Bench {
  RawDatabase raw, floor;
  std::vector<HistorySample> samples;
  KDB_SESSION session = 0;
  KDB_HANDLE history = 0, codes = 0;
  std::vector<uint8_t> record = std::vector<uint8_t>(8192), code = std::vector<uint8_t>(8192),
                       rawRecord = std::vector<uint8_t>(8192);

  /* The next read of the session begins a new snapshot (entering a locking state ends it). */
  void FreshSnapshot() {
    KDB_LKISAM(session, KDB_LOCK_PLAIN);
    KDB_LKISAM(session, KDB_LOCK_END);
  }
  int32_t Patient(int i) const { return samples[size_t(i) % samples.size()].patient; }
  /* The library's walk of a patient's history; the number of entries read. */
  int Walk(int32_t patient, bool withCodes) {
    const auto key = PatientKey(patient);
    const KDB_SET set = KDB_StartSet(history, 56, 0, key.data(), record.data(), 4);
    if (!set) return 0;
    int n = 0;
    do {
      if (withCodes && !KDB_FindRec(codes, kCodeIndex,
                                    &record[history_record::kCodeId.offset], code.data()))
        return -1;
      ++n;
    } while (KDB_NextRecInSet(set, record.data()));
    KDB_EndSet(set);
    return n;
  }
};

/* Times the library's statement, run raw on the floor, for each sample. */
template <class Statement>
void TimeLibrarySql(RawDatabase& floor, int samples, Timings* t, Statement statement) {
  floor.BeginRead();
  for (int i = 0; i < samples; ++i) {
    const double a = Now();
    statement(i);
    t->librarySql.push_back(Now() - a);
  }
  floor.EndRead();
}

std::vector<Row> RunOnce(Bench& b) {
  std::vector<Row> rows;
  auto& samples = b.samples;
  RawDatabase& raw = b.raw;
  RawDatabase& floor = b.floor;
  uint8_t* record = b.record.data();
  uint8_t* rawRecord = b.rawRecord.data();
  auto add = [&](Row r) {
    PrintRow(r);
    rows.push_back(r);
  };
  const Sides reads{[&] { b.FreshSnapshot(); }, [&] { floor.BeginRead(); },
                    [&] { floor.EndRead(); }};
  auto none = [](int, int) {};

  // Find exact on the unique transaction number (index 57).
  Timings t = Measure(
      reads, kReadSamples, none,
      [&](int i) { return KDB_FindRec(b.history, 57, &samples[i].transaction, record) != 0; },
      [&](int i) { return raw.FindTransaction(samples[i].transaction, rawRecord); },
      [&](int i) { return floor.FindTransaction(samples[i].transaction, rawRecord); });
  TimeLibrarySql(floor, kReadSamples, &t, [&](int i) {
    floor.LibraryFindTransaction(samples[i].transaction, rawRecord);
  });
  add(MakeRow("find exact (57)", t, {5, 1.5, 3}));

  // Find at or after on (patient, kind 0, date 0) of index 56: the patient's first entry.
  t = Measure(
      reads, kReadSamples, none,
      [&](int i) {
        const auto key = PatientKey(samples[i].patient);
        return KDB_GreaterThanOrEqualRec(b.history, 56, key.data(), record) != 0;
      },
      [&](int i) { return raw.FindPatientAtOrAfter(samples[i].patient, rawRecord); },
      [&](int i) { return floor.FindPatientAtOrAfter(samples[i].patient, rawRecord); });
  TimeLibrarySql(floor, kReadSamples, &t,
                 [&](int i) { floor.LibraryFindAtOrAfter(samples[i].patient, rawRecord); });
  add(MakeRow("find at or after (56)", t, {0, 1.5, 3}));

  // Next in index 56 from a record made current (untimed) by a search.
  RawCursor cursor;
  t = Measure(
      reads, kReadSamples,
      [&](int i, int side) {
        if (side == 0) {
          const auto key = PatientKey(samples[i].patient);
          KDB_GreaterThanOrEqualRec(b.history, 56, key.data(), record);
        } else {
          (side == 1 ? raw : floor).PositionAtPatient(samples[i].patient, &cursor);
        }
      },
      [&](int) { return KDB_NextRec(b.history, 56, record) != 0; },
      [&](int) { return raw.Next(&cursor, rawRecord); },
      [&](int) { return floor.Next(&cursor, rawRecord); });
  floor.BeginRead();
  for (int i = 0; i < kReadSamples; ++i) {
    floor.PositionAtPatient(samples[i].patient, &cursor);  // untimed, as above
    const double a = Now();
    floor.LibraryNext(&cursor, rawRecord);
    t.librarySql.push_back(Now() - a);
  }
  floor.EndRead();
  add(MakeRow("next (56)", t, {0, 1.5, 3}));

  // A whole patient's history: a set of 50 records on a 4-byte prefix of index 56, the walks
  // following each other (so sharing snapshots as the library's rules allow), then each walk
  // in a snapshot of its own.
  for (bool fresh : {false, true}) {
    t = Measure(
        reads, kWalkSamples, [&](int, int side) { if (fresh && side == 0) b.FreshSnapshot(); },
        [&](int i) { return b.Walk(samples[i].patient, false) == 50; },
        [&](int i) { return raw.WalkPatient(samples[i].patient, rawRecord) == 50; },
        [&](int i) { return floor.WalkPatient(samples[i].patient, rawRecord) == 50; });
    TimeLibrarySql(floor, kWalkSamples, &t,
                   [&](int i) { floor.LibraryWalkPatient(samples[i].patient, rawRecord); });
    add(MakeRow(fresh ? "set walk 50, own snapshot" : "set walk, 50 records", t,
                fresh ? Target{0, 0, 0} : Target{0, 1.2, 2}));
  }

  // Condition gathering's reads: 20 patients' histories, each entry's code found. Each burst
  // begins a snapshot of its own, as a service call would.
  auto burstRaw = [&](RawDatabase& db, int i, std::vector<double>* findTimes) {
    int n = 0;
    for (int p = 0; p < kBurstPatients; ++p)
      n += db.WalkPatient(b.Patient(i * kBurstPatients + p), rawRecord,
                                   b.code.data(), findTimes);
    return n == kBurstPatients * 50;
  };
  t = Measure(
      reads, kBurstSamples, [&](int, int side) { if (side == 0) b.FreshSnapshot(); },
      [&](int i) {
        int n = 0;
        for (int p = 0; p < kBurstPatients; ++p) n += b.Walk(b.Patient(i * kBurstPatients + p), true);
        return n == kBurstPatients * 50;
      },
      [&](int i) { return burstRaw(raw, i, nullptr); },
      [&](int i) { return burstRaw(floor, i, nullptr); });
  add(MakeRow("burst: 1,000 steps + finds", t, {10000, 0, 0}));

  // The code finds inside such bursts, each timed alone (the steps between untimed).
  Timings finds;
  for (int i = 0; i < kBurstSamples / 4; ++i) {
    b.FreshSnapshot();
    for (int p = 0; p < kBurstPatients; ++p) {
      const auto key = PatientKey(b.Patient(i * kBurstPatients + p));
      const KDB_SET set = KDB_StartSet(b.history, 56, 0, key.data(), record, 4);
      if (!set) Fail("burst set", i);
      do {
        const double a = Now();
        if (!KDB_FindRec(b.codes, kCodeIndex, &record[history_record::kCodeId.offset],
                         b.code.data()))
          Fail("burst code find", i);
        finds.library.push_back(Now() - a);
      } while (KDB_NextRecInSet(set, record));
      KDB_EndSet(set);
    }
    b.FreshSnapshot();
    burstRaw(raw, i, &finds.raw);
    floor.BeginRead();
    burstRaw(floor, i, &finds.floor);
    floor.EndRead();
  }
  add(MakeRow("  code find in a burst (2)", finds, {5, 0, 3}));

  // Writes: new entries with fresh transaction numbers, rewritten, then deleted again, so
  // the database is as it was afterwards. Library and raw writes alternate one by one: the
  // log's checkpoints, which some commits pay for the others, fall on both sides alike.
  const Sides writes{[&] { b.FreshSnapshot(); }, [] {}, [] {}};
  const int32_t firstTransaction = raw.HighestTransaction() + 1;
  const int32_t patient = samples[0].patient;
  std::vector<int64_t> rawRecnos(kWriteSamples);
  auto libTransaction = [&](int i) { return firstTransaction + 2 * i; };
  auto rawTransaction = [&](int i) { return firstTransaction + 2 * i + 1; };
  auto noFloor = [](int) { return true; };
  t = Measure(
      writes, kWriteSamples, none,
      [&](int i) {
        auto rec = HistoryImage(patient, libTransaction(i), 90000 + i);
        return KDB_AddRec(b.history, rec.data()) != 0;
      },
      [&](int i) {
        auto rec = HistoryImage(patient, rawTransaction(i), 90000 + i);
        return raw.Add(rec.data(), &rawRecnos[i]);
      },
      noFloor, 1);
  t.floor.clear();
  add(MakeRow("add", t, {0, 1.2, 0}));

  auto findWritten = [&](int i, int side) {
    if (side != 0) return;
    const int32_t key = libTransaction(i);
    KDB_FindRec(b.history, 57, &key, record);
  };
  t = Measure(
      writes, kWriteSamples, findWritten,
      [&](int i) {
        auto rec = HistoryImage(patient, libTransaction(i), 90000 + i);
        rec[history_record::kFee.offset] = 1;  // no key changes
        return KDB_WriteRec(b.history, rec.data()) != 0;
      },
      [&](int i) {
        auto rec = HistoryImage(patient, rawTransaction(i), 90000 + i);
        rec[history_record::kFee.offset] = 1;
        return raw.Rewrite(rawRecnos[i], rec.data());
      },
      noFloor, 1);
  t.floor.clear();
  add(MakeRow("rewrite", t, {0, 1.2, 0}));

  t = Measure(
      writes, kWriteSamples, findWritten, [&](int) { return KDB_DeleteCurRec(b.history) != 0; },
      [&](int i) {
        auto rec = HistoryImage(patient, rawTransaction(i), 90000 + i);
        return raw.Delete(rawRecnos[i], rec.data());
      },
      noFloor, 1);
  t.floor.clear();
  add(MakeRow("delete", t, {0, 1.2, 0}));
  return rows;
}

/* Every run's medians of one column, and their spread (highest / lowest). */
void PrintSpread(const std::vector<std::vector<Row>>& runs) {
  std::printf("\nmedians of %zu runs (library | raw | floor), spread = highest / lowest:\n",
              runs.size());
  for (size_t r = 0; r < runs[0].size(); ++r) {
    std::printf("%-30s", runs[0][r].name.c_str());
    for (int column = 0; column < 3; ++column) {
      if (column == 2 && !runs[0][r].floor) {
        std::printf(" -");
        continue;
      }
      double lo = 1e300, hi = 0;
      for (const auto& run : runs) {
        const Row& row = run[r];
        const double v = column == 0 ? row.library : column == 1 ? row.raw : row.floor;
        std::printf(" %.1f", v);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      if (hi > 0) std::printf(" (%.2f)", lo > 0 ? hi / lo : 0);
      std::printf(column < 2 ? " |" : "");
    }
    bool met = true;
    for (const auto& run : runs) met = met && run[r].Met();
    std::printf("  %s\n", met ? "met in every run" : "MISSED in a run");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && !std::strcmp(argv[1], "--as-peer"))
    return RunPeer(argv[2], argv[3], std::strtoul(argv[4], nullptr, 10), std::atol(argv[5]),
                   std::atol(argv[6]));
  int runs = 1;
  std::string peerMode = "read";
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = std::string(temp) + "kdb_bench_data";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--peer") && i + 1 < argc) peerMode = argv[++i];
    else dir = argv[i];
  }
  if (peerMode != "read" && peerMode != "write" && peerMode != "none") {
    std::fprintf(stderr, "usage: kdb_bench [--runs N] [--peer read|write|none] [DIR]\n");
    return 1;
  }
  if (!MakeLargePractice(dir)) {
    std::fprintf(stderr, "kdb_bench: the benchmark database could not be made in %s\n",
                 dir.c_str());
    return 4;
  }
  Bench b;
  if (!b.raw.Open(dir + "\\pellora.db") || !b.floor.Open(dir + "\\pellora.db")) return 4;
  const long records = b.raw.HistorySamples(kReadSamples, &b.samples);
  if (records < kRecordsWanted) {
    std::fprintf(stderr, "kdb_bench: %s holds %ld history records, %ld wanted; remove it and "
                         "run again to make a new one\n", dir.c_str(), records, kRecordsWanted);
    return 4;
  }
  if (KDB_InitDataBase(dir.c_str()) != 1) return 4;
  b.session = KDB_StartSession(1);
  b.history = b.session ? KDB_OpenFile(b.session, kHistoryFile) : 0;
  b.codes = b.session ? KDB_OpenFile(b.session, kCodeFile) : 0;
  if (!b.history || !b.codes) return 4;

  int32_t first = b.samples[0].patient, last = first;
  for (const HistorySample& s : b.samples) {
    first = std::min(first, s.patient);
    last = std::max(last, s.patient);
  }
  Peer peer;
  if (peerMode != "none") {
    if (!peer.Start(peerMode, dir, first, last)) {
      std::fprintf(stderr, "kdb_bench: the second process could not be started\n");
      return 4;
    }
    Sleep(1000); /* let it open the database and get going */
  }

  std::printf("%ld history records; medians in microseconds; second process: %s\n", records,
              peerMode.c_str());
  std::vector<std::vector<Row>> all;
  for (int run = 0; run < runs; ++run) {
    if (runs > 1) std::printf("\nrun %d of %d\n", run + 1, runs);
    PrintHeader();
    all.push_back(RunOnce(b));
  }
  if (peerMode != "none" && !peer.Running())
    std::printf("the second process ended early\n");
  if (runs > 1) PrintSpread(all);
  KDB_CloseFile(b.codes);
  KDB_CloseFile(b.history);
  KDB_EndSession(b.session);
  return 0;
}
