/*
** binding.cpp - the entry-point table, the loading of the two suite libraries, and the
** forwarding functions that the host calls under the libraries' own names.
**
** Built twice: for the host (both libraries) and, with PLATFORM_BINDS_PLR 0, for plr32.dll,
** which binds the record database the same way instead of importing it when it loads, so that
** it loads, and can report, when PLRDB32.dll is missing. A library is loaded from the folder of
** the module that holds this binding (the suite's files stand together).
*/
#include "binding.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace platform_detail {
/* Failure values that must also leave the caller's outputs defined. */
short CopyDefault(const char* def, char* buffer, short size) {
  if (!buffer || size <= 0) return 0;
  size_t n = def ? strlen(def) : 0;
  if (n >= (size_t)size) n = (size_t)size - 1;
  if (n) memcpy(buffer, def, n);
  buffer[n] = 0;
  return (short)n;
}
char* CopyText(const char* text, char* buffer, int size) {
  CopyDefault(text, buffer, (short)size);
  return buffer;
}
short NoRecent(long* id, char* line) {
  if (id) *id = 0;
  if (line) *line = 0;
  return 0;
}
void NoDate(short* y, short* m, short* d) {
  if (y) *y = 0;
  if (m) *m = 0;
  if (d) *d = 0;
}
void NoName(char* last, char* first, char* middle) {
  for (char* p : {last, first, middle})
    if (p) *p = 0;
}
}  // namespace platform_detail

#ifndef PLATFORM_BINDS_PLR
#define PLATFORM_BINDS_PLR 1
#endif
#ifndef PLATFORM_REPORT_CAPTION
#define PLATFORM_REPORT_CAPTION "Torvane"
#endif

namespace {

enum Library { KDB, PLR, LIBRARY_COUNT };
/* Whether this build binds `lib` (plr32.dll's binds only the record database). */
bool Binds(Library lib) { return lib == KDB || PLATFORM_BINDS_PLR; }
const char* const kLibraryFile[LIBRARY_COUNT] = {"PLRDB32.dll", "plr32.dll"};

struct EntryInfo {
  Library library;
  const char* name;
  WORD ordinal; /* 0 = by name */
};

const EntryInfo kEntries[PE_COUNT] = {
#define PLATFORM_INFO(lib, name, ord, ret, params, args, fail) {lib, #name, ord},
    PLATFORM_KDB_ENTRIES(PLATFORM_INFO) PLATFORM_PLR_ENTRIES(PLATFORM_INFO)
#undef PLATFORM_INFO
};

struct LibraryState {
  bool tried = false;
  HMODULE module = nullptr;
};

LibraryState g_libraries[LIBRARY_COUNT];
void* g_address[PE_COUNT];
bool g_resolved[PE_COUNT];
bool g_reported[PE_COUNT];

void DefaultReporter(const char* text) {
  OutputDebugStringA(text);
  fprintf(stderr, "%s\n", text);
  MessageBoxA(nullptr, text, PLATFORM_REPORT_CAPTION, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
PlatformReporter g_reporter = DefaultReporter;

/* Reports `text` about `what` (a library, or library and entry) unless this process has already
** reported it: the host and plr32.dll both bind PLRDB32.dll, and the person is told once. The
** mark is an atom of the process's own atom table, which every module of the process shares. */
void Report(const char* what, const char* text) {
  char mark[200];
  snprintf(mark, sizeof mark, "Pellora binding: %s", what);
  if (FindAtomA(mark)) return;
  AddAtomA(mark);
  if (g_reporter) g_reporter(text);
}

/* The folder of the module holding this binding, with a trailing separator ("" if unknown). */
std::string OwnFolder() {
  HMODULE self = nullptr;
  char path[MAX_PATH] = "";
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(&OwnFolder), &self) ||
      !GetModuleFileNameA(self, path, MAX_PATH))
    return "";
  std::string folder = path;
  const size_t cut = folder.find_last_of("\\/");
  return cut == std::string::npos ? "" : folder.substr(0, cut + 1);
}

/* Loads a library once; a failure is reported once for the whole library. */
void LoadLibraryOnce(Library lib) {
  LibraryState& st = g_libraries[lib];
  if (st.tried) return;
  st.tried = true;
  const std::string folder = OwnFolder();
  st.module = LoadLibraryA((folder + kLibraryFile[lib]).c_str());
  if (st.module) return;
  char text[MAX_PATH + 256];
  snprintf(text, sizeof text,
           "The suite library %s could not be loaded from %s (system error %lu). Every function "
           "of it fails until it is installed there.",
           kLibraryFile[lib], folder.empty() ? "the program's folder" : folder.c_str(),
           GetLastError());
  Report(kLibraryFile[lib], text);
  for (int e = 0; e < PE_COUNT; ++e)
    if (kEntries[e].library == lib) g_reported[e] = true;
}

/* Resolves an entry once; a missing entry is reported once. */
void Resolve(PlatformEntry e) {
  if (g_resolved[e]) return;
  const EntryInfo& info = kEntries[e];
  LoadLibraryOnce(info.library);
  g_resolved[e] = true;
  HMODULE m = g_libraries[info.library].module;
  if (!m) return;
  FARPROC p = GetProcAddress(m, info.ordinal ? MAKEINTRESOURCEA(info.ordinal) : info.name);
  g_address[e] = reinterpret_cast<void*>(p);
  if (p || g_reported[e]) return;
  g_reported[e] = true;
  char text[256], what[96];
  snprintf(what, sizeof what, "%s %s", kLibraryFile[info.library], info.name);
  if (info.ordinal)
    snprintf(text, sizeof text, "%s has no entry point ordinal %u (%s); that function fails.",
             kLibraryFile[info.library], info.ordinal, info.name);
  else
    snprintf(text, sizeof text, "%s has no entry point %s; that function fails.",
             kLibraryFile[info.library], info.name);
  Report(what, text);
}

template <class F>
F Bound(PlatformEntry e) {
  Resolve(e);
  return reinterpret_cast<F>(g_address[e]);
}

}  // namespace

int PlatformBind() {
  int all = 1;
  for (int e = 0; e < PE_COUNT; ++e) {
    if (!Binds(kEntries[e].library)) continue;
    Resolve(static_cast<PlatformEntry>(e));
    if (!g_address[e]) all = 0;
  }
  return all;
}

bool PlatformHasEntry(PlatformEntry entry) {
  Resolve(entry);
  return g_address[entry] != nullptr;
}

void* PlatformReplaceEntry(PlatformEntry entry, void* address) {
  Resolve(entry);
  void* old = g_address[entry];
  g_address[entry] = address;
  return old;
}

PlatformReporter PlatformSetReporter(PlatformReporter reporter) {
  PlatformReporter old = g_reporter;
  g_reporter = reporter;
  return old;
}

const char* PlatformLibraryOf(PlatformEntry entry) { return kLibraryFile[kEntries[entry].library]; }

/* The forwarding functions, under the libraries' names. */
extern "C" {
#define PLATFORM_FORWARD(lib, name, ord, ret, params, args, fail) \
  ret WINAPI name params {                                        \
    auto bound_ = Bound<ret(WINAPI*) params>(PE_##name);          \
    if (bound_) return bound_ args;                               \
    return fail;                                                  \
  }
PLATFORM_KDB_ENTRIES(PLATFORM_FORWARD)
#if PLATFORM_BINDS_PLR
PLATFORM_PLR_ENTRIES(PLATFORM_FORWARD)
#endif
#undef PLATFORM_FORWARD
}
