/*
** storage.h - the storage interface behind the record engine: records by number per data file,
** key images per index, write transactions, record locks. storage_sqlite.cpp implements it on
** the database file, storage_server.cpp on a PostgreSQL server; the folder's storage engine
** (storage_engine.h) opens the one it serves. The engine and the KDB_ interface are the same
** on both.
**
** Every function returns a library error number (kdb.h): 0 success, 101 nothing there, 3 busy,
** 2 out of memory or disk full, 8 I/O error, 90 damaged or foreign database, 91 newer format.
*/
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dictionary.h"
#include "edit_hold.h"
#include "history_head.h"
#include "login_identity.h"
#include "lock_holder.h"

namespace kdb {

using Bytes = std::vector<uint8_t>;

constexpr int kApplicationId = 0x504C5244; /* marks a practice database */
constexpr int kFormatVersion = 1;        /* the newest format this library reads */
/* Format numbers rise by one with each change to the stored format; a number at most this far
** above kFormatVersion is a newer version's, any other number is not a format at all. */
constexpr int kFormatsAhead = 15;
/* The verdict on a stored format number: 0 one this library reads, 91 a newer version's,
** 90 a number no version writes (damage). */
int FormatVerdict(int64_t version);
/* Housekeeping's answer when nothing waits for time to pass. */
constexpr unsigned long kNoHousekeeping = 0xFFFFFFFFul;

/* How SeekIndex moves through an index (entries ordered by key image, then record number).
** lo/hi are key-image bounds, anchor is a (key image, record number) position. */
enum class SeekKind {
  First,         /* first entry with lo <= key < hi */
  Last,          /* last entry with lo <= key < hi */
  After,         /* first entry after anchor with key < hi */
  Before,        /* last entry before anchor with key >= lo */
  AfterChecked,  /* as After, but 160 when the anchor entry no longer exists */
  BeforeChecked  /* as Before, but 160 when the anchor entry no longer exists */
};

/* Where a seek landed. Buffers are reused from call to call. */
struct Found {
  int64_t recno = 0;
  Bytes record;
};

/* A walk through an index: the entries come one by one from a single statement. Inside a read
** transaction it sees that transaction's snapshot; outside one, the snapshot of its first
** step, until it is released. A store keeps released cursors for reuse. */
class Cursor {
 public:
  /* The next entry's record number and record (the entry's key is the record's): 0, 101 past
  ** the end; 160 when a checked cursor's anchor is gone. */
  virtual int Next(Found* out) = 0;
  /* Ends the walk and gives the cursor back to its store, which must still exist. */
  virtual void Release() = 0;

 protected:
  ~Cursor() = default;
};

struct ReleaseCursor {
  void operator()(Cursor* c) const { c->Release(); }
};
using CursorHandle = std::unique_ptr<Cursor, ReleaseCursor>;

/* Record locks: one-byte locks at offsets of lock_file.h (data file << 32 | record number),
** taken without waiting; they conflict with every other holder and end with it. A record's
** exclusive lock also makes its holder known (lock_holder.h), for as long as it is held. */
class RecordLocks {
 public:
  /* False when another holder has a conflicting lock (or the locks cannot be reached). */
  virtual bool TryLock(uint64_t offset, bool exclusive) = 0;
  virtual void Unlock(uint64_t offset) = 0;
  /* Who holds the record lock at `offset` now: false when nobody made it known. */
  virtual bool FindHolder(uint64_t offset, LockHolder* out) = 0;
  /* Every record lock held now whose holder can be seen, in order of offset: 0 or 8. */
  virtual int ListHolders(std::vector<LockHolder>* out) = 0;
  /* Why the last TryLock that took nothing did so when it was no conflict (8: the locks
  ** could not be reached, 2: memory ran out); 0 after a conflict or a lock taken. */
  virtual int LockError() { return 0; }
  /* Whether a lock taken is still held: a server's locks go with a lost connection, and one
  ** another connection took before they were taken again is lost. */
  virtual bool StillLocked(uint64_t) { return true; }

 protected:
  ~RecordLocks() = default;
};

/* What a kept change did to its record (the history table's operation column). */
enum class Change : int { Rewrite = 1, Delete = 2, Restore = 3,
                          Read = 4 /* an access-log entry: the clinical record of patient
                                   ** `recno` was opened (file 0, no image) */ };

/* The two chained logs of a database (history_chain.h): the record history (kdb_history) and
** the access log of clinical records opened (kdb_access), each with a head of its own. */
enum class Chain { kHistory, kAccess };

/* One row of the history table kdb_history: the record image a kept data file's record had
** before a change, and who made the change. The table is made when a store opens (CREATE TABLE
** IF NOT EXISTS), so a database made before it existed gets it at its first use. */
struct Version {
  int64_t version = 0;  /* rises with each kept change, in commit order */
  int file = 0;
  int64_t recno = 0;
  Change change = Change::Rewrite;
  int64_t time = 0;     /* seconds since 1970 (UTC) */
  std::string workstation, windowsUser, login, userName, program;
  Bytes before;         /* empty: the record did not exist (a restore that brought it back) */
  Bytes chain;          /* its hash in the history's chain (history_chain.h); empty: kept
                        ** before the chain existed */
};

/* Receives the versions of a listing one by one; false stops the listing. */
using VersionSink = bool (*)(void* context, const Version& version);

/* A sink for the lines of a check report. */
using ReportLine = void (*)(void* context, const char* line);

class Store {
 public:
  virtual ~Store() = default;

  /* Write transactions: Begin waits a bounded time for the database (3 when it stays busy). */
  virtual int Begin() = 0;
  virtual int Commit() = 0;
  virtual void Rollback() = 0;
  /* Housekeeping after a commit, once the other processes were told of it (the engine's
  ** change count): the database file's store keeps its log bounded here. */
  virtual void AfterCommit() = 0;
  /* Housekeeping that waits for time to pass, run by the library's timer (as soon after a
  ** commit as the engine says): the milliseconds until the store needs it again,
  ** kNoHousekeeping when nothing waits. */
  virtual unsigned long Housekeeping() { return kNoHousekeeping; }
  /* A read transaction: every read until EndRead sees one snapshot of the database, taken at
  ** the first read. No write transaction may begin while one is open. */
  virtual int BeginRead() = 0;
  virtual void EndRead() = 0;
  /* Ends the open read transaction and begins the next: a server does both in one round trip.
  ** On an error no read transaction is open. */
  virtual int RenewRead() {
    EndRead();
    return BeginRead();
  }
  /* Whether the last write transaction failed only because the connection to the server was
  ** lost before anything of it was stored (its COMMIT included): running it again, on the
  ** connection made again, stores it once. */
  virtual bool Cut() { return false; }
  /* Whether the database can only be read (opened read-only). */
  virtual bool ReadOnly() = 0;

  virtual int Read(const FileDef& file, int64_t recno, Bytes* record) = 0;
  /* The record after (`next`) or before `from` in record-number order. */
  virtual int Step(const FileDef& file, bool next, int64_t from, Found* out) = 0;
  virtual int Insert(const FileDef& file, const uint8_t* record, int length, int64_t* recno) = 0;
  /* Stores a record under a record number the caller gives (moving a practice between
  ** engines, putting a deleted record back): numbers Insert gives later follow it and every
  ** number given before. */
  virtual int InsertAt(const FileDef& file, int64_t recno, const uint8_t* record, int length) = 0;
  /* The highest record number the file ever gave (0 none), deleted records' included, and
  ** making numbers up to `last` used so that Insert gives higher ones. */
  virtual int LastNumber(const FileDef& file, int64_t* last) = 0;
  virtual int ReserveNumbers(const FileDef& file, int64_t last) = 0;
  virtual int Update(const FileDef& file, int64_t recno, const uint8_t* record, int length) = 0;
  virtual int Remove(const FileDef& file, int64_t recno) = 0;

  virtual int AddKey(const IndexDef& index, const uint8_t* key, int64_t recno) = 0;
  virtual int RemoveKey(const IndexDef& index, const uint8_t* key, int64_t recno) = 0;
  /* Whether another record than `except` holds `key` in the index. */
  virtual int KeyTaken(const IndexDef& index, const uint8_t* key, int64_t except, bool* taken) = 0;
  virtual int HasEntry(const IndexDef& index, const uint8_t* key, int64_t recno, bool* has) = 0;
  /* Moves through an index; the record found is read with its entry. */
  virtual int Seek(const FileDef& file, const IndexDef& index, SeekKind kind, const uint8_t* a,
                   int aLength, int64_t recno, const uint8_t* b, int bLength, Found* out) = 0;

  /* A cursor over the entries that Seek with the same arguments would find first, then on in
  ** the same direction. The arguments are copied (each at most kMaxKey + 1 bytes). */
  virtual int OpenCursor(const FileDef& file, const IndexDef& index, SeekKind kind,
                         const uint8_t* a, int aLength, int64_t recno, const uint8_t* b,
                         int bLength, CursorHandle* out) = 0;

  /* Counts for the check. */
  virtual int CountRecords(const FileDef& file, int64_t* count) = 0;
  virtual int CountEntries(const IndexDef& index, int64_t* count) = 0;
  /* The storage's own consistency check; problems go to `report`, their number to `problems`. */
  virtual int CheckIntegrity(ReportLine report, void* context, long* problems) = 0;
  /* History. Keep adds a row for a change of `file`'s record `recno`, inside the open write
  ** transaction (so it commits or rolls back with the change), stamped now with `who`.
  ** ReadVersion gives one row (101 none). ListVersions gives the rows of data file `file`
  ** (0 all files) and record `recno` (-1 every record), in order of file, record number and
  ** version. */
  /* `kept`, when given, receives the row as kept (its number and stamp; its before image left
  ** empty), so the writer knows the change it made without reading it back. */
  virtual int Keep(const FileDef& file, int64_t recno, Change change, const Bytes& before,
                   const LoginIdentity& who, Version* kept = nullptr) = 0;
  virtual int ReadVersion(int64_t version, Version* out) = 0;
  virtual int ListVersions(int file, int64_t recno, VersionSink sink, void* context) = 0;
  /* Stores a row as it is, under its own version number (moving a practice between engines):
  ** versions Keep adds later are numbered above it and every number before. */
  virtual int KeepAt(const Version& version) = 0;
  virtual int CountVersions(int64_t* count) = 0;
  /* The chain's proof: every row in version order (ListChain), and the head mirrored where a
  ** raw edit of the history table does not reach it (the file beside the database, or the
  ** server's table kept by its own trigger): `state` kNone when nothing is mirrored yet.
  ** Read the mirror before the rows' snapshot: every mirrored head was committed before. */
  virtual int ListChain(Chain chain, VersionSink sink, void* context) = 0;
  virtual int MirroredHead(Chain chain, ChainHead* head, HeadState* state) = 0;
  /* Adds to the access log, inside the open write transaction, that `who` opened the clinical
  ** record of `patient` at `at` (seconds since 1970, UTC): an entry chained like a version
  ** (Change::Read, recno the patient). */
  virtual int LogAccess(int64_t patient, const LoginIdentity& who, int64_t at) = 0;
  /* Stores an access-log entry as it is (a row ListChain gave), under its own number: moving a
  ** practice between engines. */
  virtual int LogAccessAt(const Version& entry) = 0;
  /* The newest kept change of record `recno` of `file` (version, time and who, no image; 101
  ** none) and whether the record stands as `image` now, in one read: so the change is known
  ** to be the one that made `image`, as the session's read sees it. */
  virtual int NewestChange(const FileDef& file, int64_t recno, const Bytes& image, Version* out,
                           bool* same) = 0;
  /* Read, and with the record in the same statement its newest kept change (version, time and
  ** who; version 0 none): what a record read under its lock costs no second read for. */
  virtual int ReadWithChange(const FileDef& file, int64_t recno, Bytes* record, Version* change) = 0;
};

}  // namespace kdb
