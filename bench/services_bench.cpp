/*
** services_bench.cpp - the clinical record's summaries on a large practice database, with a
** second process holding the database open, beside the record library's own per-call costs
** measured in the same run.
**
**   services_bench [DIR] [--samples N] [--count CONNECTION]
**
** Times, as medians in milliseconds over N samples (default 60), the work behind the service
** table's chart summary (condition gathering, then the periodontal summary) for a patient with
** 1,000 history entries over 60 distinct procedure codes and 20 periodontal exams, and the
** patient summary of a patient whose guarantor is someone else. It counts the library calls one
** run of each makes, and times single library calls sample for sample with them: a code
** lookup (the one made per history entry), a set step alternating with code lookups (as the
** walk makes them), a set step of an uninterrupted walk, and a patient read.
**
** With --count (the practice's server database, ODBC keywords), the statements one chart summary
** and one patient summary send are counted by the server (server_statements.h).
**
** DIR defaults to %TEMP%\services_bench_data. Without a database there it is made once with
** "pelloradb create" and "pelloradb seed-large --patients 2000 --history 50" (100,000 history
** records), and the benchmark's own patients, codes and exams are added and kept.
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
#include "server_statements.h"
#include "binding.h"
#include "condition_codes.h"
#include "condition_gathering.h"
#include "dates.h"
#include "descriptor_ops.h"
#include "keyed_ops.h"
#include "patient_lookup.h"
#include "perio_data.h"
#include "records/condition_summary.h"
#include "records/definition_record.h"
#include "records/history_record.h"
#include "records/link_target_record.h"
#include "records/linked_record.h"
#include "records/patient_record.h"
#include "records/patient_summary.h"
#include "records/perio_exam_record.h"
#include "records/perio_summary.h"
#include "records/procedure_code_record.h"
#include "session.h"

namespace {

namespace hr = history_record;
namespace pc = procedure_code_record;
namespace pr = patient_record;
namespace pe = perio_exam_record;

constexpr int32_t kPatient = 900001;   /* 1,000 entries, 20 periodontal exams */
constexpr int32_t kGuarantor = 900000; /* kPatient's guarantor */
constexpr int kEntries = 1000;
constexpr int kCodes = 60;
constexpr int32_t kFirstCode = 5000;   /* the benchmark's code ids 5000-5059 */
constexpr int kPerioExams = 20;
constexpr int32_t kFirstTransaction = 50000000;
constexpr long kHistoryWanted = 100000;
const char kHoldEvent[] = "services_bench holding the database";

double NowMs() { return Now() / 1e3; }

std::string ExeDir() {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string path = exe;
  return path.substr(0, path.find_last_of("\\/"));
}

/* Starts `commandLine`; the process handle, or null. */
HANDLE Start(const std::string& commandLine) {
  std::string cmd = commandLine;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

bool RunTool(const std::string& arguments) {
  HANDLE p = Start("\"" + ExeDir() + "\\pelloradb.exe\" " + arguments);
  if (!p) return false;
  WaitForSingleObject(p, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(p, &code);
  CloseHandle(p);
  return code == 0;
}

/* ---- the benchmark's data ---- */

/* Adds the images to data file `file` through the host's session. */
bool AddAll(short file, std::vector<std::vector<uint8_t>>& images) {
  const FileDescriptor* d = DescriptorForFile(file);
  if (!OpenDescriptor(d)) return false;
  bool ok = true;
  for (auto& image : images) ok = ok && DbAdd(file, image.data()) == 0;
  CloseDescriptor(d);
  if (!ok) std::fprintf(stderr, "services_bench: adding to data file %d failed\n", file);
  return ok;
}

bool HasPatient(int32_t id) {
  uint8_t record[pr::kSize];
  short failing = 0;
  return FindInFile(nullptr, DescriptorForFile(pr::kFile), pr::kIndexId, &id, 4, record,
                    &failing) == 0;
}

/* The codes: the sixteen condition codes, one dentition switch and 43 others. */
std::vector<std::vector<uint8_t>> CodeImages() {
  std::vector<std::vector<uint8_t>> images;
  for (int i = 0; i < kCodes; ++i) {
    std::vector<uint8_t> r(pc::kSize, 0);
    char text[12];
    if (i < 16)
      std::snprintf(text, sizeof text, "%d", 15100 + i);
    else
      std::snprintf(text, sizeof text, "B%04d", i);
    PutText(r.data(), pc::kCode, text);
    PutI32(r.data(), pc::kId, kFirstCode + i);
    PutText(r.data(), pc::kDescription, "benchmark code");
    if (i == 16) PutU8(r.data(), pc::kDentition, 2);
    images.push_back(r);
  }
  return images;
}

std::vector<std::vector<uint8_t>> HistoryImages(int32_t today) {
  std::vector<std::vector<uint8_t>> images;
  for (int i = 0; i < kEntries; ++i) {
    std::vector<uint8_t> r(hr::kSize, 0);
    const int code = i % kCodes;
    PutI32(r.data(), hr::kPatient, kPatient);
    PutI32(r.data(), hr::kTransaction, kFirstTransaction + i);
    PutI32(r.data(), hr::kAccount, kGuarantor);
    PutU8(r.data(), hr::kKind, code < 16 ? hr::kFinding : i % 97 == 0 ? 'Z' : hr::kCompleted);
    PutI32(r.data(), hr::kDate, today - 1 - i * 11 / 10);
    PutI32(r.data(), hr::kCodeId, kFirstCode + code);
    PutU8(r.data(), hr::kTooth, static_cast<uint8_t>(1 + i * 7 % 52));
    r[hr::kSurfaces.offset + i % 5] = 1;
    images.push_back(r);
  }
  return images;
}

std::vector<std::vector<uint8_t>> PerioImages(int32_t today) {
  std::vector<std::vector<uint8_t>> images;
  for (int k = 0; k < kPerioExams; ++k) {
    std::vector<uint8_t> r(pe::kSize, 0);
    PutI32(r.data(), pe::kPatient, kPatient);
    PutI32(r.data(), pe::kDate, today - 5 - 36 * k);
    for (int t = 1; t <= pe::kTeeth; ++t) {
      uint8_t* e = r.data() + pe::ToothOffset(t);
      e[pe::kGrade] = static_cast<uint8_t>(t % 5);
      e[pe::kQuadrantMark] = static_cast<uint8_t>(t % 3);
      e[pe::kLevel] = static_cast<uint8_t>(t % 7);
      for (int s = 0; s < 3; ++s) {
        e[pe::kDepthRows[0] + s] = static_cast<uint8_t>(2 + (t + s) % 5);
        e[pe::kBleedingRows[1] + s] = static_cast<uint8_t>((t + s) % 2);
        e[pe::kRecessionRows[0] + s] = static_cast<uint8_t>(t % 3);
      }
    }
    images.push_back(r);
  }
  return images;
}

std::vector<uint8_t> PatientImage(int32_t id, int32_t guarantor, const char* identity,
                                  uint64_t definitions, int32_t link1, int32_t link2) {
  std::vector<uint8_t> r(pr::kSize, 0);
  PutI32(r.data(), pr::kId, id);
  PutI32(r.data(), pr::kFamilyId, guarantor);
  PutI32(r.data(), pr::kGuarantorId, guarantor);
  PutText(r.data(), pr::kLastName, "Benchmark");
  PutText(r.data(), pr::kFirstName, id == guarantor ? "Guarantor" : "Patient");
  PutText(r.data(), pr::kMiddle, "B");
  PutText(r.data(), pr::kIdentity, identity);
  PutPadded(r.data(), pr::kProvider, "DDS1");
  PutU8(r.data(), pr::kRelation, id == guarantor ? pr::kSingle : pr::kChild);
  PutI32(r.data(), pr::kBirthDate, DateMake(1990, 5, 17));
  std::memcpy(r.data() + pr::kDefinitionFlags.offset, &definitions, 8);
  PutI32(r.data(), pr::kLink1, link1);
  PutI32(r.data(), pr::kLink2, link2);
  return r;
}

/* The benchmark's patients, codes, history, exams, definitions and links, once. */
bool AddBenchmarkData() {
  if (HasPatient(kPatient)) return true;
  std::printf("adding the benchmark's patients, codes, 1,000 history entries and 20 "
              "periodontal exams (once)...\n");
  char text[24];
  const int32_t today = DateToday(0, text);
  std::vector<std::vector<uint8_t>> patients = {
      PatientImage(kGuarantor, kGuarantor, "700000000", 0, 9001, 9002),
      PatientImage(kPatient, kGuarantor, "700000001", 0x20F, 0, 0)};
  std::vector<std::vector<uint8_t>> codes = CodeImages(), history = HistoryImages(today),
                                    perio = PerioImages(today), definitions, links, targets;
  for (int n = 1; n <= 10; ++n) {
    std::vector<uint8_t> d(definition_record::kSize, 0);
    PutU8(d.data(), definition_record::kType, 2);
    PutU8(d.data(), definition_record::kNumber, static_cast<uint8_t>(n));
    PutText(d.data(), definition_record::kText, "Benchmark patient flag");
    definitions.push_back(d);
  }
  for (int i = 0; i < 2; ++i) {
    std::vector<uint8_t> l(linked_record::kSize, 0), t(link_target_record::kSize, 0);
    PutI32(l.data(), linked_record::kId, 9001 + i);
    PutI32(l.data(), linked_record::kTarget, 9101 + i);
    PutI32(t.data(), link_target_record::kId, 9101 + i);
    PutText(t.data(), link_target_record::kText, i ? "Second target" : "First target");
    PutU8(t.data(), link_target_record::kFlag, static_cast<uint8_t>(i));
    links.push_back(l);
    targets.push_back(t);
  }
  return AddAll(pc::kFile, codes) && AddAll(hr::kFile, history) && AddAll(pe::kFile, perio) &&
         AddAll(definition_record::kFile, definitions) && AddAll(linked_record::kFile, links) &&
         AddAll(link_target_record::kFile, targets) && AddAll(pr::kFile, patients);
}

bool PrepareDatabase(const std::string& dir) {
  if (HasPractice(dir)) return true;
  CreateDirectoryA(dir.c_str(), nullptr);
  std::printf("making the benchmark database in %s (once, some minutes)...\n", dir.c_str());
  const double started = NowMs();
  if (!RunTool("create \"" + dir + "\"") ||
      !RunTool("seed-large \"" + dir + "\" --patients 2000 --history 50"))
    return false;
  std::printf("made in %.0f s\n", (NowMs() - started) / 1e3);
  return true;
}

/* ---- the second process ---- */

/* `--hold DIR PID`: a session with the summaries' files open, until process PID ends. */
int Hold(const char* dir, DWORD parent) {
  HANDLE parentProcess = OpenProcess(SYNCHRONIZE, FALSE, parent);
  if (!parentProcess || KDB_InitDataBase(dir) != 1) return 4;
  const KDB_SESSION session = KDB_StartSession(1);
  if (!session) return 4;
  for (short file : {hr::kFile, pc::kFile, pe::kFile, pr::kFile}) {
    const KDB_HANDLE h = KDB_OpenFile(session, file);
    std::vector<uint8_t> record(4096);
    if (!h || !KDB_NextRec(h, file, record.data())) return 4;
  }
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, kHoldEvent);
  if (ready) SetEvent(ready);
  WaitForSingleObject(parentProcess, INFINITE);
  KDB_EndSession(session);
  return 0;
}

HANDLE StartHolder(const std::string& dir) {
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, kHoldEvent);
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  HANDLE holder = Start("\"" + std::string(exe) + "\" --hold \"" + dir + "\" " +
                        std::to_string(GetCurrentProcessId()));
  if (!holder || WaitForSingleObject(ready, 30000) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "services_bench: the second process did not open the database\n");
    if (holder) TerminateProcess(holder, 1), CloseHandle(holder);
    holder = nullptr;
  }
  CloseHandle(ready);
  return holder;
}

/* ---- counting the library calls ---- */

long g_calls[PE_COUNT];
void* g_real[PE_COUNT];

#define COUNTING(lib, name, ord, ret, params, args, fail)                 \
  ret WINAPI Counting_##name params {                                    \
    ++g_calls[PE_##name];                                                \
    return reinterpret_cast<ret(WINAPI*) params>(g_real[PE_##name]) args; \
  }
PLATFORM_KDB_ENTRIES(COUNTING)
#undef COUNTING

struct CountedEntry {
  PlatformEntry entry;
  const char* name;
  void* counting;
};
const CountedEntry kCounted[] = {
#define ROW(lib, name, ord, ret, params, args, fail) \
  {PE_##name, #name, reinterpret_cast<void*>(Counting_##name)},
    PLATFORM_KDB_ENTRIES(ROW)
#undef ROW
};

/* Runs `work` once with every record-library entry counted; prints the counts. */
template <class Work>
long CountCalls(const char* what, Work work) {
  std::memset(g_calls, 0, sizeof g_calls);
  for (const CountedEntry& c : kCounted) g_real[c.entry] = PlatformReplaceEntry(c.entry, c.counting);
  work();
  for (const CountedEntry& c : kCounted) PlatformReplaceEntry(c.entry, g_real[c.entry]);
  long total = 0, state = 0;
  std::string detail;
  for (const CountedEntry& c : kCounted) {
    if (!g_calls[c.entry]) continue;
    total += g_calls[c.entry];
    const bool stateCall = std::strncmp(c.name, "KDB_GetLast", 11) == 0;
    if (stateCall) state += g_calls[c.entry];
    detail += std::string(" ") + (c.name + 4) + " " + std::to_string(g_calls[c.entry]);
  }
  std::printf("%s: %ld library calls (%ld of them reading the last result, error and file "
              "numbers):%s\n",
              what, total, state, detail.c_str());
  return total - state;
}

/* ---- the summaries ---- */

void ChartSummary(long today) {
  uint8_t conditions[condition_summary::kSize] = {}, perio[perio_summary::kSize] = {};
  GatherProcData(nullptr, kPatient, today, conditions);
  if (GetPerioData(nullptr, kPatient, today, perio) != 0)
    std::fprintf(stderr, "services_bench: no periodontal exam found\n"), std::exit(4);
}

void PatientSummary() {
  uint8_t summary[patient_summary::kSize];
  if (GetPatientSummary(nullptr, kPatient, summary) != 0)
    std::fprintf(stderr, "services_bench: the patient summary failed\n"), std::exit(4);
}

void ReportLine(const char* what, const std::vector<double>& ms, double target) {
  const double m = Median(ms);
  if (target > 0)
    std::printf("%-44s %9.3f ms  target %5.1f ms %s\n", what, m, target, m <= target ? "ok" : "MISS");
  else
    std::printf("%-44s %9.4f ms\n", what, m);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--hold") == 0)
    return Hold(argv[2], static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)));
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = std::string(temp) + "services_bench_data";
  int samples = 60;
  std::string count;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc)
      samples = std::max(5, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc)
      count = argv[++i];
    else
      dir = argv[i];
  }
  if (!PrepareDatabase(dir)) {
    std::fprintf(stderr, "services_bench: the database could not be made in %s\n", dir.c_str());
    return 4;
  }
  SetEnvironmentVariableA("PELLORA_DATA", dir.c_str());
  if (!StartBenchSession("services_bench", dir)) return 4;
  if (!AddBenchmarkData()) return 4;

  // The library's own calls, on handles of this session that the summaries do not touch.
  const KDB_SESSION session = DbCurrentSession();
  const KDB_HANDLE codes = KDB_OpenFile(session, pc::kFile);
  const KDB_HANDLE history = KDB_OpenFile(session, hr::kFile);
  const KDB_HANDLE patients = KDB_OpenFile(session, pr::kFile);
  std::vector<uint8_t> record(4096);
  long historyCount = 0;
  const int32_t none = 0;
  const KDB_SET all = KDB_StartSet(history, hr::kIndexTransaction, 0, &none, record.data(), 0);
  for (bool more = all != 0; more; more = KDB_NextRecInSet(all, record.data())) ++historyCount;
  KDB_EndSet(all);
  if (historyCount < kHistoryWanted) {
    std::fprintf(stderr, "services_bench: %ld history records in %s, %ld wanted\n", historyCount,
                 dir.c_str(), kHistoryWanted);
    return 4;
  }
  HANDLE holder = StartHolder(dir);
  if (!holder) return 4;

  char text[24];
  const long today = DateToday(0, text);
  std::printf("%ld history records; patient %d: %d entries over %d codes, %d periodontal "
              "exams; a second process holds the database open\n",
              historyCount, kPatient, kEntries, kCodes, kPerioExams);
  const long chartCalls = CountCalls("chart summary", [&] { ChartSummary(today); });
  const long patientCalls = CountCalls("patient summary", [] { PatientSummary(); });
  ServerStatements statements;
  if (!count.empty() && statements.Open(count) && statements.Counting()) {
    const long long before = statements.Library();
    ChartSummary(today);
    const long long chart = statements.Library();
    PatientSummary();
    const long long patient = statements.Library();
    std::printf("statements sent, as the server counted them: chart summary %lld, patient summary %lld\n",
                chart - before, patient - chart);
  } else if (!count.empty()) {
    std::printf("statements not counted (no pg_stat_statements or role bench_floor on the server)\n");
  }

  std::vector<double> chart, patient, codeLookup, alternatingStep, walkStep, patientRead, lastResult,
      settings, keyBlock;
  uint8_t key[9] = {};
  std::memcpy(key, &kPatient, 4);
  for (int i = 0; i < samples; ++i) {
    double t = NowMs();
    ChartSummary(today);
    chart.push_back(NowMs() - t);
    t = NowMs();
    PatientSummary();
    patient.push_back(NowMs() - t);
    // Single calls: 20 code lookups alternating with 20 set steps, then 20 uninterrupted
    // steps, then a patient read.
    KDB_SET set = KDB_StartSet(history, hr::kIndexPatient, 0, key, record.data(), 4);
    for (int k = 0; k < 20; ++k) {
      const int32_t code = kFirstCode + (i + k) % kCodes;
      t = NowMs();
      KDB_FindRec(codes, pc::kIndexId, &code, record.data());
      codeLookup.push_back(NowMs() - t);
      t = NowMs();
      KDB_NextRecInSet(set, record.data());
      alternatingStep.push_back(NowMs() - t);
    }
    for (int k = 0; k < 20; ++k) {
      t = NowMs();
      KDB_NextRecInSet(set, record.data());
      walkStep.push_back(NowMs() - t);
    }
    KDB_EndSet(set);
    for (int k = 0; k < 20; ++k) {
      t = NowMs();
      KDB_GetLastResultNum(session);
      lastResult.push_back(NowMs() - t);
    }
    // What the host adds around the library: the sixteen settings read at every run, and the
    // movable block each code lookup copies its key into.
    ConditionCodes configured;
    t = NowMs();
    ReadConditionCodes(&configured);
    settings.push_back(NowMs() - t);
    for (int k = 0; k < 20; ++k) {
      t = NowMs();
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 24);
      void* p = GlobalLock(block);
      std::memcpy(p, key, 4);
      GlobalUnlock(block);
      GlobalFree(block);
      keyBlock.push_back(NowMs() - t);
    }
    const int32_t id = i % 2 ? kPatient : kGuarantor;
    t = NowMs();
    KDB_FindRec(patients, pr::kIndexId, &id, record.data());
    patientRead.push_back(NowMs() - t);
  }

  std::printf("medians of %d samples:\n", samples);
  ReportLine("chart summary (conditions + periodontal)", chart, 50);
  ReportLine("patient summary", patient, 5);
  ReportLine("library: code lookup (find, index 2)", codeLookup, 0);
  ReportLine("library: set step after a code lookup", alternatingStep, 0);
  ReportLine("library: set step of an uninterrupted walk", walkStep, 0);
  ReportLine("library: patient read (find, index 19)", patientRead, 0);
  ReportLine("library: last result number", lastResult, 0);
  ReportLine("host: the sixteen condition settings", settings, 0);
  ReportLine("host: a key copy block", keyBlock, 0);
  const double perEntry = Median(codeLookup) + Median(alternatingStep);
  const double stateCalls = 3.0 * chartCalls * Median(lastResult);
  std::printf("chart summary: %ld data calls; %d entries x (lookup + step after a lookup) = "
              "%.1f ms, and %ld state calls %.1f ms, of the library's time; the rest, %.1f ms, "
              "is the host's\npatient summary: %ld data calls\n",
              chartCalls, kEntries, kEntries * perEntry, 3 * chartCalls, stateCalls,
              Median(chart) - kEntries * perEntry - stateCalls, patientCalls);

  KDB_CloseFile(codes);
  KDB_CloseFile(history);
  KDB_CloseFile(patients);
  TerminateProcess(holder, 0);
  WaitForSingleObject(holder, 10000);
  CloseHandle(holder);
  DbEndSession();
  return 0;
}
