/*
** engines_bench.cpp - the record database's calls on both storage engines side by side in one
** run: the database file and a PostgreSQL database, with the server's raw ODBC round trip (a
** prepared one-row SELECT) as the floor of every server call.
**   engines_bench CONNECTION [--samples N]
** CONNECTION names an empty server database (ODBC keywords, no password). Two fresh data
** folders are made under %TEMP%; each gets 2000 patients and 2000 notes of 50 patients.
** Taking and releasing a record lock is timed against PLRDB32_plainlocks.dll, the same library
** built without making lock holders known.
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
#include "kdb.h"
#include "kdb_admin.h"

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
}

/* The median of `samples` runs of `call`, in microseconds. */
double Time(int samples, const std::function<void(int)>& call) {
  std::vector<double> t;
  for (int i = 0; i < samples; ++i) {
    double start = Now();
    call(i);
    t.push_back(Now() - start);
  }
  return Median(t);
}

/* The floor: one prepared SELECT of one row over the server connection. */
double RawRoundTrip(const std::string& connection, int samples) {
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT st;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::string c = connection + ";Protocol=7.4-1";
  std::vector<SQLCHAR> in(c.begin(), c.end());
  in.push_back(0);
  if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, in.data(), SQL_NTS, nullptr, 0, nullptr,
                                      SQL_DRIVER_NOPROMPT)))
    return 0;
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
  SQLCHAR sql[] = "SELECT rec FROM d18 WHERE recno = ?";
  SQLPrepare(st, sql, SQL_NTS);
  long long recno = 1;
  SQLLEN ind = 0;
  SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &recno, 0, &ind);
  unsigned char buffer[1024];
  double t = Time(samples, [&](int i) {
    recno = 1 + i % kPatients;
    SQLExecute(st);
    SQLFetch(st);
    SQLLEN got = 0;
    SQLGetData(st, 1, SQL_C_BINARY, buffer, sizeof buffer, &got);
    SQLFreeStmt(st, SQL_CLOSE);
  });
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return t;
}

struct Row {
  const char* name;
  double micros[2];
};

void Measure(Engine& e, int samples, std::vector<Row>& rows, int side) {
  Rec rec(2048), key(13);
  int r = 0;
  auto put = [&](const char* name, double v) {
    if (int(rows.size()) <= r) rows.push_back({name, {0, 0}});
    rows[size_t(r++)].micros[side] = v;
  };
  KDB_InitDataBase(e.dir.c_str());
  put("find (patient by id)", Time(samples, [&](int i) {
        Rec k(4);
        Put32(k, 0, 1 + (i * 37) % kPatients);
        KDB_FindRec(e.patients, 19, k.data(), rec.data());
      }));
  Rec first(4);
  Put32(first, 0, 1);
  KDB_FindRec(e.patients, 19, first.data(), rec.data());
  put("next (patient index)", Time(samples, [&](int) {
        if (!KDB_NextRec(e.patients, 19, rec.data())) KDB_FindRec(e.patients, 19, first.data(), rec.data());
      }));
  put("set walk, 40 notes (whole)", Time(samples / 4 + 1, [&](int i) {
        Rec k(13, 0);
        k[0] = 6;
        Put32(k, 1, 1 + i % 50);
        KDB_SET set = KDB_StartSet(e.notes, 45, 0, k.data(), rec.data(), 5);
        while (set && KDB_NextRecInSet(set, rec.data())) {
        }
        if (set) KDB_EndSet(set);
      }));
  std::vector<long> added;
  put("add (note)", Time(samples, [&](int i) {
        Rec n = Note(900 + i, 1);
        KDB_AddRec(e.notes, n.data());
      }));
  put("rewrite (patient)", Time(samples, [&](int i) {
        Rec k(4);
        Put32(k, 0, 1 + (i * 37) % kPatients);
        KDB_FindRec(e.patients, 19, k.data(), rec.data());
        rec[40] = (unsigned char)i;
        KDB_WriteRec(e.patients, rec.data());
      }));
  put("delete (note)", Time(samples, [&](int i) {
        Rec k(13, 0);
        k[0] = 6;
        Put32(k, 1, 900 + i);
        Put32(k, 5, 1);
        if (KDB_FindRec(e.notes, 45, k.data(), rec.data())) KDB_DeleteCurRec(e.notes);
      }));
}

/* The library built without lock holders (bench/CMakeLists.txt), bound by name. */
struct PlainLibrary {
  short(WINAPI* init)(const char*);
  KDB_SESSION(WINAPI* start)(short);
  short(WINAPI* end)(KDB_SESSION);
  KDB_HANDLE(WINAPI* open)(KDB_SESSION, short);
  short(WINAPI* lockMode)(KDB_SESSION, short);
  short(WINAPI* find)(KDB_HANDLE, short, const void*, void*);
  short(WINAPI* unlock)(KDB_HANDLE);
  bool Load() {
    HMODULE m = LoadLibraryA("PLRDB32_plainlocks.dll");
    if (!m) return false;
    auto bind = [m](auto& f, const char* name) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(
          reinterpret_cast<void*>(GetProcAddress(m, name)));
      return f != nullptr;
    };
    return bind(init, "KDB_InitDataBase") && bind(start, "KDB_StartSession") &&
           bind(end, "KDB_EndSession") && bind(open, "KDB_OpenFile") &&
           bind(lockMode, "KDB_LKISAM") && bind(find, "KDB_FindRec") &&
           bind(unlock, "KDB_UnlockCurRecord");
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
  std::vector<double> with, without;
  for (int i = 0; i < samples; ++i) {
    Put32(k, 0, 1 + (i * 37) % kPatients);
    double t0 = Now();
    plain.find(ph, 19, k.data(), rec.data());
    plain.unlock(ph);
    double t1 = Now();
    KDB_FindRec(e.patients, 19, k.data(), rec.data());
    KDB_UnlockCurRecord(e.patients);
    double t2 = Now();
    without.push_back(t1 - t0);
    with.push_back(t2 - t1);
  }
  KDB_LKISAM(e.s, 0);
  if (ps) plain.end(ps);
  const char* names[] = {"lock+unlock, holder unknown", "lock+unlock, holder known"};
  double medians[] = {Median(without), Median(with)};
  for (int r = 0; r < 2; ++r) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& x) { return std::strcmp(x.name, names[r]) == 0; });
    if (it == rows.end()) it = rows.insert(rows.end(), Row{names[r], {0, 0}});
    it->micros[side] = medians[r];
  }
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
  std::string base = std::string(temp) + "engines_bench_" + std::to_string(GetCurrentProcessId());
  Engine engines[2] = {{"file", base + "_file"}, {"server", base + "_server"}};
  for (Engine& e : engines) CreateDirectoryA(e.dir.c_str(), nullptr);
  if (KDBA_CreateDatabase(engines[0].dir.c_str()) ||
      KDBA_CreateServerDatabase(engines[1].dir.c_str(), connection.c_str())) {
    std::fprintf(stderr, "engines_bench: the databases could not be made (an empty server database?)\n");
    return 2;
  }
  PlainLibrary plain;
  if (!plain.Load()) {
    std::fprintf(stderr, "engines_bench: PLRDB32_plainlocks.dll could not be loaded\n");
    return 2;
  }
  std::vector<Row> rows;
  for (int side = 0; side < 2; ++side) {
    Engine& e = engines[side];
    double start = Now();
    if (!Fill(e)) {
      std::fprintf(stderr, "engines_bench: filling the %s database failed\n", e.name.c_str());
      return 2;
    }
    std::printf("%s: filled in %.1f s\n", e.name.c_str(), (Now() - start) / 1e6);
    Measure(e, samples, rows, side);
    MeasureLocks(e, plain, samples, rows, side);
    Close(e);
  }
  double floor = RawRoundTrip(connection, samples);
  std::printf("\nmedians in microseconds, %d samples (sets: %d)\n", samples, samples / 4 + 1);
  std::printf("%-30s %10s %10s %8s %10s\n", "operation", "file", "server", "ratio", "x floor");
  for (const Row& r : rows)
    std::printf("%-30s %10.1f %10.1f %7.1fx %9.1fx\n", r.name, r.micros[0], r.micros[1],
                r.micros[0] ? r.micros[1] / r.micros[0] : 0, floor ? r.micros[1] / floor : 0);
  std::printf("%-30s %10s %10.1f\n", "raw ODBC point read (floor)", "-", floor);
  if (rows.size() >= 2 && rows[rows.size() - 2].micros[0] && rows[rows.size() - 2].micros[1])
    std::printf("%-30s %9.2fx %9.2fx\n", "lock+unlock: known / unknown",
                rows.back().micros[0] / rows[rows.size() - 2].micros[0],
                rows.back().micros[1] / rows[rows.size() - 2].micros[1]);
  return 0;
}
