/*
** engine_state.h - the record engine's state and the helpers its parts share: the library's
** sessions, their open files, sets and locks; finding them by handle; locking a record read;
** making a record current. Private to PLRDB32.dll. The ready database is its folder's storage
** engine (storage_engine.h), which gives every session its store, record locks and holds.
**
** Handles carry their session: a file handle or set is (session << 16 | number within the
** session), so a call on a stale handle can still report error 22 to its session.
*/
#pragma once

#include <windows.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "dictionary.h"
#include "edit_hold.h"
#include "engine.h"
#include "key_image.h"
#include "lock_file.h"
#include "read_snapshot.h"
#include "storage.h"
#include "storage_engine.h"

namespace kdb {

constexpr int kMaxRecord = 1 << 20; /* longest variable-length record accepted */
constexpr int kMaxSessions = 1024;
constexpr int64_t kMaxRecno = 0x7FFFFFFF; /* the highest record number a file gives */

struct Session;
struct FileState;

struct SetState {
  FileState* file;
  const IndexDef* index;
  Bytes lo, hi;         /* key-image bounds of the members: lo <= key < hi */
  uint8_t anchorKey[kMaxKey]; /* the current member's entry: its key, KeyLength(*index) bytes */
  int64_t anchorRecno;
  bool ownChange = false; /* the anchor was rewritten or deleted through the set's own file */
  CursorHandle cursor;    /* a live walk from the anchor, in the session's snapshot */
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
  /* The newest kept change of the current record, when it was read with the record under the
  ** record's lock (changeKnown): what KDB_GetRecChange gives then without a read. */
  bool changeKnown = false;
  Version change;
};

struct Session {
  KDB_SESSION number;
  short mode;
  std::unique_ptr<Store> store;
  std::shared_ptr<void> lockOwner;       /* what keeps its locks besides the store */
  RecordLocks* recordLocks = nullptr;    /* as its engine gives them (OpenSession) */
  EditHolds* holds = nullptr;
  std::map<std::string, HoldKey> held;   /* the editing holds it holds, by HoldName */
  short lockState = 0;
  short lastResult = 0, lastError = 0, lastFile = 0;
  std::unordered_map<uint64_t, long> locks; /* lock offset -> handle that took it */
  std::map<int, std::unique_ptr<FileState>> files;
  std::map<int, std::unique_ptr<SetState>> sets;
  std::vector<std::unique_ptr<SetState>> spareSets; /* ended sets, kept for reuse */
  std::map<int, int> opens;                 /* data file -> opens of this session */
  int nextFile = 1, nextSet = 1;
  Found found;                               /* reused seek result */
  ReadSnapshot snapshot;                     /* what its unlocked reads share */
  Bytes scratch;                             /* reused record image */
  std::unordered_map<long, DWORD> accessLogged; /* patient -> tick of its access-log entry */
  /* Access-log entries not yet written: the library's timer writes them (FlushAccessLog). */
  struct AccessRead {
    long patient;
    std::shared_ptr<const LoginIdentity> who;
    int64_t at; /* seconds since 1970 (UTC) */
  };
  std::vector<AccessRead> accessPending;
  DWORD accessSince = 0; /* tick of the oldest pending entry */
  /* Who the entries are by, shared by the entries made while it stands: an entry then copies a
  ** pointer, not five texts. Made again when the identity's version moves. */
  std::shared_ptr<const LoginIdentity> accessWho;
  unsigned accessWhoVersion = 0;

  short Record(short error, short file) {
    lastResult = lastError = error;
    lastFile = file;
    return error;
  }
};

struct Library {
  std::string dir;       /* as given to KDB_InitDataBase, "" = not ready */
  /* The engine of the ready database: its sessions' stores and locks, and the workstation's
  ** count of writes to the database (Changes()). */
  std::unique_ptr<StorageEngine> engine;
  Dictionary dict;
  std::map<int, std::unique_ptr<Session>> sessions;
  int nextSession = 1;
  short startError = KDB_ERR_NO_SESSION; /* why the last failed StartSession failed */
  /* The last lock conflict a session of this process met: its lock, and its holder when
  ** known (KDB_GetLockHolder). */
  uint64_t conflictOffset = 0;
  bool conflictKnown = false;
  LockHolder conflict;
};


/* The library's one state. */
Library& Lib();
/* Frees it (at the library's unload, after its sessions ended); no call of Lib() may follow. */
void DestroyLibrary();

Session* FindSession(long number);
/* Writes the session's pending access-log entries in one transaction: 0, or the error that
** kept them pending (the timer tries again). */
int FlushAccessLog(Session& s);
/* The same for every session, in order of session number. */
void FlushAllAccessLogs();
/* The file of a handle; on failure records error 22 in the handle's session when it exists. */
FileState* FindFile(long handle, short fileNumber);
/* The set of a set handle (and its session, when it exists); records 22 when there is none. */
SetState* FindSet(long set, Session** session);

/* A free number 1 ... 65535 for a map keyed by number, going round from `counter`; 0 none. */
inline int NextFree(int* counter, const auto& map) {
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    int n = *counter;
    *counter = n >= 0xFFFF ? 1 : n + 1;
    if (!map.count(n)) return n;
  }
  return 0;
}

/* Takes a record's exclusive lock for the session: 0, or 42 when another holds it, whose holder
** then becomes the process's last conflict (taking a lock ends a conflict on that record), or
** 8 when the locks cannot be reached. */
int TakeRecordLock(Session& s, uint64_t offset);
/* Whether the session holds the lock at `offset`. A lock its store lost with a connection
** (another connection took it before it could be taken again) is forgotten here: the
** session's next use of that record finds it held by the other, 42. */
bool HoldsLock(Session& s, uint64_t offset);

/* Releases every editing hold of the session. */
void ReleaseHolds(Session& s);

/* Whether a lock state locks the records read. */
bool Locking(short state);
/* Releases one lock of the session (when it holds it), or all of them. */
void Release(Session& s, uint64_t offset);
void ReleaseAll(Session& s);
/* Takes the lock of a record that a search or set operation reads, as the lock state says.
** `taken` tells whether the lock is new: the record may have changed before it was held. */
int LockForRead(Session& s, FileState& f, int64_t recno, bool* taken);
/* Copies the fixed part of what a seek found to the caller and makes it the current record
** (locked as the lock state says, read again when the lock is new). */
int MakeCurrent(Session& s, FileState& f, Found& found, void* record);
/* Length of the record image the caller passes: the fixed size, or for a variable-length file
** the text up to and including its first zero byte, but at least the fixed part. So a length
** not above the fixed size means the text ends inside the fixed part. -1 when too long. */
int ImageLength(const FileDef& def, const uint8_t* record);
/* Whether `length` is a length the file's records can have (what ImageLength gives). */
inline bool FitsRecord(const FileDef& def, size_t length) {
  if (!def.variable) return length == size_t(def.fixedSize);
  return length >= size_t(def.fixedSize) && length <= size_t(kMaxRecord) + 1;
}
void PutInt32(uint8_t* p, int64_t v);
/* Marks the sets whose current member a write through `f` changed, so they go on from it. */
void NoteOwnChange(Session& s, FileState& f, int64_t recno);
/* A write needs the record's lock, or at least that no other session holds it (42);
** `temporary` tells that the lock was taken for the write only. */
int GuardWrite(Session& s, FileState& f, int64_t recno, bool* temporary);
/* After a rewrite or delete: what happens to the record's lock in each lock state. */
void AfterWrite(Session& s, FileState& f, int64_t recno, bool temporary);
/* A set object for a new set (a spare one when there is one), and an ended set given back. */
std::unique_ptr<SetState> NewSet(Session& s);
void RetireSet(Session& s, std::unique_ptr<SetState> set);
/* Releases what an open file holds: its sets, its locks, its share of the open mark. */
void CloseFileState(Session& s, FileState& f);
/* A key image above every key of an index (kMaxKey + 1 bytes of 0xFF). */
const uint8_t* MaxKey();

}  // namespace kdb
