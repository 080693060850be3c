/* record_store.cpp - see record_store.h. */
#include "record_store.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr short kNoteFixed = 36, kNoteText = 10;

}  // namespace

RecordStore::RecordStore() : session_(KDB_StartSession(1)) {}

RecordStore::~RecordStore() {
  Unlock();
  for (auto& f : files_) KDB_CloseFile(f.second);
  if (session_) KDB_EndSession(session_);
}

KDB_HANDLE RecordStore::File(short number) {
  auto it = files_.find(number);
  if (it != files_.end()) return it->second;
  const KDB_HANDLE h = KDB_OpenFile(session_, number);
  if (h) files_[number] = h;
  return h;
}

bool RecordStore::Add(short file, Bytes record) {
  const KDB_HANDLE h = File(file);
  return h && KDB_AddRec(h, record.data());
}

std::vector<Bytes> RecordStore::Records(short index, const Bytes& key, short prefix) {
  std::vector<Bytes> out;
  const KDB_HANDLE h = File(index);
  if (!h) return out;
  Bytes padded = key;
  padded.resize(64, 0);
  Bytes fixed(4096, 0);
  const KDB_SET set = KDB_StartSet(h, index, 0, padded.data(), fixed.data(), prefix);
  for (bool ok = set != 0; ok; ok = KDB_NextRecInSet(set, fixed.data()) != 0) {
    const long length = KDB_GetVarRecLength(h);
    Bytes whole(static_cast<size_t>(length) + 1, 0);
    if (!KDB_ReadEntireVarRec(h, whole.data())) break;
    whole.resize(static_cast<size_t>(length));
    out.push_back(whole);
  }
  if (set) KDB_EndSet(set);
  return out;
}

bool RecordStore::Lock(short index, const Bytes& key) {
  Unlock();
  const KDB_HANDLE h = File(index);
  Bytes padded = key, record(4096, 0);
  padded.resize(64, 0);
  if (!h || !KDB_LKISAM(session_, KDB_LOCK_PLAIN) || !KDB_FindRec(h, index, padded.data(), record.data()))
    return false;
  locked_ = h;
  return true;
}

void RecordStore::Unlock() {
  if (!locked_) return;
  KDB_UnlockCurRecord(locked_);
  KDB_LKISAM(session_, KDB_LOCK_END);
  locked_ = 0;
}

Bytes NoteImage(uint8_t type, long patient, long date, const std::string& text) {
  Bytes r(std::max<size_t>(kNoteFixed, kNoteText + text.size() + 1), 0);
  r[0] = type;
  const int32_t p = static_cast<int32_t>(patient), d = static_cast<int32_t>(date);
  std::memcpy(&r[2], &p, 4);
  std::memcpy(&r[6], &d, 4);
  std::memcpy(&r[kNoteText], text.data(), text.size());
  return r;
}

Bytes NoteKeyBytes(uint8_t type, long patient, long date) {
  Bytes k(9, 0);
  k[0] = type;
  const int32_t p = static_cast<int32_t>(patient), d = static_cast<int32_t>(date);
  std::memcpy(&k[1], &p, 4);
  std::memcpy(&k[5], &d, 4);
  return k;
}

std::string NoteTextOf(const Bytes& record) {
  if (record.size() <= kNoteText) return "";
  const char* p = reinterpret_cast<const char*>(record.data()) + kNoteText;
  return std::string(p, strnlen(p, record.size() - kNoteText));
}

int32_t Int32At(const Bytes& record, int offset) {
  int32_t v = 0;
  if (record.size() >= static_cast<size_t>(offset) + 4) std::memcpy(&v, &record[offset], 4);
  return v;
}

/* ---- injected failures ---- */

namespace {

struct Injection {
  void* real = nullptr;
  int calls = 0;
  int skip = 0;
  short error = 0;
  bool pending = false; /* the session's numbers report `error` until the error is read */
  void* realResult = nullptr;
  void* realError = nullptr;
} g_inject;

/* True when this call is to fail; then the next numbers asked of the session carry the error. */
bool Fails() {
  if (++g_inject.calls <= g_inject.skip) return false;
  g_inject.pending = true;
  return true;
}

template <class F>
F Real() {
  return reinterpret_cast<F>(g_inject.real);
}

short WINAPI FailAdd(KDB_HANDLE h, void* r) {
  return Fails() ? 0 : Real<decltype(&KDB_AddRec)>()(h, r);
}
short WINAPI FailWrite(KDB_HANDLE h, const void* r) {
  return Fails() ? 0 : Real<decltype(&KDB_WriteRec)>()(h, r);
}
short WINAPI FailDelete(KDB_HANDLE h) {
  return Fails() ? 0 : Real<decltype(&KDB_DeleteCurRec)>()(h);
}
short WINAPI FailWholeRead(KDB_HANDLE h, void* b) {
  return Fails() ? 0 : Real<decltype(&KDB_ReadEntireVarRec)>()(h, b);
}
short WINAPI FailFind(KDB_HANDLE h, short i, const void* k, void* r) {
  return Fails() ? 0 : Real<decltype(&KDB_FindRec)>()(h, i, k, r);
}
KDB_SET WINAPI FailStartSet(KDB_HANDLE h, short i, short e, const void* k, void* r, short p) {
  return Fails() ? 0 : Real<decltype(&KDB_StartSet)>()(h, i, e, k, r, p);
}
short WINAPI FailPrevInSet(KDB_SET s, void* r) {
  return Fails() ? 0 : Real<decltype(&KDB_PrevRecInSet)>()(s, r);
}

short WINAPI InjectedResult(KDB_SESSION s) {
  if (g_inject.pending) return g_inject.error;
  return reinterpret_cast<decltype(&KDB_GetLastResultNum)>(g_inject.realResult)(s);
}
short WINAPI InjectedError(KDB_SESSION s) {
  if (!g_inject.pending) return reinterpret_cast<decltype(&KDB_GetLastErrorNum)>(g_inject.realError)(s);
  g_inject.pending = false;
  return g_inject.error;
}

void* FakeFor(PlatformEntry entry) {
  switch (entry) {
    case PE_KDB_AddRec: return reinterpret_cast<void*>(FailAdd);
    case PE_KDB_WriteRec: return reinterpret_cast<void*>(FailWrite);
    case PE_KDB_DeleteCurRec: return reinterpret_cast<void*>(FailDelete);
    case PE_KDB_ReadEntireVarRec: return reinterpret_cast<void*>(FailWholeRead);
    case PE_KDB_FindRec: return reinterpret_cast<void*>(FailFind);
    case PE_KDB_StartSet: return reinterpret_cast<void*>(FailStartSet);
    case PE_KDB_PrevRecInSet: return reinterpret_cast<void*>(FailPrevInSet);
    default: return nullptr;
  }
}

}  // namespace

InjectedFailure::InjectedFailure(PlatformEntry entry, short error, int skip) : entry_(entry) {
  g_inject = Injection{};
  g_inject.error = error;
  g_inject.skip = skip;
  real_ = g_inject.real = PlatformReplaceEntry(entry, FakeFor(entry));
  realResult_ = g_inject.realResult =
      PlatformReplaceEntry(PE_KDB_GetLastResultNum, reinterpret_cast<void*>(InjectedResult));
  realError_ = g_inject.realError =
      PlatformReplaceEntry(PE_KDB_GetLastErrorNum, reinterpret_cast<void*>(InjectedError));
}

InjectedFailure::~InjectedFailure() {
  PlatformReplaceEntry(PE_KDB_GetLastErrorNum, realError_);
  PlatformReplaceEntry(PE_KDB_GetLastResultNum, realResult_);
  PlatformReplaceEntry(entry_, real_);
  g_inject.pending = false;
}

int InjectedFailure::calls() const { return g_inject.calls; }

/* ---- counted calls ---- */

namespace {

struct Log {
  void *startSet = nullptr, *wholeRead = nullptr, *find = nullptr, *lock = nullptr,
       *place = nullptr;
  int startSets = 0, wholeReads = 0, finds = 0;
  std::vector<int> lockCommands;
  std::vector<std::pair<HWND, int>> placements;
} g_log;

KDB_SET WINAPI CountStartSet(KDB_HANDLE h, short i, short e, const void* k, void* r, short p) {
  ++g_log.startSets;
  return reinterpret_cast<decltype(&KDB_StartSet)>(g_log.startSet)(h, i, e, k, r, p);
}
short WINAPI CountWholeRead(KDB_HANDLE h, void* b) {
  ++g_log.wholeReads;
  return reinterpret_cast<decltype(&KDB_ReadEntireVarRec)>(g_log.wholeRead)(h, b);
}
short WINAPI CountFind(KDB_HANDLE h, short i, const void* k, void* r) {
  ++g_log.finds;
  return reinterpret_cast<decltype(&KDB_FindRec)>(g_log.find)(h, i, k, r);
}
short WINAPI RecordLock(KDB_SESSION s, short c) {
  g_log.lockCommands.push_back(c);
  return reinterpret_cast<decltype(&KDB_LKISAM)>(g_log.lock)(s, c);
}
short WINAPI RecordPlace(HWND d, HWND o, short c) {
  g_log.placements.push_back({o, c});
  return reinterpret_cast<decltype(&PlrPlaceDialog)>(g_log.place)(d, o, c);
}

}  // namespace

CallLog::CallLog() {
  g_log = Log{};
  g_log.startSet = PlatformReplaceEntry(PE_KDB_StartSet, reinterpret_cast<void*>(CountStartSet));
  g_log.wholeRead =
      PlatformReplaceEntry(PE_KDB_ReadEntireVarRec, reinterpret_cast<void*>(CountWholeRead));
  g_log.find = PlatformReplaceEntry(PE_KDB_FindRec, reinterpret_cast<void*>(CountFind));
  g_log.lock = PlatformReplaceEntry(PE_KDB_LKISAM, reinterpret_cast<void*>(RecordLock));
  g_log.place = PlatformReplaceEntry(PE_PlrPlaceDialog, reinterpret_cast<void*>(RecordPlace));
}

CallLog::~CallLog() {
  PlatformReplaceEntry(PE_PlrPlaceDialog, g_log.place);
  PlatformReplaceEntry(PE_KDB_LKISAM, g_log.lock);
  PlatformReplaceEntry(PE_KDB_FindRec, g_log.find);
  PlatformReplaceEntry(PE_KDB_ReadEntireVarRec, g_log.wholeRead);
  PlatformReplaceEntry(PE_KDB_StartSet, g_log.startSet);
}

int CallLog::startSets() const { return g_log.startSets; }
int CallLog::wholeReads() const { return g_log.wholeReads; }
int CallLog::finds() const { return g_log.finds; }
const std::vector<int>& CallLog::lockCommands() const { return g_log.lockCommands; }
const std::vector<std::pair<HWND, int>>& CallLog::placements() const { return g_log.placements; }
void CallLog::Clear() {
  g_log.startSets = g_log.wholeReads = g_log.finds = 0;
  g_log.lockCommands.clear();
  g_log.placements.clear();
}

/* ---- the text window ---- */

TextWindow::TextWindow()
    : hwnd_(CreateWindowExA(0, "EDIT", "", WS_POPUP | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 200,
                            100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr)) {
  SendMessageA(hwnd_, EM_SETLIMITTEXT, 0, 0);
}

TextWindow::~TextWindow() { DestroyWindow(hwnd_); }

std::string TextWindow::Text() const {
  std::string s(static_cast<size_t>(GetWindowTextLengthA(hwnd_)) + 1, '\0');
  s.resize(static_cast<size_t>(GetWindowTextA(hwnd_, &s[0], static_cast<int>(s.size()))));
  return s;
}

void TextWindow::SetText(const std::string& text) { SetWindowTextA(hwnd_, text.c_str()); }
