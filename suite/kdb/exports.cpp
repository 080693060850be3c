/*
** exports.cpp - the KDB_ functions of PLRDB32.dll (platform/kdb.h): each takes the engine's
** lock, calls the engine and turns any C++ exception into a failure result (error 2 when memory
** ran out, else 90) so none crosses the DLL border. KDBA_ListLocks is here too: it works on a
** session like the KDB_ functions, and so is KDBA_ListEditHolds.
*/
#include <algorithm>
#include <cstring>
#include <new>

#include "engine.h"
#include "kdb.h"
#include "kdb_admin.h"
#include "login_identity.h"
#include "shared/guarded_call.h"

using namespace kdb;

namespace {

/* Runs `body` under the engine lock; on an exception records `error` for the handle's or
** session's caller and returns `failure`. A lock that cannot be taken, or a failure while
** recording, also gives `failure`. */
template <typename R, typename F>
R Guarded(long owner, bool isSession, R failure, F body) {
  return guarded::Call<R>(failure, [&] {
    std::lock_guard lock(EngineMutex());
    return guarded::Call<R>(failure, body, [&](bool noMemory) {
      RecordFailure(owner, isSession, noMemory ? KDB_ERR_MEMORY : KDB_ERR_DAMAGED);
    });
  });
}

}  // namespace

extern "C" {

/* A failure inside opening is never 2, which says there is no database. */
short WINAPI KDB_InitDataBase(const char* dir) {
  return Guarded<short>(0, true, KDB_ERR_INTERNAL, [&] { return InitDatabase(dir); });
}
KDB_SESSION WINAPI KDB_StartSession(short mode) {
  return Guarded<KDB_SESSION>(0, true, 0, [&] { return StartSession(mode); });
}
short WINAPI KDB_EndSession(KDB_SESSION s) {
  return Guarded<short>(s, true, 0, [&] { return EndSession(s); });
}
short WINAPI KDB_GetAccessMode(KDB_SESSION s) {
  return Guarded<short>(s, true, 0, [&] { return AccessMode(s); });
}
KDB_HANDLE WINAPI KDB_OpenFile(KDB_SESSION s, short file) {
  return Guarded<KDB_HANDLE>(s, true, 0, [&] { return OpenFile(s, file, false); });
}
KDB_HANDLE WINAPI KDB_OpenFileExclusive(KDB_SESSION s, short file) {
  return Guarded<KDB_HANDLE>(s, true, 0, [&] { return OpenFile(s, file, true); });
}
short WINAPI KDB_CloseFile(KDB_HANDLE h) {
  return Guarded<short>(h, false, 0, [&] { return CloseFile(h); });
}
short WINAPI KDB_LKISAM(KDB_SESSION s, short command) {
  return Guarded<short>(s, true, 0, [&] { return LockCommand(s, command); });
}
short WINAPI KDB_GetLockMode(KDB_SESSION s) {
  return Guarded<short>(s, true, -1, [&] { return LockState(s); });
}
short WINAPI KDB_FindRec(KDB_HANDLE h, short index, const void* key, void* record) {
  return Guarded<short>(h, false, 0, [&] { return Search(h, index, Match::Equal, key, record); });
}
short WINAPI KDB_GreaterThanOrEqualRec(KDB_HANDLE h, short index, const void* key, void* record) {
  return Guarded<short>(h, false, 0,
                        [&] { return Search(h, index, Match::AtOrAbove, key, record); });
}
short WINAPI KDB_LessThanOrEqualRec(KDB_HANDLE h, short index, const void* key, void* record) {
  return Guarded<short>(h, false, 0,
                        [&] { return Search(h, index, Match::AtOrBelow, key, record); });
}
short WINAPI KDB_NextRec(KDB_HANDLE h, short index, void* record) {
  return Guarded<short>(h, false, 0, [&] { return Neighbour(h, index, true, record); });
}
short WINAPI KDB_PrevRec(KDB_HANDLE h, short index, void* record) {
  return Guarded<short>(h, false, 0, [&] { return Neighbour(h, index, false, record); });
}
KDB_SET WINAPI KDB_StartSet(KDB_HANDLE h, short index, short fromEnd, const void* key,
                            void* record, short prefix) {
  return Guarded<KDB_SET>(h, false, 0,
                          [&] { return StartSet(h, index, fromEnd, key, record, prefix); });
}
short WINAPI KDB_NextRecInSet(KDB_SET set, void* record) {
  return Guarded<short>(set, false, 0, [&] { return SetStep(set, true, record); });
}
short WINAPI KDB_PrevRecInSet(KDB_SET set, void* record) {
  return Guarded<short>(set, false, 0, [&] { return SetStep(set, false, record); });
}
short WINAPI KDB_EndSet(KDB_SET set) {
  return Guarded<short>(set, false, 0, [&] { return EndSet(set); });
}
short WINAPI KDB_AddRec(KDB_HANDLE h, void* record) {
  return Guarded<short>(h, false, 0, [&] { return AddRecord(h, record); });
}
short WINAPI KDB_WriteRec(KDB_HANDLE h, const void* record) {
  return Guarded<short>(h, false, 0, [&] { return WriteRecord(h, record); });
}
short WINAPI KDB_DeleteCurRec(KDB_HANDLE h) {
  return Guarded<short>(h, false, 0, [&] { return DeleteRecord(h); });
}
short WINAPI KDB_UnlockCurRecord(KDB_HANDLE h) {
  return Guarded<short>(h, false, 0, [&] { return UnlockCurrent(h); });
}
long WINAPI KDB_GetVarRecLength(KDB_HANDLE h) {
  return Guarded<long>(h, false, 0, [&] { return CurrentLength(h); });
}
short WINAPI KDB_ReadEntireVarRec(KDB_HANDLE h, void* buffer) {
  return Guarded<short>(h, false, 0, [&] { return ReadCurrentWhole(h, buffer); });
}
long WINAPI KDB_GetFilePos(KDB_HANDLE h) {
  return Guarded<long>(h, false, 0, [&] { return CurrentPosition(h); });
}
short WINAPI KDB_ReadRec(KDB_HANDLE h, long position, void* record) {
  return Guarded<short>(h, false, 0, [&] { return ReadAtPosition(h, position, record); });
}
short WINAPI KDB_SETCURI(KDB_HANDLE h, short file, long position, void* record, short reserved) {
  return Guarded<short>(h, false, 0,
                        [&] { return SetCurrent(h, file, position, record, reserved); });
}
short WINAPI KDB_GetKeyLength(KDB_HANDLE h, short index) {
  return Guarded<short>(h, false, 0, [&] { return IndexKeyLength(h, index); });
}
short WINAPI KDB_GetLastResultNum(KDB_SESSION s) {
  return Guarded<short>(s, true, KDB_ERR_MEMORY, [&] { return LastResult(s); });
}
short WINAPI KDB_GetLastErrorNum(KDB_SESSION s) {
  return Guarded<short>(s, true, KDB_ERR_MEMORY, [&] { return LastError(s); });
}
short WINAPI KDB_GetLastFileNum(KDB_SESSION s) {
  return Guarded<short>(s, true, 0, [&] { return LastFile(s); });
}

short WINAPI KDB_GetLockHolder(short file, KDB_LOCK_HOLDER* holder) {
  if (!holder) return 0;
  return Guarded<short>(0, true, 0, [&]() -> short {
    LockHolder h;
    if (!LastConflict(file, &h)) return 0;
    ToExported(h, holder);
    return 1;
  });
}

short WINAPI KDB_TakeEditHold(KDB_SESSION s, short file, const void* key, short keyLength) {
  return Guarded<short>(s, true, 0, [&] { return TakeEditHold(s, file, key, keyLength); });
}
short WINAPI KDB_ReleaseEditHold(KDB_SESSION s, short file, const void* key, short keyLength) {
  return Guarded<short>(s, true, 0, [&] { return ReleaseEditHold(s, file, key, keyLength); });
}
short WINAPI KDB_GetEditHolder(short file, const void* key, short keyLength, KDB_LOCK_HOLDER* holder) {
  if (!holder) return 0;
  return Guarded<short>(0, true, 0, [&]() -> short {
    LockHolder h;
    if (!EditHolder(file, key, keyLength, &h)) return 0;
    ToExported(h, holder);
    return 1;
  });
}

short WINAPI KDB_GetRecChange(KDB_HANDLE h, KDB_RECORD_CHANGE* change) {
  return Guarded<short>(h, false, 0, [&] { return RecordChange(h, change); });
}

short WINAPI KDB_LogRecordRead(KDB_SESSION s, long patient) {
  return Guarded<short>(s, true, 0, [&] { return LogRecordRead(s, patient); });
}

short WINAPI KDBA_ListLocks(KDB_SESSION s, KDBA_LOCK_LISTED listed, void* context) {
  std::vector<LockHolder> locks;
  const short e = Guarded<short>(s, true, KDB_ERR_MEMORY, [&] { return short(ListLocks(s, &locks)); });
  /* Told outside the engine's lock: the listener may call the library. */
  KDB_LOCK_HOLDER out;
  for (const LockHolder& h : locks) {
    ToExported(h, &out);
    if (listed) listed(context, &out);
  }
  return e;
}

short WINAPI KDBA_ListEditHolds(KDB_SESSION s, KDBA_HOLD_LISTED listed, void* context) {
  std::vector<HeldKey> holds;
  const short e = Guarded<short>(s, true, KDB_ERR_MEMORY, [&] { return short(ListEditHolds(s, &holds)); });
  /* Told outside the engine's lock: the listener may call the library. */
  KDBA_EDIT_HOLD out;
  for (const HeldKey& h : holds) {
    std::memset(&out, 0, sizeof out);
    ToExported(h.holder, &out.holder);
    out.keyLength = short(h.key.bytes.size());
    std::memcpy(out.key, h.key.bytes.data(), std::min(h.key.bytes.size(), sizeof out.key));
    if (listed) listed(context, &out);
  }
  return e;
}

short WINAPI KDB_SetLoggedInUser(const char* login, const char* name) {
  try {
    SetLoggedInUser(login ? login : "", name ? name : "");
  } catch (...) {
  }
  return 1;
}

short WINAPI KDBA_RestoreVersion(short s, long version, short* file, long* recno) {
  return Guarded<short>(s, true, KDB_ERR_MEMORY, [&] {
    short f = 0;
    int64_t n = 0;
    short e = RestoreVersion(s, version, &f, &n);
    if (file) *file = f;
    if (recno) *recno = long(n);
    return e;
  });
}

}  // extern "C"
