/*
** engine.h - the record engine behind the KDB_ exports: the database, its sessions, open files
** with their current records, sets and record locks.
**
** Every function here does the whole work of one KDB_ call and records the call's result,
** error and file numbers in the session concerned. The caller (exports.cpp) holds the engine's
** lock and keeps C++ exceptions from crossing the DLL border.
*/
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "edit_hold.h"
#include "kdb.h"
#include "lock_holder.h"

namespace kdb {

/* Serialises every call into the engine (sessions may be used from several threads). A mutex
** that knows the thread holding it, so that the test builds can assert "under the engine lock"
** (std::mutex has no owner to ask). */
class EngineLock {
 public:
  void lock() {
    mutex_.lock();
    owner_.store(GetCurrentThreadId(), std::memory_order_relaxed);
  }
  void unlock() {
    owner_.store(0, std::memory_order_relaxed);
    mutex_.unlock();
  }
  /* Whether the calling thread holds it: only that thread ever stores its own id here. */
  bool HeldHere() const { return owner_.load(std::memory_order_relaxed) == GetCurrentThreadId(); }

 private:
  std::mutex mutex_;
  std::atomic<DWORD> owner_{0};
};
EngineLock& EngineMutex();

short InitDatabase(const char* dir);
/* The directory KDB_InitDataBase made ready ("" none). */
const char* ReadyDirectory();
/* Forgets the ready database when no session is open (so create/check can replace it). */
void ForgetDatabase();

KDB_SESSION StartSession(short mode);
short EndSession(KDB_SESSION s);
short AccessMode(KDB_SESSION s);
short LastResult(KDB_SESSION s);
short LastError(KDB_SESSION s);
short LastFile(KDB_SESSION s);

KDB_HANDLE OpenFile(KDB_SESSION s, short file, bool exclusive);
short CloseFile(KDB_HANDLE h);
short LockCommand(KDB_SESSION s, short command);
short LockState(KDB_SESSION s);

enum class Match { Equal, AtOrAbove, AtOrBelow };
short Search(KDB_HANDLE h, short index, Match match, const void* key, void* record);
short Neighbour(KDB_HANDLE h, short index, bool next, void* record);
KDB_SET StartSet(KDB_HANDLE h, short index, short fromEnd, const void* key, void* record,
                 short prefix);
short SetStep(KDB_SET set, bool next, void* record);
short EndSet(KDB_SET set);

short AddRecord(KDB_HANDLE h, void* record);
short WriteRecord(KDB_HANDLE h, const void* record);
short DeleteRecord(KDB_HANDLE h);
short UnlockCurrent(KDB_HANDLE h);
/* Puts back the record image that history version `version` kept, as a new change of its
** record (itself kept, as a restore); a deleted record comes back under its number. The
** record's file and number go to `file` and `recno`. Returns the error recorded (0 done). */
short RestoreVersion(KDB_SESSION s, int64_t version, short* file, int64_t* recno);

long CurrentLength(KDB_HANDLE h);
short ReadCurrentWhole(KDB_HANDLE h, void* buffer);
long CurrentPosition(KDB_HANDLE h);
short ReadAtPosition(KDB_HANDLE h, long position, void* record);
short SetCurrent(KDB_HANDLE h, short file, long position, void* record, short reserved);
/* The holder of the process's last lock conflict, when it was on data file (or index) `file`
** (0 any): false when there is none or its holder is not known. */
bool LastConflict(short file, LockHolder* out);
/* Every record lock held now on the session's database, with the holders that can be seen. */
int ListLocks(KDB_SESSION session, std::vector<LockHolder>* out);
/* Editing holds of a session on (data file, key bytes) (engine_holds.cpp): 1 held, 0 not
** (the error recorded in the session: 42 another session holds it). */
short TakeEditHold(KDB_SESSION s, short file, const void* key, short keyLength);
short ReleaseEditHold(KDB_SESSION s, short file, const void* key, short keyLength);
/* Who holds the key now, looked up through any session of this process: false when nobody
** holds it, its holder is not known, or no session is open. */
bool EditHolder(short file, const void* key, short keyLength, LockHolder* out);
/* Every editing hold held now on the session's database, with its holder, data file and key
** bytes; 0 or the error. */
int ListEditHolds(KDB_SESSION session, std::vector<HeldKey>* out);

/* The newest kept change of the handle's current record, as fresh as that record was read
** (engine_changes.cpp); 1 filled, 0 the error recorded. */
short RecordChange(KDB_HANDLE h, KDB_RECORD_CHANGE* change);
short LogRecordRead(KDB_SESSION session, long patient);

/* Key length of index `index` of the handle's file (engine_keys.cpp); reads no record. */
short IndexKeyLength(KDB_HANDLE h, short index);

/* A data directory without trailing separators; an ANSI path as UTF-8 (what SQLite takes). */
std::string TrimDirectory(const char* dir);
std::string AnsiToUtf8(const std::string& ansi);

/* Records the error of a call that failed outside the engine (an exception) in the session
** that `handleOrSession` names, when there is one. */
void RecordFailure(long handleOrSession, bool isSession, short error);

}  // namespace kdb
