/*
** front_desk_bench.cpp - the front desk at 100,000 patients, through the program's own code:
** the patient search as the front desk opens it (FindPatient), timed per keystroke typed into
** its search text for the texts a user types in each mode, and the patient's page opened for a
** patient (ShowPatient on the front desk's window: the summary, the record, the address, the
** picture check and the page's controls). Prints medians, 90th percentiles and maxima in
** milliseconds against the targets (5 ms a keystroke, 100 ms a page).
**
**   front_desk_bench [DIR]
**
** DIR defaults to %TEMP%\search_bench_data, the patient search benchmark's database (made there
** once with "pelloradb create" and "pelloradb seed-large --patients 100000 --history 0" when
** missing), so that search_bench DIR measures the module's own calls on the same data beside
** these figures. The texts are taken from patients spread over the whole file. Run by hand, never
** by ctest.
*/
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_session.h"
#include "front_desk_window.h"
#include "kdb.h"
#include "patient_finder.h"
#include "patient_search.h"
#include "plr.h"
#include "records/address_record.h"
#include "records/patient_record.h"
#include "session.h"
#include "suite_dialogs.h"

namespace pat = patient_record;
namespace adr = address_record;

namespace {

constexpr double kKeystrokeTargetMs = 5.0;
constexpr double kPageTargetMs = 100.0;
constexpr int kSampledPatients = 40;

struct Sampled {
  long id = 0;
  std::string last, first, preferred, phone, chart, identity;
};

/* Every record of the patient file read once on its id index; `count` of them, evenly spread,
** are kept with their address's phone. */
std::vector<Sampled> SamplePatients(int count, long* total) {
  std::vector<Sampled> all;
  const KDB_SESSION session = KDB_StartSession(1);
  if (!session) return all;
  const KDB_HANDLE patients = KDB_OpenFile(session, pat::kFile);
  const KDB_HANDLE addresses = KDB_OpenFile(session, adr::kFile);
  std::vector<std::vector<uint8_t>> records;
  if (patients) {
    uint8_t key[4] = {}, record[pat::kSize] = {};
    if (KDB_SET set = KDB_StartSet(patients, pat::kIndexId, 0, key, record, 0)) {
      do records.emplace_back(record, record + pat::kSize);
      while (KDB_NextRecInSet(set, record));
      KDB_EndSet(set);
    }
  }
  *total = static_cast<long>(records.size());
  for (int i = 0; i < count && !records.empty(); ++i) {
    const uint8_t* r = records[records.size() * (2 * i + 1) / (2 * count)].data();
    Sampled s;
    s.id = GetI32(r, pat::kId);
    s.last = GetText(r, pat::kLastName);
    s.first = GetText(r, pat::kFirstName);
    s.preferred = GetText(r, pat::kPreferred);
    s.chart = GetText(r, pat::kChart);
    s.identity = GetText(r, pat::kIdentity);
    int32_t addressId = GetI32(r, pat::kAddressId);
    uint8_t address[adr::kSize] = {};
    if (addresses && addressId && KDB_FindRec(addresses, adr::kIndexId, &addressId, address))
      s.phone = GetText(address, adr::kPhone);
    all.push_back(s);
  }
  if (addresses) KDB_CloseFile(addresses);
  if (patients) KDB_CloseFile(patients);
  KDB_EndSession(session);
  return all;
}

struct Mode {
  int radio;
  const char* name;
  std::string (*text)(const Sampled&);
};
const Mode kModes[] = {
    {IDC_PATFIND_MODE_LAST, "last name", [](const Sampled& s) { return s.last + ", " + s.first; }},
    {IDC_PATFIND_MODE_FIRST, "first name", [](const Sampled& s) { return s.first + " " + s.last; }},
    {IDC_PATFIND_MODE_PREFERRED, "preferred", [](const Sampled& s) { return s.preferred; }},
    {IDC_PATFIND_MODE_PHONE, "phone", [](const Sampled& s) { return s.phone; }},
    {IDC_PATFIND_MODE_CHART, "chart", [](const Sampled& s) { return s.chart; }},
    {IDC_PATFIND_MODE_IDENTITY, "identity", [](const Sampled& s) { return s.identity; }},
};

std::vector<Sampled> g_sample;
std::vector<std::vector<double>> g_keystrokes(std::size(kModes));

void Report(const char* what, std::vector<double> ms, double target) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  const double median = ms[ms.size() / 2], p90 = ms[ms.size() * 9 / 10], max = ms.back();
  std::printf("  %-22s n=%4u  median %7.3f  p90 %7.3f  max %7.3f ms   %s (target %.0f ms)\n", what,
              static_cast<unsigned>(ms.size()), median, p90, max,
              median <= target ? "meets" : "MISSES", target);
}

BOOL CALLBACK FindDialog(HWND w, LPARAM found) {
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (std::string(cls) == "#32770" && IsWindowVisible(w)) *reinterpret_cast<HWND*>(found) = w;
  return TRUE;
}

/* Inside the search's modal loop: every text of every mode typed a character at a time. */
void CALLBACK TypeTexts(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) return;
  KillTimer(nullptr, timer);
  HWND edit = GetDlgItem(dialog, IDC_PATFIND_TEXT);
  for (size_t m = 0; m < std::size(kModes); ++m) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kModes[m].radio, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, kModes[m].radio)));
    for (const Sampled& s : g_sample) {
      SetWindowTextA(edit, "");
      for (char c : kModes[m].text(s)) {
        const double t0 = Now();
        SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
        g_keystrokes[m].push_back((Now() - t0) / 1000.0);
      }
    }
  }
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PATFIND_MODE_LAST, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_PATFIND_MODE_LAST)));
  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

bool RunTool(const std::string& arguments) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string line = path;
  line = "\"" + line.substr(0, line.find_last_of('\\') + 1) + "pelloradb.exe\" " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code == 0;
}

}  // namespace

int main(int argc, char** argv) {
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
    std::printf("making 100000 patients in %s (once; several minutes)\n", dir.c_str());
    if (!RunTool("create \"" + dir + "\"") ||
        !RunTool("seed-large \"" + dir + "\" --patients 100000 --history 0")) {
      std::fprintf(stderr, "the benchmark database could not be made\n");
      return 2;
    }
  }
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  if (!StartBenchSession("front_desk_bench", dir)) return 2;
  long total = 0;
  g_sample = SamplePatients(kSampledPatients, &total);
  std::printf("%ld patients in %s; %u sampled\n", total, dir.c_str(),
              static_cast<unsigned>(g_sample.size()));
  if (g_sample.empty()) return 2;

  HWND window = CreateFrontDesk(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
  if (!window) return 2;
  // The search as the front desk's Find opens it.
  SetTimer(nullptr, 0, 50, TypeTexts);
  FindPatient(window, "", START_NORMAL);
  std::printf("patient search through the front desk, per keystroke:\n");
  std::vector<double> every;
  for (size_t m = 0; m < std::size(kModes); ++m) {
    Report(kModes[m].name, g_keystrokes[m], kKeystrokeTargetMs);
    every.insert(every.end(), g_keystrokes[m].begin(), g_keystrokes[m].end());
  }
  Report("every mode", every, kKeystrokeTargetMs);

  // The page of each sampled patient, twice round (the second from warm caches).
  std::vector<double> cold, warm;
  for (int round = 0; round < 2; ++round)
    for (const Sampled& s : g_sample) {
      const double t0 = Now();
      if (!ShowPatient(window, s.id)) std::fprintf(stderr, "patient %ld not shown\n", s.id);
      (round ? warm : cold).push_back((Now() - t0) / 1000.0);
    }
  std::printf("the patient's page (ShowPatient):\n");
  Report("first opening", cold, kPageTargetMs);
  Report("opened again", warm, kPageTargetMs);
  DestroyWindow(window);
  DbEndSession();
  return 0;
}
