/*
** engine_sessions.cpp - the database, sessions, open files, lock commands and the last numbers (engine.h).
** The ready database is its folder's storage engine (storage_engine.h), chosen once here.
*/
#include "engine_state.h"

namespace kdb {

short InitDatabase(const char* dir) {
  Library& lib = Lib();
  if (!dir || !*dir) return KDB_ERR_ARGUMENT;
  std::string d = TrimDirectory(dir);
  if (!lib.dir.empty() && lstrcmpiA(lib.dir.c_str(), d.c_str()) == 0 && !lib.sessions.empty())
    return 1;
  if (!lib.sessions.empty()) return KDB_ERR_IN_USE;
  std::vector<FileDef> files;
  std::unique_ptr<StorageEngine> engine;
  int e = FolderEngine(d, &engine);
  if (!e) e = engine->Usable();
  /* A database that lost acknowledged writes, or whose record of them is damaged and can no
  ** longer tell: damage, never opened as sound. */
  std::string damage;
  if (!e) e = engine->LoadDictionary(&files, &damage);
  if (!e && !damage.empty()) e = KDB_ERR_DAMAGED;
  /* 2 says "no database here" to the caller: memory or disk that ran out while opening one that
  ** is there is another failure. */
  if (e == KDB_ERR_MEMORY && engine && engine->Present()) e = KDB_ERR_INTERNAL;
  if (e) {
    lib.dir.clear();
    lib.engine.reset();
    return short(e);
  }
  lib.dir = d;
  lib.engine = std::move(engine);
  lib.engine->WatchChanges();
  lib.dict = Dictionary(std::move(files));
  return 1;
}

const char* ReadyDirectory() { return Lib().dir.c_str(); }

void ForgetDatabase() {
  if (!Lib().sessions.empty()) return;
  Lib().dir.clear();
  Lib().engine.reset();
}

namespace {

KDB_SESSION StartSessionOf(short mode) {
  Library& lib = Lib();
  /* Why this start fails, kept as the numbers of session 0 (kdb.h). */
  auto fail = [&lib](int error) -> KDB_SESSION {
    lib.startError = short(error);
    return 0;
  };
  if (lib.dir.empty()) return fail(KDB_ERR_NOT_OPEN);
  if (mode != 1 && mode != 2) return fail(KDB_ERR_ARGUMENT);
  if (lib.sessions.size() >= kMaxSessions) return fail(KDB_ERR_MEMORY);
  auto s = std::make_unique<Session>();
  SessionStorage storage;
  if (int e = lib.engine->OpenSession(&storage)) return fail(e);
  s->store = std::move(storage.store);
  s->lockOwner = std::move(storage.owner);
  s->recordLocks = storage.locks;
  s->holds = storage.holds;
  int n = 0;
  for (int tries = 0; tries < 0x7FFF && !n; ++tries) {
    int c = lib.nextSession;
    lib.nextSession = c >= 0x7FFF ? 1 : c + 1;
    if (!lib.sessions.count(c)) n = c;
  }
  if (!n) return fail(KDB_ERR_MEMORY);
  s->number = KDB_SESSION(n);
  s->mode = mode;
  lib.sessions.emplace(n, std::move(s));
  return KDB_SESSION(n);
}

}  // namespace

KDB_SESSION StartSession(short mode) {
  try {
    return StartSessionOf(mode);
  } catch (...) {
    Lib().startError = KDB_ERR_INTERNAL; /* the export's guard then answers 0 */
    throw;
  }
}

short EndSession(KDB_SESSION number) {
  Session* s = FindSession(number);
  if (!s) return 0;
  /* Entries the timer has not written yet, every session's, so they keep the order of their
  ** reads across sessions; a failure leaves them unwritten. */
  FlushAllAccessLogs();
  EndSnapshot(*s);
  for (auto& [n, f] : s->files) CloseFileState(*s, *f);
  ReleaseAll(*s);
  ReleaseHolds(*s);
  Lib().sessions.erase(number);
  return 1;
}

short AccessMode(KDB_SESSION number) {
  Session* s = FindSession(number);
  return s ? s->mode : 0;
}

short LastResult(KDB_SESSION number) {
  if (number == 0) return Lib().startError;
  Session* s = FindSession(number);
  return s ? s->lastResult : short(KDB_ERR_NO_SESSION);
}
short LastError(KDB_SESSION number) {
  if (number == 0) return Lib().startError;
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
  if (!mine && !s->recordLocks->TryLock(OpenMarkOffset(def->number), exclusive)) {
    s->opens.erase(def->number);
    /* Only a conflict is another's exclusive open: a server that cannot be reached is not. */
    int e = s->recordLocks->LockError();
    return s->Record(short(e ? e : KDB_ERR_EXCLUSIVE), file), 0;
  }
  int id = NextFree(&s->nextFile, s->files);
  if (!id) {
    if (!mine) {
      s->opens.erase(def->number);
      s->recordLocks->Unlock(OpenMarkOffset(def->number));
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
  CloseFileState(s, *f); /* its sets go, the session's snapshot stays */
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
  if (Locking(state)) EndSnapshot(*s); /* locked reads are never a snapshot's */
  s->Record(0, 0);
  return 1;
}

short LockState(KDB_SESSION number) {
  Session* s = FindSession(number);
  return s ? s->lockState : -1;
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
