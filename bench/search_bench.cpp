/*
** search_bench.cpp - the patient search at 100,000 patients: the time from a typed text to the
** window of seven lines, for every character of the texts a user types in each mode, and the
** time of a page scroll, while a second process holds the database open; with the library calls
** each search and scroll made. The phone mode is measured as the dialog runs it (one session of
** its own while the dialog is open) and beside it with a session started for every search.
**
**   search_bench [DIR]
**
** DIR defaults to %TEMP%\search_bench_data; without a database there one is made once with
** "pelloradb create" and "pelloradb seed-large --patients 100000 --history 0" and kept. The
** texts are the names, preferred names, phones, chart and identity numbers and ids of patients
** picked at random, read from the database. Prints medians, 90th percentiles and maxima in
** milliseconds against the 5 ms target, and the calls into PLRDB32.dll and plr32.dll.
**
** Run by hand, never by ctest. "search_bench --hold DIR PID" is the second process: it opens
** the database, its patient and address files and reads a patient, then waits for PID to end.
*/
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_process.h"
#include "bench_session.h"
#include "binding.h"
#include "descriptor_ops.h"
#include "phone_search.h"
#include "records/address_record.h"
#include "records/patient_record.h"
#include "search_modes.h"
#include "search_window.h"
#include "session.h"

namespace pat = patient_record;
namespace adr = address_record;

namespace {

constexpr double kTargetMs = 5.0;
constexpr int kPatientsPerMode = 40;
constexpr long kPatientsWanted = 100000;

/* ---- library calls, counted through the binding table ---- */

enum { CALLS_KDB, CALLS_PLR };
long g_calls[2];
long g_stateReads;  // KDB_GetLastResultNum/ErrorNum/FileNum: the error state after each call

#define COUNTED(lib, name, ord, ret, params, args, fail)              \
  void* g_real_##name;                                                \
  ret WINAPI Counted_##name params {                                  \
    ++g_calls[CALLS_##lib];                                           \
    return reinterpret_cast<ret(WINAPI*) params>(g_real_##name) args; \
  }
PLATFORM_KDB_ENTRIES(COUNTED)
PLATFORM_PLR_ENTRIES(COUNTED)
#undef COUNTED

void CountCalls() {
#define INSTALL(lib, name, ord, ret, params, args, fail) \
  g_real_##name = PlatformReplaceEntry(PE_##name, reinterpret_cast<void*>(Counted_##name));
  PLATFORM_KDB_ENTRIES(INSTALL)
  PLATFORM_PLR_ENTRIES(INSTALL)
#undef INSTALL
}

struct CallCount {
  long kdb = 0, state = 0, plr = 0;
};
CallCount Calls() { return {g_calls[CALLS_KDB], g_stateReads, g_calls[CALLS_PLR]}; }

/* The state reads are counted apart: wrap the three once more. */
void* g_countedResult;
void* g_countedError;
void* g_countedFile;
short WINAPI StateResult(KDB_SESSION s) {
  ++g_stateReads;
  return reinterpret_cast<short(WINAPI*)(KDB_SESSION)>(g_countedResult)(s);
}
short WINAPI StateError(KDB_SESSION s) {
  ++g_stateReads;
  return reinterpret_cast<short(WINAPI*)(KDB_SESSION)>(g_countedError)(s);
}
short WINAPI StateFile(KDB_SESSION s) {
  ++g_stateReads;
  return reinterpret_cast<short(WINAPI*)(KDB_SESSION)>(g_countedFile)(s);
}

/* ---- timing ---- */

double NowMs() { return Now() / 1000.0; }

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

struct Series {
  std::vector<double> ms;
  double kdb = 0, state = 0, plr = 0; /* calls per sample */
  long lines = 0;
};

template <class Op>
void Sample(Series* s, Op op) {
  const CallCount before = Calls();
  const double a = NowMs();
  s->lines += op();
  s->ms.push_back(NowMs() - a);
  const CallCount after = Calls();
  s->kdb += after.kdb - before.kdb;
  s->state += after.state - before.state;
  s->plr += after.plr - before.plr;
}

void Report(const char* what, const Series& s) {
  const double n = s.ms.empty() ? 1 : static_cast<double>(s.ms.size());
  const double median = Percentile(s.ms, 0.5);
  std::printf("%-24s %6zu %8.2f %8.2f %8.2f  %-4s %7.1f %7.1f %6.1f %6.2f\n", what, s.ms.size(),
              median, Percentile(s.ms, 0.9), Percentile(s.ms, 1.0),
              median <= kTargetMs ? "ok" : "MISS", s.kdb / n, (s.kdb - s.state) / n, s.plr / n,
              s.lines / n);
}

/* ---- the database ---- */

long CountPatients() {
  KDB_HANDLE h = KDB_OpenFile(DbCurrentSession(), pat::kFile);
  uint8_t rec[pat::kSize];
  const long top = 0x7fffffff;
  long last = 0;
  if (h && KDB_LessThanOrEqualRec(h, pat::kIndexId, &top, rec)) last = GetI32(rec, pat::kId);
  KDB_CloseFile(h);
  return last > 100000 ? last - 100000 : 0;
}

int Hold(const char* dir, DWORD parent) {
  if (KDB_InitDataBase(dir) != 1) return 2;
  const KDB_SESSION s = KDB_StartSession(1);
  const KDB_HANDLE patients = KDB_OpenFile(s, pat::kFile), addresses = KDB_OpenFile(s, adr::kFile);
  uint8_t rec[pat::kSize];
  const long first = 100001;
  if (!s || !patients || !addresses || !KDB_FindRec(patients, pat::kIndexId, &first, rec)) return 3;
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE,
                            ("search_bench_ready_" + std::to_string(parent)).c_str());
  if (ready) SetEvent(ready);
  HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, parent);
  if (p) WaitForSingleObject(p, INFINITE);
  KDB_CloseFile(addresses);
  KDB_CloseFile(patients);
  KDB_EndSession(s);
  return 0;
}

/* The text a user types to find `record` in `mode`. */
std::string TypedText(const uint8_t* record, int mode, bool byId, const std::string& phone) {
  if (byId) return std::to_string(static_cast<long>(GetI32(record, pat::kId)));
  switch (mode) {
    case SEARCH_LAST_NAME:
      return GetText(record, pat::kLastName) + ", " + GetText(record, pat::kFirstName);
    case SEARCH_FIRST_NAME:
      return GetText(record, pat::kFirstName) + " " + GetText(record, pat::kLastName);
    case SEARCH_PREFERRED:
      return GetText(record, pat::kPreferred);
    case SEARCH_PHONE:
      return phone.substr(0, 3) + "-" + phone.substr(3, 3) + "-" + phone.substr(6);
    case SEARCH_CHART:
      return GetText(record, pat::kChart);
    default:
      return GetText(record, pat::kIdentity);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && !std::strcmp(argv[1], "--hold"))
    return Hold(argv[2], std::strtoul(argv[3], nullptr, 10));
  std::string dir;
  if (argc > 1) {
    dir = argv[1];
  } else {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    dir = std::string(temp) + "search_bench_data";
  }
  SetEnvironmentVariableA("PELLORA_DATA", dir.c_str());
  CreateDirectoryA(dir.c_str(), nullptr);
  if (GetFileAttributesA((dir + "\\pellora.db").c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::printf("making %ld patients in %s (once; several minutes)\n", kPatientsWanted,
                dir.c_str());
    if (!RunBeside("pelloradb.exe", "create \"" + dir + "\"") ||
        !RunBeside("pelloradb.exe", "seed-large \"" + dir + "\" --patients " +
                                        std::to_string(kPatientsWanted) + " --history 0")) {
      std::fprintf(stderr, "the benchmark database could not be made\n");
      return 2;
    }
  }
  if (!StartBenchSession("search_bench", dir)) return 2;
  const long patients = CountPatients();
  std::printf("%ld synthetic patients in %s\n", patients, dir.c_str());

  // The second process, holding the database, its patient and address files open.
  const std::string readyName = "search_bench_ready_" + std::to_string(GetCurrentProcessId());
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
  PROCESS_INFORMATION holder{};
  if (!RunBeside("search_bench.exe",
                 "--hold \"" + dir + "\" " + std::to_string(GetCurrentProcessId()), &holder) ||
      WaitForSingleObject(ready, 30000) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "the second process did not open the database\n");
    return 3;
  }
  std::printf("a second process (%lu) holds the database open\n", holder.dwProcessId);

  CountCalls();
  g_countedResult =
      PlatformReplaceEntry(PE_KDB_GetLastResultNum, reinterpret_cast<void*>(StateResult));
  g_countedError =
      PlatformReplaceEntry(PE_KDB_GetLastErrorNum, reinterpret_cast<void*>(StateError));
  g_countedFile = PlatformReplaceEntry(PE_KDB_GetLastFileNum, reinterpret_cast<void*>(StateFile));

  const FileDescriptor* file = DescriptorForFile(pat::kFile);
  std::mt19937 random(4711);
  std::uniform_int_distribution<long> pick(100001, 100000 + std::max(patients, 1L));
  struct Mode {
    const char* name;
    int mode;
    bool byId, dialogSession;
  } modes[] = {{"last name (148)", SEARCH_LAST_NAME, false, true},
               {"first name (149)", SEARCH_FIRST_NAME, false, true},
               {"preferred name (150)", SEARCH_PREFERRED, false, true},
               {"phone (151)", SEARCH_PHONE, false, true},
               {"phone, session each", SEARCH_PHONE, false, false},
               {"chart number (152)", SEARCH_CHART, false, true},
               {"identity number (153)", SEARCH_IDENTITY, false, true},
               {"patient id (SelectByID)", SEARCH_LAST_NAME, true, true}};
  std::printf("\n%-24s %6s %8s %8s %8s  %-4s %7s %7s %6s %6s\n", "", "n", "median", "p90", "max",
              "5 ms", "KDB", "(work)", "PLR", "lines");
  for (const Mode& m : modes) {
    SearchOptions options;
    options.mode = m.mode;
    options.selectById = m.byId;
    Series typed, pageDown, pageUp, lineDown;
    // As in the dialog, whose phone searches share one session while it is open; or each
    // search with a session of its own, as without a dialog.
    std::unique_ptr<PhoneSessionScope> dialog(m.dialogSession ? new PhoneSessionScope : nullptr);
    for (int n = 0; n < kPatientsPerMode; ++n) {
      long id = pick(random);
      uint8_t record[pat::kSize] = {}, address[adr::kSize] = {};
      short failing = 0;
      if (FindInFile(nullptr, file, pat::kIndexId, &id, 4, record, &failing)) continue;
      int32_t addressId = GetI32(record, pat::kAddressId);
      FindInFile(nullptr, DescriptorForFile(adr::kFile), adr::kIndexId, &addressId, 4, address,
                 &failing);
      const std::string text = TypedText(record, m.mode, m.byId, GetText(address, adr::kPhone));
      SearchWindow window;
      for (size_t length = 1; length <= text.size(); ++length) {
        const std::string prefix = text.substr(0, length);
        Sample(&typed,
               [&] { return SearchPatients(nullptr, file, prefix.c_str(), options, &window); });
      }
      Sample(&pageDown,
             [&] { return ScrollPatients(nullptr, file, options, SCROLL_PAGE_DOWN, &window); });
      Sample(&pageUp,
             [&] { return ScrollPatients(nullptr, file, options, SCROLL_PAGE_UP, &window); });
      Sample(&lineDown,
             [&] { return ScrollPatients(nullptr, file, options, SCROLL_LINE_DOWN, &window); });
    }
    Report(m.name, typed);
    Report("  page down", pageDown);
    Report("  page up", pageUp);
    Report("  line down", lineDown);
  }
  std::printf(
      "\nKDB: calls into PLRDB32.dll per search or scroll; (work): the same without the "
      "error-state reads\n(KDB_GetLast...); PLR: calls into plr32.dll (dates, names, "
      "phones); lines: lines read or moved.\n");
  TerminateProcess(holder.hProcess, 0);
  CloseHandle(holder.hProcess);
  CloseHandle(holder.hThread);
  DbEndSession();
  return 0;
}
