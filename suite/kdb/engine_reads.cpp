/*
** engine_reads.cpp - searches, neighbours, sets, the current record and positions (engine.h).
*/
#include "engine_state.h"

namespace kdb {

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
    e = s.store->Seek(*f->def, *x, SeekKind::First, k, len, 0, MaxKey(), len + 1, &s.found);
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
      e = next ? s.store->Seek(*f->def, *x, SeekKind::After, k, len, f->recno, MaxKey(), len + 1, &s.found)
               : s.store->Seek(*f->def, *x, SeekKind::Before, k, len, f->recno, k, 0, &s.found);
    } else {
      uint8_t none = 0;
      e = s.store->Seek(*f->def, *x, next ? SeekKind::First : SeekKind::Last, &none, 0, 0,
                        MaxKey(), len + 1, &s.found);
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
  else set->hi.assign(MaxKey(), MaxKey() + len + 1);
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


}  // namespace kdb
