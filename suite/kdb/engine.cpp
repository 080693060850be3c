/*
** engine.cpp - see engine.h.
**
** Handles carry their session: a file handle or set is (session << 16 | number within the
** session), so a call on a stale handle can still report error 22 to its session.
*/
#include "engine.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "dictionary.h"
#include "key_image.h"
#include "lock_file.h"
#include "storage.h"

namespace kdb {
namespace {

constexpr int kMaxRecord = 1 << 20; /* longest variable-length record accepted */
constexpr int kMaxSessions = 1024;
/* Longest time a set walk goes on in one read snapshot: writes of other processes become
** visible to a walk within this many milliseconds (writes in this process at once). */
constexpr DWORD kSnapshotMs = 50;

struct Session;
struct FileState;

struct SetState {
  FileState* file;
  const IndexDef* index;
  Bytes lo, hi;         /* key-image bounds of the members: lo <= key < hi */
  Bytes anchorKey;      /* the current member's entry */
  int64_t anchorRecno;
  bool ownChange = false; /* the anchor was rewritten or deleted through the set's own file */
  std::unique_ptr<Cursor> cursor; /* a live walk from the anchor, in one read snapshot */
  bool cursorForward = true;
};

struct FileState {
  long handle;
  Session* session;
  const FileDef* def;
  bool exclusive;
  bool current = false; /* a current record (image, recno) */
  bool place = false;   /* image/recno mark a place in the file (also after a delete) */
  int64_t recno = 0;
  Bytes image;          /* the current record as it was when it became current */
  uint64_t oneLock = 0; /* lock states 4 and 11: the file's one lock, 0 = none */
};

struct Session {
  KDB_SESSION number;
  short mode;
  std::unique_ptr<Store> store;
  LockFile lockFile;
  short lockState = 0;
  short lastResult = 0, lastError = 0, lastFile = 0;
  std::unordered_map<uint64_t, long> locks; /* lock offset -> handle that took it */
  std::map<int, std::unique_ptr<FileState>> files;
  std::map<int, std::unique_ptr<SetState>> sets;
  std::map<int, int> opens;                 /* data file -> opens of this session */
  int nextFile = 1, nextSet = 1;
  Found found;                               /* reused seek result */
  DWORD snapshotStart = 0;                   /* when the live cursors' snapshot began, 0 none */
  Bytes scratch;                             /* reused record image */

  short Record(short error, short file) {
    lastResult = lastError = error;
    lastFile = file;
    return error;
  }
};

struct Library {
  std::string dir;       /* as given to KDB_InitDataBase, "" = not ready */
  std::string dbPath;    /* UTF-8 path of pellora.db */
  std::string lockPath;  /* ANSI path of pellora.lck */
  Dictionary dict;
  std::map<int, std::unique_ptr<Session>> sessions;
  int nextSession = 1;
};

Library& Lib() {
  static Library lib;
  return lib;
}

}  // namespace

std::string AnsiToUtf8(const std::string& ansi) {
  int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
  std::wstring w(size_t(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &w[0], n);
  int m = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string u(size_t(m > 0 ? m : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &u[0], m, nullptr, nullptr);
  u.resize(std::strlen(u.c_str()));
  return u;
}

std::string TrimDirectory(const char* dir) {
  std::string d = dir;
  while (d.size() > 1 && (d.back() == '\\' || d.back() == '/')) d.pop_back();
  return d;
}

namespace {

Session* FindSession(long number) {
  auto& s = Lib().sessions;
  auto it = s.find(int(number));
  return it == s.end() ? nullptr : it->second.get();
}

/* The file of a handle; on failure records error 22 in the handle's session when it exists. */
FileState* FindFile(long handle, short fileNumber) {
  Session* s = FindSession((handle >> 16) & 0x7FFF);
  if (!s) return nullptr;
  auto it = s->files.find(int(handle & 0xFFFF));
  if (it == s->files.end()) {
    s->Record(KDB_ERR_BAD_HANDLE, fileNumber);
    return nullptr;
  }
  return it->second.get();
}

SetState* FindSet(long set, Session** session) {
  Session* s = FindSession((set >> 16) & 0x7FFF);
  *session = s;
  if (!s) return nullptr;
  auto it = s->sets.find(int(set & 0xFFFF));
  if (it == s->sets.end()) {
    s->Record(KDB_ERR_BAD_HANDLE, 0);
    return nullptr;
  }
  return it->second.get();
}

int NextFree(int* counter, const auto& map) {
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    int n = *counter;
    *counter = n >= 0xFFFF ? 1 : n + 1;
    if (!map.count(n)) return n;
  }
  return 0;
}

bool Locking(short state) { return state == 2 || state == 3 || state == 4 || state == 11; }

void Release(Session& s, uint64_t offset) {
  auto it = s.locks.find(offset);
  if (it == s.locks.end()) return;
  s.lockFile.Unlock(offset);
  s.locks.erase(it);
}

void ReleaseAll(Session& s) {
  for (auto& [offset, h] : s.locks) s.lockFile.Unlock(offset);
  s.locks.clear();
  for (auto& [n, f] : s.files) f->oneLock = 0;
}

/* Ends the session's read snapshot: every live set cursor is closed, so the next read sees
** every committed write. */
void EndSnapshot(Session& s) {
  if (!s.snapshotStart) return;
  for (auto& [n, set] : s.sets) set->cursor.reset();
  s.snapshotStart = 0;
}

/* After a write: no session of this process may go on reading from an older snapshot. */
void EndAllSnapshots() {
  for (auto& [n, s] : Lib().sessions) EndSnapshot(*s);
}

/* Takes the lock of a record that a search or set operation reads, as the lock state says.
** `taken` tells whether the lock is new: the record may have changed before it was held. */
int LockForRead(Session& s, FileState& f, int64_t recno, bool* taken) {
  *taken = false;
  if (!Locking(s.lockState)) return 0;
  uint64_t off = RecordLockOffset(f.def->number, recno);
  if (!s.locks.count(off)) {
    if (!s.lockFile.TryLock(off, true)) return KDB_ERR_LOCKED;
    s.locks.emplace(off, f.handle);
    *taken = true;
  }
  if (s.lockState == 4 || s.lockState == 11) {
    if (f.oneLock && f.oneLock != off) Release(s, f.oneLock);
    f.oneLock = off;
  }
  return 0;
}

/* Copies the fixed part of what a seek found to the caller and makes it the current record. */
int MakeCurrent(Session& s, FileState& f, Found& found, void* record) {
  bool taken;
  if (int e = LockForRead(s, f, found.recno, &taken)) return e;
  if (taken) {
    /* Another session may have rewritten or deleted the record between the read and the lock:
    ** what is returned under a lock is read while the lock is held, outside any snapshot. */
    EndSnapshot(s);
    if (int e = s.store->Read(*f.def, found.recno, &found.record)) {
      Release(s, RecordLockOffset(f.def->number, found.recno));
      return e;
    }
  }
  size_t n = std::min(found.record.size(), size_t(f.def->fixedSize));
  std::memcpy(record, found.record.data(), n);
  if (n < size_t(f.def->fixedSize)) std::memset(static_cast<uint8_t*>(record) + n, 0, f.def->fixedSize - n);
  f.image.swap(found.record);
  f.recno = found.recno;
  f.current = f.place = true;
  return 0;
}

/* Length of the record image the caller passes: the fixed size, or for a variable-length file
** the text up to and including its first zero byte, but at least the fixed part. So a length
** not above the fixed size means the text ends inside the fixed part. -1 when too long. */
int ImageLength(const FileDef& def, const uint8_t* record) {
  if (!def.variable) return def.fixedSize;
  const uint8_t* text = record + def.textOffset;
  if (std::memchr(text, 0, size_t(def.fixedSize - def.textOffset))) return def.fixedSize;
  int n = def.fixedSize;
  while (record[n]) {
    if (++n > kMaxRecord) return -1;
  }
  return n + 1;
}

void PutInt32(uint8_t* p, int64_t v) {
  uint32_t u = uint32_t(v);
  p[0] = uint8_t(u);
  p[1] = uint8_t(u >> 8);
  p[2] = uint8_t(u >> 16);
  p[3] = uint8_t(u >> 24);
}

/* Marks the sets whose current member a write through `f` changed, so they go on from it. */
void NoteOwnChange(Session& s, FileState& f, int64_t recno) {
  for (auto& [n, set] : s.sets)
    if (set->file == &f && set->anchorRecno == recno) set->ownChange = true;
}

/* A write needs the record's lock, or at least that no other session holds it. */
int GuardWrite(Session& s, FileState& f, int64_t recno, bool* temporary) {
  *temporary = false;
  uint64_t off = RecordLockOffset(f.def->number, recno);
  if (s.locks.count(off)) return 0;
  if (!s.lockFile.TryLock(off, true)) return KDB_ERR_LOCKED;
  *temporary = true;
  return 0;
}

/* After a rewrite or delete: what happens to the record's lock in each lock state. */
void AfterWrite(Session& s, FileState& f, int64_t recno, bool temporary) {
  uint64_t off = RecordLockOffset(f.def->number, recno);
  if (temporary) {
    s.lockFile.Unlock(off);
    return;
  }
  if (s.lockState == 2 || s.lockState == 11 || s.lockState == 0) {
    Release(s, off);
    if (f.oneLock == off) f.oneLock = 0;
  }
}

void CloseFileState(Session& s, FileState& f) {
  for (auto it = s.sets.begin(); it != s.sets.end();)
    it = it->second->file == &f ? s.sets.erase(it) : std::next(it);
  for (auto it = s.locks.begin(); it != s.locks.end();) {
    if (it->second == f.handle) {
      s.lockFile.Unlock(it->first);
      it = s.locks.erase(it);
    } else {
      ++it;
    }
  }
  int number = f.def->number;
  if (--s.opens[number] <= 0) {
    s.opens.erase(number);
    s.lockFile.Unlock(OpenMarkOffset(number));
  }
}

const uint8_t* MaxKey(int keyLength) {
  static const Bytes top(kMaxKey + 1, 0xFF);
  (void)keyLength;
  return top.data();
}

}  // namespace

std::mutex& EngineMutex() {
  static std::mutex m;
  return m;
}

short InitDatabase(const char* dir) {
  Library& lib = Lib();
  if (!dir || !*dir) return KDB_ERR_ARGUMENT;
  std::string d = TrimDirectory(dir);
  if (!lib.dir.empty() && lstrcmpiA(lib.dir.c_str(), d.c_str()) == 0 && !lib.sessions.empty())
    return 1;
  if (!lib.sessions.empty()) return KDB_ERR_IN_USE;
  std::vector<FileDef> files;
  std::string path = AnsiToUtf8(d + "\\pellora.db");
  int e = LoadSqliteDictionary(path, &files);
  if (e) {
    lib.dir.clear();
    return short(e);
  }
  lib.dir = d;
  lib.dbPath = path;
  lib.lockPath = d + "\\pellora.lck";
  lib.dict = Dictionary(std::move(files));
  return 1;
}

const char* ReadyDirectory() { return Lib().dir.c_str(); }

void ForgetDatabase() {
  if (Lib().sessions.empty()) Lib().dir.clear();
}

KDB_SESSION StartSession(short mode) {
  Library& lib = Lib();
  if (lib.dir.empty() || (mode != 1 && mode != 2) || lib.sessions.size() >= kMaxSessions) return 0;
  auto s = std::make_unique<Session>();
  if (OpenSqliteStore(lib.dbPath, &s->store) || !s->lockFile.Open(lib.lockPath)) return 0;
  int n = 0;
  for (int tries = 0; tries < 0x7FFF && !n; ++tries) {
    int c = lib.nextSession;
    lib.nextSession = c >= 0x7FFF ? 1 : c + 1;
    if (!lib.sessions.count(c)) n = c;
  }
  if (!n) return 0;
  s->number = KDB_SESSION(n);
  s->mode = mode;
  lib.sessions.emplace(n, std::move(s));
  return KDB_SESSION(n);
}

short EndSession(KDB_SESSION number) {
  Session* s = FindSession(number);
  if (!s) return 0;
  EndSnapshot(*s);
  for (auto& [n, f] : s->files) CloseFileState(*s, *f);
  ReleaseAll(*s);
  Lib().sessions.erase(number);
  return 1;
}

short AccessMode(KDB_SESSION number) {
  Session* s = FindSession(number);
  return s ? s->mode : 0;
}

short LastResult(KDB_SESSION number) {
  Session* s = FindSession(number);
  return s ? s->lastResult : short(KDB_ERR_NO_SESSION);
}
short LastError(KDB_SESSION number) {
  Session* s = FindSession(number);
  return s ? s->lastError : short(KDB_ERR_NO_SESSION);
}
short LastFile(KDB_SESSION number) {
  Session* s = FindSession(number);
  return s ? s->lastFile : 0;
}

KDB_HANDLE OpenFile(KDB_SESSION number, short file, bool exclusive) {
  Session* s = FindSession(number);
  if (!s) return 0;
  const FileDef* def = Lib().dict.FileForNumber(file);
  if (!def) return s->Record(KDB_ERR_NO_FILE, file), 0;
  int& opens = s->opens[def->number];
  bool mine = opens > 0;
  if (exclusive && mine) return s->Record(KDB_ERR_EXCLUSIVE, file), 0;
  if (!mine && !s->lockFile.TryLock(OpenMarkOffset(def->number), exclusive)) {
    s->opens.erase(def->number);
    return s->Record(KDB_ERR_EXCLUSIVE, file), 0;
  }
  int id = NextFree(&s->nextFile, s->files);
  if (!id) {
    if (!mine) {
      s->opens.erase(def->number);
      s->lockFile.Unlock(OpenMarkOffset(def->number));
    }
    return s->Record(KDB_ERR_MEMORY, file), 0;
  }
  ++opens;
  long handle = (long(number) << 16) | id;
  auto f = std::make_unique<FileState>();
  f->handle = handle;
  f->session = s;
  f->def = def;
  f->exclusive = exclusive;
  s->files.emplace(id, std::move(f));
  s->Record(s->store->ReadOnly() ? KDB_ERR_READ_ONLY : 0, file);
  return handle;
}

short CloseFile(KDB_HANDLE h) {
  FileState* f = FindFile(h, 0);
  if (!f) return 0;
  Session& s = *f->session;
  short number = short(f->def->number);
  EndSnapshot(s);
  CloseFileState(s, *f);
  s.files.erase(int(h & 0xFFFF));
  s.Record(0, number);
  return 1;
}

short LockCommand(KDB_SESSION number, short command) {
  Session* s = FindSession(number);
  if (!s) return 0;
  short state;
  switch (command) {
    case 0: state = 0; break;
    case 2: case 3: case 4: case 5: case 11: state = command; break;
    case 6: state = 2; break;
    case 7: state = 4; break;
    case 8: state = 3; break;
    case 14: state = 11; break;
    default: return s->Record(KDB_ERR_ARGUMENT, 0), 0;
  }
  if (command == 0) ReleaseAll(*s);
  s->lockState = state;
  s->Record(0, 0);
  return 1;
}

short LockState(KDB_SESSION number) {
  Session* s = FindSession(number);
  return s ? s->lockState : -1;
}

short Search(KDB_HANDLE h, short index, Match match, const void* key, void* record) {
  FileState* f = FindFile(h, index);
  if (!f) return 0;
  Session& s = *f->session;
  const IndexDef* x = Dictionary::IndexOf(*f->def, index);
  if (!x) return s.Record(KDB_ERR_NO_FILE, index), 0;
  if (!key || !record) return s.Record(KDB_ERR_ARGUMENT, index), 0;
  EndSnapshot(s);
  int len = KeyLength(*x);
  uint8_t k[kMaxKey + 1];
  KeyFromPacked(*x, static_cast<const uint8_t*>(key), k);
  k[len] = 0; /* k + "\0": the smallest image above k */
  int e;
  if (match == Match::Equal)
    e = s.store->Seek(*f->def, *x, SeekKind::First, k, len, 0, k, len + 1, &s.found);
  else if (match == Match::AtOrAbove)
    e = s.store->Seek(*f->def, *x, SeekKind::First, k, len, 0, MaxKey(len), len + 1, &s.found);
  else
    e = s.store->Seek(*f->def, *x, SeekKind::Last, k, 0, 0, k, len + 1, &s.found);
  if (!e) e = MakeCurrent(s, *f, s.found, record);
  s.Record(short(e), index);
  return e ? 0 : 1;
}

short Neighbour(KDB_HANDLE h, short index, bool next, void* record) {
  FileState* f = FindFile(h, index);
  if (!f) return 0;
  Session& s = *f->session;
  if (!record) return s.Record(KDB_ERR_ARGUMENT, index), 0;
  EndSnapshot(s);
  int e;
  if (index == f->def->number) {
    int64_t from = f->place ? f->recno : (next ? 0 : INT64_MAX);
    e = s.store->Step(*f->def, next, from, &s.found);
  } else {
    const IndexDef* x = Dictionary::IndexOf(*f->def, index);
    if (!x) return s.Record(KDB_ERR_NO_FILE, index), 0;
    int len = KeyLength(*x);
    if (f->place) {
      uint8_t k[kMaxKey];
      KeyFromRecord(*x, f->image.data(), k);
      e = next ? s.store->Seek(*f->def, *x, SeekKind::After, k, len, f->recno, MaxKey(len), len + 1, &s.found)
               : s.store->Seek(*f->def, *x, SeekKind::Before, k, len, f->recno, k, 0, &s.found);
    } else {
      uint8_t none = 0;
      e = s.store->Seek(*f->def, *x, next ? SeekKind::First : SeekKind::Last, &none, 0, 0,
                        MaxKey(len), len + 1, &s.found);
    }
  }
  if (!e) e = MakeCurrent(s, *f, s.found, record);
  s.Record(short(e), index);
  return e ? 0 : 1;
}

KDB_SET StartSet(KDB_HANDLE h, short index, short fromEnd, const void* key, void* record,
                 short prefix) {
  FileState* f = FindFile(h, index);
  if (!f) return 0;
  Session& s = *f->session;
  const IndexDef* x = Dictionary::IndexOf(*f->def, index);
  if (!x) return s.Record(KDB_ERR_NO_FILE, index), 0;
  int len = KeyLength(*x);
  if (prefix > len) prefix = short(len);
  if (!record || prefix < 0 || (prefix > 0 && !key) || !PrefixOnBoundary(*x, prefix))
    return s.Record(KDB_ERR_ARGUMENT, index), 0;
  auto set = std::make_unique<SetState>();
  set->file = f;
  set->index = x;
  /* Only the prefix is read from the caller's key: a set on a 1-byte prefix may be started
  ** with a 1-byte key. */
  uint8_t packed[kMaxKey] = {}, k[kMaxKey];
  if (prefix > 0) std::memcpy(packed, key, size_t(prefix));
  KeyFromPacked(*x, packed, k);
  set->lo.assign(k, k + prefix);
  uint8_t up[kMaxKey];
  int upLen = PrefixUpperBound(k, prefix, up);
  if (upLen) set->hi.assign(up, up + upLen);
  else set->hi.assign(MaxKey(len), MaxKey(len) + len + 1);
  /* The walk reads from one cursor: its first entry now, the following ones on the next
  ** steps, all in one read snapshot. */
  EndSnapshot(s);
  int e = s.store->OpenCursor(*f->def, *x, fromEnd ? SeekKind::Last : SeekKind::First,
                              set->lo.data(), int(set->lo.size()), 0, set->hi.data(),
                              int(set->hi.size()), &set->cursor);
  set->cursorForward = !fromEnd;
  if (!e) e = set->cursor->Next(&s.found);
  if (!e) {
    set->anchorKey = s.found.key;
    set->anchorRecno = s.found.recno;
    if (Locking(s.lockState)) set->cursor.reset(); /* a locked read must not be a snapshot's */
    e = MakeCurrent(s, *f, s.found, record);
  }
  if (e) set->cursor.reset();
  else if (set->cursor) s.snapshotStart = GetTickCount() | 1;
  int id = e ? 0 : NextFree(&s.nextSet, s.sets);
  if (!e && !id) e = KDB_ERR_MEMORY;
  s.Record(short(e), index);
  if (e) return 0;
  s.sets.emplace(id, std::move(set));
  return (long(s.number) << 16) | id;
}

short SetStep(KDB_SET handle, bool next, void* record) {
  Session* sp;
  SetState* set = FindSet(handle, &sp);
  if (!set) return 0;
  Session& s = *sp;
  FileState& f = *set->file;
  short number = short(set->index->number);
  if (!record) return s.Record(KDB_ERR_ARGUMENT, number), 0;
  if (set->cursor && set->cursorForward != next) set->cursor.reset();
  if (s.snapshotStart && GetTickCount() - s.snapshotStart > kSnapshotMs) EndSnapshot(s);
  int e = 0;
  if (!set->cursor) {
    /* Go on from the current member; it must still stand where the set left it (160). */
    SeekKind kind = next ? (set->ownChange ? SeekKind::After : SeekKind::AfterChecked)
                         : (set->ownChange ? SeekKind::Before : SeekKind::BeforeChecked);
    const Bytes& bound = next ? set->hi : set->lo;
    e = s.store->OpenCursor(*f.def, *set->index, kind, set->anchorKey.data(),
                            int(set->anchorKey.size()), set->anchorRecno, bound.data(),
                            int(bound.size()), &set->cursor);
    set->cursorForward = next;
    if (!e && !s.snapshotStart) s.snapshotStart = GetTickCount() | 1;
  }
  if (!e) e = set->cursor->Next(&s.found);
  if (!e) {
    int64_t recno = s.found.recno;
    if (Locking(s.lockState)) set->cursor.reset(); /* a locked read must not be a snapshot's */
    e = MakeCurrent(s, f, s.found, record);
    if (!e) {
      set->anchorKey.swap(s.found.key);
      set->anchorRecno = recno;
      set->ownChange = false;
    }
  }
  if (e) set->cursor.reset(); /* the next step starts again from the anchor */
  s.Record(short(e), number);
  return e ? 0 : 1;
}

short EndSet(KDB_SET handle) {
  Session* s;
  if (!FindSet(handle, &s)) return 0;
  s->sets.erase(int(handle & 0xFFFF));
  s->Record(0, 0);
  return 1;
}

short AddRecord(KDB_HANDLE h, void* record) {
  FileState* f = FindFile(h, 0);
  if (!f) return 0;
  Session& s = *f->session;
  const FileDef& def = *f->def;
  short number = short(def.number);
  if (!record) return s.Record(KDB_ERR_ARGUMENT, number), 0;
  if (s.store->ReadOnly()) return s.Record(KDB_ERR_READ_ONLY, number), 0;
  const uint8_t* rec = static_cast<const uint8_t*>(record);
  int len = ImageLength(def, rec);
  if (len < 0) return s.Record(KDB_ERR_ARGUMENT, number), 0;
  Bytes& image = s.scratch;
  image.assign(rec, rec + len);
  int64_t recno = 0;
  EndSnapshot(s);
  int e = s.store->Begin();
  if (!e) e = s.store->Insert(def, image.data(), len, &recno);
  if (!e && def.recnoOffset >= 0) {
    PutInt32(image.data() + def.recnoOffset, recno);
    e = s.store->Update(def, recno, image.data(), len);
  }
  uint8_t k[kMaxKey];
  for (size_t i = 0; !e && i < def.indexes.size(); ++i) {
    const IndexDef& x = def.indexes[i];
    KeyFromRecord(x, image.data(), k);
    bool taken = false;
    if (x.unique) e = s.store->KeyTaken(x, k, recno, &taken);
    if (!e && taken) e = KDB_ERR_DUPLICATE;
    if (!e) e = s.store->AddKey(x, k, recno);
  }
  if (!e) e = s.store->Commit();
  else s.store->Rollback();
  if (!e) {
    EndAllSnapshots();
    if (def.recnoOffset >= 0) PutInt32(static_cast<uint8_t*>(record) + def.recnoOffset, recno);
    f->image.swap(image);
    f->recno = recno;
    f->current = f->place = true;
  }
  s.Record(short(e), number);
  return e ? 0 : 1;
}

/* Rewrites (`image` given) or deletes the current record of `f` in one transaction: the record's
** lock (or the absence of another session's), the stored record read back, its index entries
** moved or removed, then the lock state's rule for the record's lock afterwards. */
static int ChangeCurrent(Session& s, FileState& f, Bytes* image) {
  const FileDef& def = *f.def;
  if (!f.current) return KDB_ERR_NO_CURRENT;
  if (s.store->ReadOnly()) return KDB_ERR_READ_ONLY;
  int64_t recno = f.recno;
  bool temporary;
  if (int e = GuardWrite(s, f, recno, &temporary)) return e;
  EndSnapshot(s);
  int e = s.store->Begin();
  Bytes& old = s.scratch;
  if (!e) e = s.store->Read(def, recno, &old);
  if (!e && int(old.size()) < def.fixedSize) e = KDB_ERR_DAMAGED;
  uint8_t ok[kMaxKey], nk[kMaxKey];
  for (size_t i = 0; !e && i < def.indexes.size(); ++i) {
    const IndexDef& x = def.indexes[i];
    KeyFromRecord(x, old.data(), ok);
    if (!image) {
      e = s.store->RemoveKey(x, ok, recno);
      continue;
    }
    KeyFromRecord(x, image->data(), nk);
    if (std::memcmp(ok, nk, size_t(KeyLength(x))) == 0) continue;
    bool taken = false;
    if (x.unique) e = s.store->KeyTaken(x, nk, recno, &taken);
    if (!e && taken) e = KDB_ERR_DUPLICATE;
    if (!e) e = s.store->RemoveKey(x, ok, recno);
    if (!e) e = s.store->AddKey(x, nk, recno);
  }
  if (!e) e = image ? s.store->Update(def, recno, image->data(), int(image->size()))
                    : s.store->Remove(def, recno);
  if (!e) e = s.store->Commit();
  else s.store->Rollback();
  if (e) {
    if (temporary) s.lockFile.Unlock(RecordLockOffset(def.number, recno));
    return e;
  }
  EndAllSnapshots();
  NoteOwnChange(s, f, recno);
  if (image) f.image.swap(*image);
  else f.current = false; /* the place stays, so NextRec/PrevRec go on from it */
  AfterWrite(s, f, recno, temporary);
  return 0;
}

short WriteRecord(KDB_HANDLE h, const void* record) {
  FileState* f = FindFile(h, 0);
  if (!f) return 0;
  Session& s = *f->session;
  const FileDef& def = *f->def;
  short number = short(def.number);
  if (!record) return s.Record(KDB_ERR_ARGUMENT, number), 0;
  const uint8_t* rec = static_cast<const uint8_t*>(record);
  int len = ImageLength(def, rec);
  if (len < 0) return s.Record(KDB_ERR_ARGUMENT, number), 0;
  Bytes image(rec, rec + len);
  if (def.recnoOffset >= 0 && f->current) PutInt32(image.data() + def.recnoOffset, f->recno);
  int e = ChangeCurrent(s, *f, &image);
  s.Record(short(e), number);
  return e ? 0 : 1;
}

short DeleteRecord(KDB_HANDLE h) {
  FileState* f = FindFile(h, 0);
  if (!f) return 0;
  int e = ChangeCurrent(*f->session, *f, nullptr);
  f->session->Record(short(e), short(f->def->number));
  return e ? 0 : 1;
}

short UnlockCurrent(KDB_HANDLE h) {
  FileState* f = FindFile(h, 0);
  if (!f) return 0;
  Session& s = *f->session;
  short number = short(f->def->number);
  if (!f->current) return s.Record(KDB_ERR_NO_CURRENT, number), 0;
  uint64_t off = RecordLockOffset(number, f->recno);
  Release(s, off);
  if (f->oneLock == off) f->oneLock = 0;
  s.Record(0, number);
  return 1;
}

/* The length or the position of the current record; 0 with error 24 when there is none. */
static long CurrentValue(KDB_HANDLE h, bool length) {
  FileState* f = FindFile(h, 0);
  if (!f) return 0;
  Session& s = *f->session;
  if (!f->current) return s.Record(KDB_ERR_NO_CURRENT, short(f->def->number)), 0;
  s.Record(0, short(f->def->number));
  return length ? long(f->image.size()) : long(f->recno);
}

long CurrentLength(KDB_HANDLE h) { return CurrentValue(h, true); }

short ReadCurrentWhole(KDB_HANDLE h, void* buffer) {
  FileState* f = FindFile(h, 0);
  if (!f) return 0;
  Session& s = *f->session;
  short number = short(f->def->number);
  if (!buffer) return s.Record(KDB_ERR_ARGUMENT, number), 0;
  if (!f->current) return s.Record(KDB_ERR_NO_CURRENT, number), 0;
  std::memcpy(buffer, f->image.data(), f->image.size());
  s.Record(0, number);
  return 1;
}

long CurrentPosition(KDB_HANDLE h) { return CurrentValue(h, false); }

short ReadAtPosition(KDB_HANDLE h, long position, void* record) {
  FileState* f = FindFile(h, 0);
  if (!f) return 0;
  Session& s = *f->session;
  short number = short(f->def->number);
  if (!record) return s.Record(KDB_ERR_ARGUMENT, number), 0;
  if (position <= 0) return s.Record(KDB_ERR_NOT_FOUND, number), 0;
  EndSnapshot(s);
  bool taken;
  int e = LockForRead(s, *f, position, &taken); /* before the read: it sees the locked record */
  if (!e) e = s.store->Read(*f->def, position, &s.found.record);
  if (e == KDB_ERR_NOT_FOUND && taken) Release(s, RecordLockOffset(number, position));
  if (!e) {
    size_t n = std::min(s.found.record.size(), size_t(f->def->fixedSize));
    std::memcpy(record, s.found.record.data(), n);
  }
  s.Record(short(e), number);
  return e ? 0 : 1;
}

short SetCurrent(KDB_HANDLE h, short file, long position, void* record, short reserved) {
  FileState* f = FindFile(h, file);
  if (!f) return 0;
  Session& s = *f->session;
  (void)reserved; /* always 0 */
  if (file != f->def->number && !Dictionary::IndexOf(*f->def, file))
    return s.Record(KDB_ERR_NO_FILE, file), 0;
  if (position <= 0) return s.Record(KDB_ERR_NOT_FOUND, file), 0;
  EndSnapshot(s);
  int e = s.store->Read(*f->def, position, &s.found.record);
  if (!e) {
    if (record) {
      size_t n = std::min(s.found.record.size(), size_t(f->def->fixedSize));
      std::memcpy(record, s.found.record.data(), n);
    }
    f->image.swap(s.found.record);
    f->recno = position;
    f->current = f->place = true;
  }
  s.Record(short(e), file);
  return e ? 0 : 1;
}

void RecordFailure(long handleOrSession, bool isSession, short error) {
  Session* s = FindSession(isSession ? handleOrSession : (handleOrSession >> 16) & 0x7FFF);
  if (!s) return;
  /* The call was cut short: leave no snapshot and no write transaction behind. */
  EndSnapshot(*s);
  s->store->Rollback();
  s->Record(error, 0);
}

}  // namespace kdb
