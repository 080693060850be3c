/*
** engine_writes.cpp - adds, rewrites, deletes, restores of kept versions and unlocking the
** current record (engine.h). A rewrite or delete of a kept file keeps the previous image in
** the same transaction. And the access log's entries of clinical records opened.
*/
#include "engine_state.h"

#include "checks.h"

#include <ctime>
#include <exception>

namespace kdb {

/* Runs `undo` when its scope is left by an exception (memory ran out inside a write): what the
** write holds, its open transaction and a lock taken for it alone, is given back as the write's
** error paths give it back. Otherwise the next write of the session would begin inside the
** half-done one, and the record stay locked against everyone, its own session included. */
template <typename F>
class OnException {
 public:
  explicit OnException(F undo) : undo_(undo), exceptions_(std::uncaught_exceptions()) {}
  ~OnException() {
    if (std::uncaught_exceptions() <= exceptions_) return;
    try {
      undo_();
    } catch (...) {
      /* nothing more can be given back */
    }
  }
  OnException(const OnException&) = delete;
  OnException& operator=(const OnException&) = delete;

 private:
  F undo_;
  int exceptions_;
};

/* Begins a write transaction. No session of this process goes on reading from a snapshot
** taken before the write, so every one of them sees it at once. */
static int BeginWrite(Session& s) {
  EndAllSnapshots();
  return s.store->Begin();
}

/* After a commit: the other processes' sessions are told through the change count (their
** next read begins a new snapshot), then the store does its housekeeping. */
static void Committed(Session& s) {
  StorageEngine& engine = *Lib().engine;
  engine.Changes().Raise();
  s.store->AfterCommit();
  const unsigned long later = engine.HousekeepingAfterCommit();
  if (later != kNoHousekeeping) ArmTimer(later);
}

/* Copies the caller's record image (its stored length, ImageLength) into `image`; 4 when there
** is none or its text has no end. */
static int TakeImage(const FileDef& def, const void* record, Bytes* image) {
  if (!record) return KDB_ERR_ARGUMENT;
  const uint8_t* rec = static_cast<const uint8_t*>(record);
  int len = ImageLength(def, rec);
  if (len < 0) return KDB_ERR_ARGUMENT;
  image->assign(rec, rec + len);
  return 0;
}

/* One transaction of AddRecord: the record stored under a new number, which goes into its
** image when the file keeps it there, and its index entries. */
static int InsertOnce(Session& s, const FileDef& def, Bytes& image, int64_t* recno) {
  const int len = int(image.size());
  KDB_ASSERT(FitsRecord(def, image.size()));
  OnException rollback([&] { s.store->Rollback(); });
  int e = BeginWrite(s);
  if (!e) e = s.store->Insert(def, image.data(), len, recno);
  /* A record number names the record in KDB_GetFilePos and its lock as 31 bits: a file whose
  ** numbers reached 2^31 is full, and the insert goes back. */
  if (!e && *recno > kMaxRecno) e = KDB_ERR_MEMORY;
  if (!e && def.recnoOffset >= 0) {
    PutInt32(image.data() + def.recnoOffset, *recno);
    e = s.store->Update(def, *recno, image.data(), len);
  }
  uint8_t k[kMaxKey];
  for (size_t i = 0; !e && i < def.indexes.size(); ++i) {
    const IndexDef& x = def.indexes[i];
    KeyFromRecord(x, image.data(), k);
    bool taken = false;
    if (x.unique) e = s.store->KeyTaken(x, k, *recno, &taken);
    if (!e && taken) e = KDB_ERR_DUPLICATE;
    if (!e) e = s.store->AddKey(x, k, *recno);
  }
  if (!e) return s.store->Commit();
  s.store->Rollback();
  return e;
}

short AddRecord(KDB_HANDLE h, void* record) {
  FileState* f = FindFile(h, 0);
  if (!f) return 0;
  Session& s = *f->session;
  const FileDef& def = *f->def;
  short number = short(def.number);
  Bytes& image = s.scratch;
  if (int e = TakeImage(def, record, &image)) return s.Record(short(e), number), 0;
  if (s.store->ReadOnly()) return s.Record(KDB_ERR_READ_ONLY, number), 0;
  int64_t recno = 0;
  int e = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    e = InsertOnce(s, def, image, &recno);
    if (!e || !s.store->Cut()) break; /* a write its lost connection kept from storing runs again */
  }
  if (!e) {
    Committed(s);
    if (def.recnoOffset >= 0) PutInt32(static_cast<uint8_t*>(record) + def.recnoOffset, recno);
    f->image.swap(image);
    f->changeKnown = false;
    f->recno = recno;
    f->current = f->place = true;
  }
  s.Record(short(e), number);
  return e ? 0 : 1;
}

/* Inside the open write transaction: record `recno` of `def`, stored as `old` (empty: there
** is none, a restore bringing a deleted record back), becomes `image` (null: it goes), its
** index entries moved, added or removed. A kept file keeps `old` in its history first. */
static int Apply(Session& s, const FileDef& def, int64_t recno, const Bytes& old,
                 const Bytes* image, Change change, Version* kept = nullptr) {
  const bool existed = !old.empty();
  if (existed && int(old.size()) < def.fixedSize) return KDB_ERR_DAMAGED;
  if (!existed && !image) return KDB_ERR_NOT_FOUND;
  KDB_ASSERT(!image || FitsRecord(def, image->size()));
  int e = def.kept ? s.store->Keep(def, recno, change, old, CurrentIdentity(), kept) : 0;
  uint8_t ok[kMaxKey], nk[kMaxKey];
  for (size_t i = 0; !e && i < def.indexes.size(); ++i) {
    const IndexDef& x = def.indexes[i];
    if (existed) KeyFromRecord(x, old.data(), ok);
    if (!image) {
      e = s.store->RemoveKey(x, ok, recno);
      continue;
    }
    KeyFromRecord(x, image->data(), nk);
    if (existed && std::memcmp(ok, nk, size_t(KeyLength(x))) == 0) continue;
    bool taken = false;
    if (x.unique) e = s.store->KeyTaken(x, nk, recno, &taken);
    if (!e && taken) e = KDB_ERR_DUPLICATE;
    if (!e && existed) e = s.store->RemoveKey(x, ok, recno);
    if (!e) e = s.store->AddKey(x, nk, recno);
  }
  if (e) return e;
  if (!image) return s.store->Remove(def, recno);
  if (!existed) return s.store->InsertAt(def, recno, image->data(), int(image->size()));
  return s.store->Update(def, recno, image->data(), int(image->size()));
}

/* Rewrites (`image` given) or deletes the current record of `f` in one transaction: the record's
** lock (or the absence of another session's), the stored record read back, the change applied,
** then the lock state's rule for the record's lock afterwards. */
static int ChangeCurrent(Session& s, FileState& f, Bytes* image) {
  const FileDef& def = *f.def;
  if (!f.current) return KDB_ERR_NO_CURRENT;
  if (s.store->ReadOnly()) return KDB_ERR_READ_ONLY;
  int64_t recno = f.recno;
  bool temporary = false;
  int e = 0;
  Version kept; /* the change this write kept (a kept file's): what made the record `image` */
  /* A write its lost connection kept from storing runs again once, its lock taken again too.
  ** The lock is looked at again once the transaction began: a connection found lost there was
  ** made again, and the lock may have gone to another meanwhile (then GuardWrite says 42). */
  const uint64_t off = RecordLockOffset(def.number, recno);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if ((e = GuardWrite(s, f, recno, &temporary))) return e;
    OnException undo([&] {
      s.store->Rollback();
      if (temporary) s.recordLocks->Unlock(off);
    });
    e = BeginWrite(s);
    if (!e && !temporary && !HoldsLock(s, off)) {
      s.store->Rollback();
      e = KDB_ERR_LOCKED; /* what stays when no try is left */
      continue;
    }
    Bytes& old = s.scratch;
    if (!e) e = s.store->Read(def, recno, &old);
    if (!e) e = Apply(s, def, recno, old, image, image ? Change::Rewrite : Change::Delete, &kept);
    if (!e) e = s.store->Commit();
    else s.store->Rollback();
    if (!e) break;
    if (temporary) s.recordLocks->Unlock(off);
    if (!s.store->Cut()) return e;
  }
  if (e) return e;
  Committed(s);
  NoteOwnChange(s, f, recno);
  /* The handle now holds what this write stored, and the change that made it so is the one
  ** the write kept: KDB_GetRecChange gives it without reading it back. */
  f.changeKnown = image && def.kept;
  if (f.changeKnown) f.change = std::move(kept);
  if (image) f.image.swap(*image);
  else f.current = false; /* the place stays, so NextRec/PrevRec go on from it */
  AfterWrite(s, f, recno, temporary);
  return 0;
}

short RestoreVersion(KDB_SESSION number, int64_t version, short* file, int64_t* recno) {
  Session* s = FindSession(number);
  if (!s) return KDB_ERR_NO_SESSION;
  Version v;
  int e = s->store->ReadOnly() ? KDB_ERR_READ_ONLY : s->store->ReadVersion(version, &v);
  const FileDef* def = e ? nullptr : Lib().dict.FileForNumber(v.file);
  if (!e && (!def || def->number != v.file)) e = KDB_ERR_NO_FILE;
  if (!e && v.before.empty()) e = KDB_ERR_NOT_FOUND; /* the version kept no image */
  if (e) return s->Record(short(e), short(v.file));
  *file = short(v.file);
  *recno = v.recno;
  /* Opened as any caller opens it: a file another session holds exclusively stays its own. */
  KDB_HANDLE h = OpenFile(number, short(v.file), false);
  if (!h) return s->lastError;
  FileState& f = *FindFile(h, 0);
  bool temporary = false;
  OnException undo([&] {
    s->store->Rollback();
    if (temporary) s->recordLocks->Unlock(RecordLockOffset(def->number, v.recno));
    CloseFile(h);
  });
  e = GuardWrite(*s, f, v.recno, &temporary);
  bool began = false;
  if (!e) began = !(e = BeginWrite(*s));
  Bytes& old = s->scratch;
  if (!e) {
    e = s->store->Read(*def, v.recno, &old);
    if (e == KDB_ERR_NOT_FOUND) {
      old.clear(); /* deleted since: it comes back under its number */
      e = 0;
    }
  }
  if (!e) e = Apply(*s, *def, v.recno, old, &v.before, Change::Restore);
  if (!e) e = s->store->Commit();
  else if (began) s->store->Rollback();
  if (!e) Committed(*s);
  if (temporary) s->recordLocks->Unlock(RecordLockOffset(def->number, v.recno));
  CloseFile(h);
  return s->Record(short(e), short(v.file));
}

short WriteRecord(KDB_HANDLE h, const void* record) {
  FileState* f = FindFile(h, 0);
  if (!f) return 0;
  const FileDef& def = *f->def;
  Bytes image;
  int e = TakeImage(def, record, &image);
  if (!e && def.recnoOffset >= 0 && f->current) PutInt32(image.data() + def.recnoOffset, f->recno);
  if (!e) e = ChangeCurrent(*f->session, *f, &image);
  f->session->Record(short(e), short(def.number));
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


/* An access-log entry, unless the session logged this patient within the minute: a record
** window reads a patient's record in bursts (at its opening, after each saved exam), and one
** entry says that the user looked. The entry is written by the library's timer within 250 ms,
** on its own thread, so that the commit's wait for the disk is not part of opening the record;
** a process that ends within that time without ending its session (which writes them) takes
** its entries along. */
short LogRecordRead(KDB_SESSION number, long patient) {
  constexpr DWORD kOncePerMs = 60000;
  /* The timer is armed anyway when the record's reads began a snapshot (it ends it within
  ** kSnapshotMs): then the entry costs the call no wake of the timer. */
  constexpr DWORD kAccessWriteMs = 250;
  Session* s = FindSession(number);
  if (!s) return 0;
  const DWORD now = GetTickCount();
  auto logged = s->accessLogged.find(patient);
  if (logged != s->accessLogged.end() && now - logged->second < kOncePerMs) return s->Record(0, 0), 1;
  if (s->store->ReadOnly()) return s->Record(KDB_ERR_READ_ONLY, 0), 0;
  const unsigned version = IdentityVersion();
  if (!s->accessWho || s->accessWhoVersion != version) {
    s->accessWho = std::make_shared<const LoginIdentity>(CurrentIdentity());
    s->accessWhoVersion = version;
  }
  if (s->accessPending.empty()) s->accessSince = now;
  s->accessPending.push_back({patient, s->accessWho, int64_t(time(nullptr))});
  s->accessLogged[patient] = now;
  if (!ArmTimer(kAccessWriteMs)) {
    /* No timer thread: written now. */
    if (int e = FlushAccessLog(*s)) return s->Record(short(e), 0), 0;
  }
  s->Record(0, 0);
  return 1;
}

int FlushAccessLog(Session& s) {
  if (s.accessPending.empty()) return 0;
  OnException rollback([&] { s.store->Rollback(); });
  int e = BeginWrite(s);
  if (e) return e;
  for (const Session::AccessRead& r : s.accessPending)
    if (!e) e = s.store->LogAccess(r.patient, *r.who, r.at);
  if (!e) e = s.store->Commit();
  else s.store->Rollback();
  if (e) return e;
  s.accessPending.clear();
  Committed(s);
  return 0;
}

void FlushAllAccessLogs() {
  for (auto& [n, s] : Lib().sessions) FlushAccessLog(*s);
}

}  // namespace kdb
