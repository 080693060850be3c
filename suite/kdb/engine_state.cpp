/* engine_state.cpp - see engine_state.h. */
#include "engine_state.h"

#include "checks.h"

/* The benchmark builds a copy of the library whose locked reads read no change, to compare. */
#ifndef KDB_CHANGE_WITH_LOCKED_READ
#define KDB_CHANGE_WITH_LOCKED_READ 1
#endif

namespace kdb {

/* The state and its lock are made once and never destroyed by the runtime's exit code: at
** process exit they are left as they are (entry_point.cpp), and only an unload of the library
** ends them (EndLibrary). */
namespace {
Library*& TheLibrary() {
  static Library* lib = new Library;
  return lib;
}
}  // namespace

/* Every use of the library's state is under the engine lock. */
Library& Lib() {
  KDB_ASSERT(EngineMutex().HeldHere());
  return *TheLibrary();
}

void DestroyLibrary() {
  delete TheLibrary();
  TheLibrary() = nullptr;
}

EngineLock& EngineMutex() {
  static EngineLock* m = new EngineLock;
  return *m;
}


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


int TakeRecordLock(Session& s, uint64_t offset) {
  Library& lib = Lib();
  /* A write takes its record's lock before its transaction, so an unlocked read's snapshot may
  ** still be open: the lock and its holder's row are written, and a conflict's holder read, as
  ** the store stands now, never inside the read-only snapshot. */
  if (s.snapshot.open) EndSnapshot(s);
  if (s.recordLocks->TryLock(offset, true)) {
    if (lib.conflictOffset == offset) {
      lib.conflictOffset = 0;
      lib.conflictKnown = false;
    }
    return 0;
  }
  if (int e = s.recordLocks->LockError()) return e;
  lib.conflictOffset = offset;
  lib.conflictKnown = s.recordLocks->FindHolder(offset, &lib.conflict);
  return KDB_ERR_LOCKED;
}

bool HoldsLock(Session& s, uint64_t offset) {
  auto it = s.locks.find(offset);
  if (it == s.locks.end()) return false;
  if (s.recordLocks->StillLocked(offset)) return true;
  s.locks.erase(it); /* lost with its connection */
  for (auto& [n, f] : s.files)
    if (f->oneLock == offset) f->oneLock = 0;
  return false;
}

bool LastConflict(short file, LockHolder* out) {
  Library& lib = Lib();
  if (!lib.conflictKnown) return false;
  if (file) {
    const FileDef* def = lib.dict.FileForNumber(file);
    if (!def || uint64_t(def->number) != (lib.conflict.offset >> 32)) return false;
  }
  *out = lib.conflict;
  return true;
}

int ListLocks(KDB_SESSION number, std::vector<LockHolder>* out) {
  Session* s = FindSession(number);
  if (!s) return KDB_ERR_NO_SESSION;
  /* The holders as they are now, not as an unlocked read's snapshot saw them. */
  if (s->snapshot.open) EndSnapshot(*s);
  int e = s->recordLocks->ListHolders(out);
  s->Record(short(e), 0);
  return e;
}

bool Locking(short state) {
  KDB_ASSERT(state == 0 || state == 2 || state == 3 || state == 4 || state == 5 || state == 11);
  return state == 2 || state == 3 || state == 4 || state == 11;
}

void Release(Session& s, uint64_t offset) {
  auto it = s.locks.find(offset);
  if (it == s.locks.end()) return;
  s.recordLocks->Unlock(offset);
  s.locks.erase(it);
}

void ReleaseAll(Session& s) {
  for (auto& [offset, h] : s.locks) s.recordLocks->Unlock(offset);
  s.locks.clear();
  for (auto& [n, f] : s.files) f->oneLock = 0;
}

/* Takes the lock of a record that a search or set operation reads, as the lock state says.
** `taken` tells whether the lock is new: the record may have changed before it was held. */
int LockForRead(Session& s, FileState& f, int64_t recno, bool* taken) {
  *taken = false;
  if (!Locking(s.lockState)) return 0;
  uint64_t off = RecordLockOffset(f.def->number, recno);
  if (!HoldsLock(s, off)) {
    if (int e = TakeRecordLock(s, off)) return e;
    try {
      s.locks.emplace(off, f.handle);
    } catch (...) {
      /* Out of memory: a lock the session does not know it holds would lock the record
      ** against everyone, its own session included, until the session ends. */
      s.recordLocks->Unlock(off);
      throw;
    }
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
  f.changeKnown = false;
  if (taken) {
    /* Another session may have rewritten or deleted the record between the read and the lock:
    ** what is returned under a lock is read while the lock is held (a locked read is never a
    ** snapshot's, read_snapshot.h). A kept file's record comes with its newest change, which
    ** no other session can move while the lock is held. */
    const bool withChange = KDB_CHANGE_WITH_LOCKED_READ && f.def->kept;
    int e = withChange ? s.store->ReadWithChange(*f.def, found.recno, &found.record, &f.change)
                        : s.store->Read(*f.def, found.recno, &found.record);
    if (e) {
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
  f.changeKnown = taken && KDB_CHANGE_WITH_LOCKED_READ && f.def->kept;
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
  if (HoldsLock(s, off)) return 0;
  if (int e = TakeRecordLock(s, off)) return e;
  *temporary = true;
  return 0;
}

/* After a rewrite or delete: what happens to the record's lock in each lock state. */
void AfterWrite(Session& s, FileState& f, int64_t recno, bool temporary) {
  uint64_t off = RecordLockOffset(f.def->number, recno);
  if (temporary) {
    s.recordLocks->Unlock(off);
    return;
  }
  if (s.lockState == 2 || s.lockState == 11 || s.lockState == 0) {
    Release(s, off);
    if (f.oneLock == off) f.oneLock = 0;
  }
}

std::unique_ptr<SetState> NewSet(Session& s) {
  if (s.spareSets.empty()) return std::make_unique<SetState>();
  std::unique_ptr<SetState> set = std::move(s.spareSets.back());
  s.spareSets.pop_back();
  return set;
}

void RetireSet(Session& s, std::unique_ptr<SetState> set) {
  constexpr size_t kSpares = 8;
  set->cursor.reset();
  if (s.spareSets.size() >= kSpares) return;
  try {
    s.spareSets.push_back(std::move(set));
  } catch (...) {
    /* no room to keep it: it goes */
  }
}

void CloseFileState(Session& s, FileState& f) {
  for (auto it = s.sets.begin(); it != s.sets.end();) {
    if (it->second->file != &f) {
      ++it;
      continue;
    }
    RetireSet(s, std::move(it->second));
    it = s.sets.erase(it);
  }
  for (auto it = s.locks.begin(); it != s.locks.end();) {
    if (it->second == f.handle) {
      s.recordLocks->Unlock(it->first);
      it = s.locks.erase(it);
    } else {
      ++it;
    }
  }
  int number = f.def->number;
  if (--s.opens[number] <= 0) {
    s.opens.erase(number);
    s.recordLocks->Unlock(OpenMarkOffset(number));
  }
}

const uint8_t* MaxKey() {
  static const Bytes top(kMaxKey + 1, 0xFF);
  return top.data();
}
}  // namespace kdb
