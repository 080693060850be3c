/*
** engines_bench.cpp - the record database's calls on both storage engines side by side in one
** run: the database file and a PostgreSQL database. Beside every server call, sample by sample
** in turn with it, its floor: the bare ODBC statement that does the least the call must do (a
** point read for a find, an autocommit INSERT for an add, an UPDATE for a rewrite, two advisory
** lock calls for a lock + unlock; server_floor.h), and the statements the library sent per call
** as the server counted them (pg_stat_statements, on a server scripts/bench set up).
**   engines_bench CONNECTION [--samples N]
** CONNECTION names an empty server database (ODBC keywords, no password). Two fresh data
** folders are made under %TEMP%; each gets 2000 patients and 2000 notes of 50 patients.
** Taking and releasing a record lock is timed against PLRDB32_plainlocks.dll, the same library
** built without making lock holders known. Taking and releasing an editing hold (a note's key)
** is timed sample by sample in turn with a record lock and unlock; and the editor's write-back
** of a note (found under its lock, rewritten) with and without reading the note's newest change
** (KDB_GetRecChange) before the write, again in turn, also through PLRDB32_separatechange.dll,
** the same library whose locked reads bring no change along (so its write-back without the
** check bears none of the check's cost, and its check is a lookup of its own).
*/
#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <type_traits>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "folders.h"
#include "kdb.h"
#include "kdb_admin.h"
#include "server_floor.h"

namespace {

constexpr long kPatients = 2000;
constexpr long kNotesPerPatient = 40;

using Rec = std::vector<unsigned char>;
void Put32(Rec& r, int at, long v) {
  for (int i = 0; i < 4; ++i) r[size_t(at + i)] = (unsigned char)(unsigned(v) >> (8 * i));
}
Rec Patient(long id) {
  Rec r(558, 0);
  Put32(r, 2, id);
  std::snprintf(reinterpret_cast<char*>(&r[10]), 20, "Name%ld", id);
  return r;
}
Rec Note(long patient, long date) {
  Rec r(64, 0);
  r[0] = 6;
  Put32(r, 2, patient);
  Put32(r, 6, date);
  std::snprintf(reinterpret_cast<char*>(&r[10]), 40, "note %ld of %ld", date, patient);
  return r;
}

struct Engine {
  std::string name, dir;
  KDB_SESSION s = 0;
  KDB_HANDLE patients = 0, notes = 0;
};

bool Fill(Engine& e) {
  if (KDB_InitDataBase(e.dir.c_str()) != 1 || !(e.s = KDB_StartSession(1))) return false;
  e.patients = KDB_OpenFile(e.s, 18);
  e.notes = KDB_OpenFile(e.s, 44);
  if (!e.patients || !e.notes) return false;
  for (long id = 1; id <= kPatients; ++id) {
    Rec p = Patient(id);
    if (!KDB_AddRec(e.patients, p.data())) return false;
  }
  for (long p = 1; p <= 50; ++p)
    for (long d = 1; d <= kNotesPerPatient; ++d) {
      Rec n = Note(p, d);
      if (!KDB_AddRec(e.notes, n.data())) return false;
    }
  return true;
}

void Close(Engine& e) {
  if (e.s) KDB_EndSession(e.s);
  e.s = 0;
}

/* The run's own data folder: made new for each run (a name left by an earlier or killed run is
** never taken) and removed, with both databases, however main ends. */
struct RunFolder {
  std::string path;
  Engine* engines;
  ~RunFolder() {
    if (path.empty()) return;
    for (int i = 0; i < 2; ++i) Close(engines[i]);
    RemoveTree(path);
  }
};

using Floor = ServerFloor::Kind;

struct Row {
  const char* name;
  double micros[2];
  /* The server's side: the floor's median, its kind, the library's statements per call. */
  double floor = 0;
  Floor kind = ServerFloor::kPointRead;
  double statements = -1;
};

/* The floor of the server side while it is measured; null on the file. */
ServerFloor* gFloor = nullptr;

/* Each of `calls` timed in turn sample by sample, its median into the row of its name. On the
** server each call's floor is timed in turn with it (first on every other sample), and the
** library's statements are counted after each call, outside the times. */
void InTurn(int samples, const std::vector<std::function<void(int)>>& calls,
            const std::vector<const char*>& names, const std::vector<Floor>& kinds,
            std::vector<Row>& rows, int side) {
  const size_t n = calls.size();
  std::vector<std::vector<double>> t(n), f(n);
  std::vector<long long> statements(n, 0);
  long long counted = gFloor ? gFloor->LibraryStatements() : -1;
  for (int i = 0; i < samples; ++i)
    for (size_t c = 0; c < n; ++c) {
      auto floor = [&] {
        double t0 = Now();
        gFloor->Run(kinds[c], i);
        f[c].push_back(Now() - t0);
      };
      if (gFloor && i % 2) floor();
      double t0 = Now();
      calls[c](i);
      t[c].push_back(Now() - t0);
      if (gFloor && !(i % 2)) floor();
      if (counted >= 0) {
        long long now = gFloor->LibraryStatements();
        statements[c] += now - counted;
        counted = now;
      }
    }
  for (size_t c = 0; c < n; ++c) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& x) { return std::strcmp(x.name, names[c]) == 0; });
    if (it == rows.end()) it = rows.insert(rows.end(), Row{names[c], {0, 0}});
    it->micros[side] = Median(t[c]);
    if (gFloor) {
      it->floor = Median(f[c]);
      it->kind = kinds[c];
      it->statements = counted >= 0 ? double(statements[c]) / samples : -1;
    }
  }
}

/* One call, timed as InTurn times it. */
void Op(const char* name, Floor kind, int samples, const std::function<void(int)>& call,
        std::vector<Row>& rows, int side) {
  InTurn(samples, {call}, {name}, {kind}, rows, side);
}

void Measure(Engine& e, int samples, std::vector<Row>& rows, int side) {
  Rec rec(2048), key(13);
  KDB_InitDataBase(e.dir.c_str());
  Op("find (patient by id)", ServerFloor::kPointRead, samples, [&](int i) {
        Rec k(4);
        Put32(k, 0, 1 + (i * 37) % kPatients);
        KDB_FindRec(e.patients, 19, k.data(), rec.data());
      }, rows, side);
  Rec first(4);
  Put32(first, 0, 1);
  KDB_FindRec(e.patients, 19, first.data(), rec.data());
  Op("next (patient index)", ServerFloor::kPointRead, samples, [&](int) {
        if (!KDB_NextRec(e.patients, 19, rec.data())) KDB_FindRec(e.patients, 19, first.data(), rec.data());
      }, rows, side);
  Op("set walk, 40 notes (whole)", ServerFloor::kRangeRead, samples / 4 + 1, [&](int i) {
        Rec k(13, 0);
        k[0] = 6;
        Put32(k, 1, 1 + i % 50);
        KDB_SET set = KDB_StartSet(e.notes, 45, 0, k.data(), rec.data(), 5);
        while (set && KDB_NextRecInSet(set, rec.data())) {
        }
        if (set) KDB_EndSet(set);
      }, rows, side);
  Op("add (note)", ServerFloor::kInsert, samples, [&](int i) {
        Rec n = Note(900 + i, 1);
        KDB_AddRec(e.notes, n.data());
      }, rows, side);
  Op("rewrite (patient)", ServerFloor::kUpdate, samples, [&](int i) {
        Rec k(4);
        Put32(k, 0, 1 + (i * 37) % kPatients);
        KDB_FindRec(e.patients, 19, k.data(), rec.data());
        rec[40] = (unsigned char)i;
        KDB_WriteRec(e.patients, rec.data());
      }, rows, side);
  Op("delete (note)", ServerFloor::kDelete, samples, [&](int i) {
        Rec k(13, 0);
        k[0] = 6;
        Put32(k, 1, 900 + i);
        Put32(k, 5, 1);
        if (KDB_FindRec(e.notes, 45, k.data(), rec.data())) KDB_DeleteCurRec(e.notes);
      }, rows, side);
}

/* A copy of the library built for a comparison (bench/CMakeLists.txt), bound by name. */
struct PlainLibrary {
  short(WINAPI* init)(const char*);
  KDB_SESSION(WINAPI* start)(short);
  short(WINAPI* end)(KDB_SESSION);
  KDB_HANDLE(WINAPI* open)(KDB_SESSION, short);
  short(WINAPI* lockMode)(KDB_SESSION, short);
  short(WINAPI* find)(KDB_HANDLE, short, const void*, void*);
  short(WINAPI* unlock)(KDB_HANDLE);
  short(WINAPI* write)(KDB_HANDLE, const void*);
  short(WINAPI* change)(KDB_HANDLE, KDB_RECORD_CHANGE*);
  bool Load(const char* file) {
    HMODULE m = LoadLibraryA(file);
    if (!m) return false;
    auto bind = [m](auto& f, const char* name) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(
          reinterpret_cast<void*>(GetProcAddress(m, name)));
      return f != nullptr;
    };
    return bind(init, "KDB_InitDataBase") && bind(start, "KDB_StartSession") &&
           bind(end, "KDB_EndSession") && bind(open, "KDB_OpenFile") &&
           bind(lockMode, "KDB_LKISAM") && bind(find, "KDB_FindRec") &&
           bind(unlock, "KDB_UnlockCurRecord") && bind(write, "KDB_WriteRec") &&
           bind(change, "KDB_GetRecChange");
  }
};

/* Taking and releasing a patient's record lock (a locking search, then the unlock), with the
** holder made known (this library) and without (the plain library), sample by sample in turn. */
void MeasureLocks(Engine& e, PlainLibrary& plain, int samples, std::vector<Row>& rows, int side) {
  KDB_InitDataBase(e.dir.c_str());
  plain.init(e.dir.c_str());
  KDB_SESSION ps = plain.start(1);
  KDB_HANDLE ph = ps ? plain.open(ps, 18) : 0;
  KDB_LKISAM(e.s, 2);
  plain.lockMode(ps, 2);
  Rec rec(2048), k(4);
  InTurn(samples,
         {[&](int i) {
           Put32(k, 0, 1 + (i * 37) % kPatients);
           plain.find(ph, 19, k.data(), rec.data());
           plain.unlock(ph);
         },
          [&](int i) {
           Put32(k, 0, 1 + (i * 37) % kPatients);
           KDB_FindRec(e.patients, 19, k.data(), rec.data());
           KDB_UnlockCurRecord(e.patients);
         }},
         {"lock+unlock, holder unknown", "lock+unlock, holder known"},
         {ServerFloor::kAdvisoryPair, ServerFloor::kAdvisoryPair}, rows, side);
  KDB_LKISAM(e.s, 0);
  if (ps) plain.end(ps);
}

/* An editing hold on a note's key (its first 10 bytes), taken and released, beside a record
** lock of a patient taken by a locking search and released. */
void MeasureHolds(Engine& e, int samples, std::vector<Row>& rows, int side) {
  KDB_InitDataBase(e.dir.c_str());
  KDB_LKISAM(e.s, 2);
  Rec rec(2048), k(4);
  bool failed = false;
  InTurn(samples,
         {[&](int i) {
           Put32(k, 0, 1 + (i * 37) % kPatients);
           KDB_FindRec(e.patients, 19, k.data(), rec.data());
           KDB_UnlockCurRecord(e.patients);
         },
          [&](int i) {
           Rec note = Note(1 + i % 50, 1 + i % kNotesPerPatient);
           if (!KDB_TakeEditHold(e.s, 44, note.data(), 10)) failed = true;
           KDB_ReleaseEditHold(e.s, 44, note.data(), 10);
         }},
         {"record lock+unlock", "edit hold take+release"},
         {ServerFloor::kAdvisoryPair, ServerFloor::kAdvisoryPair}, rows, side);
  KDB_LKISAM(e.s, 0);
  if (failed) std::fprintf(stderr, "engines_bench: a hold was refused on the %s\n", e.name.c_str());
}

/* The editor's write-back of a note: found under its lock and rewritten with a text of a few
** hundred characters; without and with reading its newest change first, through this library
** (whose locked read brings the change along) and through the copy whose locked reads read
** none (so that a write-back without the check bears no part of its cost). */
void MeasureNoteWrite(Engine& e, PlainLibrary& separate, int samples, std::vector<Row>& rows, int side) {
  KDB_InitDataBase(e.dir.c_str());
  separate.init(e.dir.c_str());
  KDB_SESSION ss = separate.start(1);
  KDB_HANDLE sh = ss ? separate.open(ss, 44) : 0;
  KDB_LKISAM(e.s, 2);
  separate.lockMode(ss, 2);
  Rec fixed(64), key(13, 0);
  LONGLONG versions = 0;
  auto write = [&](int i, bool check, bool own) {
    key[0] = 6;
    Put32(key, 1, 1 + i % 50);
    Put32(key, 5, 1 + (i / 50) % kNotesPerPatient);
    KDB_HANDLE h = own ? e.notes : sh;
    if (!(own ? KDB_FindRec : separate.find)(h, 45, key.data(), fixed.data())) return;
    if (check) {
      KDB_RECORD_CHANGE c;
      if ((own ? KDB_GetRecChange : separate.change)(h, &c)) versions += c.version;
    }
    Rec n(10 + 420, 0);
    std::memcpy(n.data(), fixed.data(), 10);
    std::snprintf(reinterpret_cast<char*>(&n[10]), 410, "rewrite %d: %s", i,
                  "the patient reports sensitivity to cold on the lower left; occlusion checked, "
                  "no high spots; fluoride varnish applied to the exposed root surfaces; advised "
                  "a soft brush and a desensitising toothpaste; review at the next recall visit "
                  "with the periodontal chart and the bitewings taken today");
    (own ? KDB_WriteRec : separate.write)(h, n.data());
  };
  /* Every note timed has a kept change to find: each is rewritten once first. */
  for (int i = 0; i < 4 * samples; ++i) write(i, false, true);
  InTurn(samples,
         {[&](int i) { write(4 * i, false, false); }, [&](int i) { write(4 * i + 1, true, false); },
          [&](int i) { write(4 * i + 2, false, true); }, [&](int i) { write(4 * i + 3, true, true); }},
         {"write-back, no check at all", "write-back + separate lookup", "write-back (change read along)",
          "write-back + version"},
         std::vector<Floor>(4, ServerFloor::kUpdate), rows, side);
  KDB_LKISAM(e.s, 0);
  if (ss) separate.end(ss);
  if (!versions) std::fprintf(stderr, "engines_bench: no version read on the %s\n", e.name.c_str());
}

/* The ratio of two rows' medians on one side, 0 when either is missing. */
double Ratio(const std::vector<Row>& rows, const char* top, const char* bottom, int side) {
  const Row *a = nullptr, *b = nullptr;
  for (const Row& r : rows) {
    if (!std::strcmp(r.name, top)) a = &r;
    if (!std::strcmp(r.name, bottom)) b = &r;
  }
  return a && b && b->micros[side] ? a->micros[side] / b->micros[side] : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: engines_bench CONNECTION [--samples N]\n");
    return 1;
  }
  std::string connection = argv[1];
  int samples = argc >= 4 && !std::strcmp(argv[2], "--samples") ? std::max(8, std::atoi(argv[3])) : 400;
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  Engine engines[2] = {{"file", ""}, {"server", ""}};
  RunFolder folder{MakeUniqueFolder(std::string(temp) + "engines_bench_"), engines};
  if (folder.path.empty()) {
    std::fprintf(stderr, "engines_bench: no data folder could be made in %s\n", temp);
    return 2;
  }
  for (Engine& e : engines) {
    e.dir = folder.path + "\\" + e.name;
    CreateDirectoryA(e.dir.c_str(), nullptr);
  }
  if (KDBA_CreateDatabase(engines[0].dir.c_str()) ||
      KDBA_CreateServerDatabase(engines[1].dir.c_str(), connection.c_str())) {
    std::fprintf(stderr, "engines_bench: the databases could not be made (an empty server database?)\n");
    return 2;
  }
  PlainLibrary plain, separate;
  if (!plain.Load("PLRDB32_plainlocks.dll") || !separate.Load("PLRDB32_separatechange.dll")) {
    std::fprintf(stderr, "engines_bench: PLRDB32_plainlocks.dll or PLRDB32_separatechange.dll could not be loaded\n");
    return 2;
  }
  std::vector<Row> rows;
  ServerFloor floor;
  for (int side = 0; side < 2; ++side) {
    Engine& e = engines[side];
    double start = Now();
    if (!Fill(e)) {
      std::fprintf(stderr, "engines_bench: filling the %s database failed\n", e.name.c_str());
      return 2;
    }
    std::printf("%s: filled in %.1f s\n", e.name.c_str(), (Now() - start) / 1e6);
    if (side == 1) {
      if (!floor.Open(connection, kPatients)) {
        std::fprintf(stderr, "engines_bench: the floor's connection to the server failed\n");
        return 2;
      }
      gFloor = &floor;
    }
    Measure(e, samples, rows, side);
    MeasureLocks(e, plain, samples, rows, side);
    MeasureHolds(e, samples, rows, side);
    MeasureNoteWrite(e, separate, samples, rows, side);
    Close(e);
  }
  gFloor = nullptr;
  std::printf("\nmedians in microseconds, %d samples (sets: %d); the floor timed in turn with each server "
              "call; statements per call counted by the server%s\n",
              samples, samples / 4 + 1, floor.Counting() ? "" : " (not counted: no pg_stat_statements or role bench_floor)");
  std::printf("%-32s %10s %10s %7s %-11s %9s %7s %11s\n", "operation", "file", "server", "ratio",
              "floor", "floor", "x floor", "statements");
  for (const Row& r : rows) {
    char statements[16] = "-";
    if (r.statements >= 0) std::snprintf(statements, sizeof statements, "%.2f", r.statements);
    std::printf("%-32s %10.1f %10.1f %6.1fx %-11s %9.1f %6.2fx %11s\n", r.name, r.micros[0],
                r.micros[1], r.micros[0] ? r.micros[1] / r.micros[0] : 0, ServerFloor::Name(r.kind),
                r.floor, r.floor ? r.micros[1] / r.floor : 0, statements);
  }
  if (floor.Counting())
    std::printf("the floor's own statements: %lld sent, %lld counted by the server\n",
                floor.FloorStatementsSent(), floor.FloorStatementsCounted());
  struct {
    const char *name, *top, *bottom;
  } ratios[] = {
      {"lock+unlock: known / unknown", "lock+unlock, holder known", "lock+unlock, holder unknown"},
      {"hold / record lock", "edit hold take+release", "record lock+unlock"},
      {"write-back: + version / none", "write-back + version", "write-back, no check at all"},
      {"  separate lookup / none", "write-back + separate lookup", "write-back, no check at all"},
  };
  for (const auto& r : ratios)
    std::printf("%-32s %9.2fx %9.2fx\n", r.name, Ratio(rows, r.top, r.bottom, 0), Ratio(rows, r.top, r.bottom, 1));
  return 0;
}
