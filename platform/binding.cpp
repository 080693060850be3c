/*
** binding.cpp - the entry-point table, the loading of the two suite libraries, and the
** forwarding functions that the host calls under the libraries' own names.
*/
#include "binding.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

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

namespace {

enum Library { KDB, PLR, LIBRARY_COUNT };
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
  MessageBoxA(nullptr, text, "Torvane", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
PlatformReporter g_reporter = DefaultReporter;

void Report(const char* text) {
  if (g_reporter) g_reporter(text);
}

/* Loads a library once; a failure is reported once for the whole library. */
void LoadLibraryOnce(Library lib) {
  LibraryState& st = g_libraries[lib];
  if (st.tried) return;
  st.tried = true;
  st.module = LoadLibraryA(kLibraryFile[lib]);
  if (st.module) return;
  char text[256];
  snprintf(text, sizeof text,
           "The suite library %s could not be loaded (system error %lu). Every function of it "
           "fails until it is installed beside torvane.exe.",
           kLibraryFile[lib], GetLastError());
  Report(text);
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
  char text[256];
  if (info.ordinal)
    snprintf(text, sizeof text, "%s has no entry point ordinal %u (%s); that function fails.",
             kLibraryFile[info.library], info.ordinal, info.name);
  else
    snprintf(text, sizeof text, "%s has no entry point %s; that function fails.",
             kLibraryFile[info.library], info.name);
  Report(text);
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
PLATFORM_PLR_ENTRIES(PLATFORM_FORWARD)
#undef PLATFORM_FORWARD
}
