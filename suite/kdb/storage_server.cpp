/*
** storage_server.cpp - the Store of storage.h on a PostgreSQL database, reached through ODBC.
**
** Schema (server_database.cpp makes it): table d<N> (recno bigint identity primary key, rec
** bytea) per data file, so the server gives record numbers and never reuses them; table x<N>
** (key bytea, recno bigint, primary key (key, recno)) per index. bytea orders bytewise and a
** shorter image before its longer continuations, as SQLite's blobs do, so every walk gives the
** records in the same order on both engines. Table kdb_history (storage.h, Version) is made
** when a store opens.
**
** Write transactions run at the server's read-committed level behind one transaction-level
** advisory lock of the database (the writers' lock: writers take turns, as with SQLite, so a
** unique key checked inside a transaction is still free at its commit); BEGIN travels with
** that lock's statement, as a read transaction's with its first, and a kept change's history
** row travels with the record's own rewrite or delete. Read transactions are
** repeatable-read and read-only: one snapshot, taken at their first read. Record locks are the
** server's session-level advisory locks, keyed by (data file, record number): they conflict
** with every other connection on any workstation and end with the connection. A record's
** exclusive lock is taken by the statement that also writes its holder's row into the unlogged
** table kdb_lock_holders (one round trip, no durable write); a row counts only while pg_locks
** shows its connection holding that lock, so it needs no removal when the lock ends.
**
** Cursors fetch their entries in batches, kBatch rows first and kMoreBatch rows for each batch
** after it (a walk that went past its first batch is likely a long one), going on from the
** last one. A read
** transaction is begun by one statement and renewed by one batch (the old one's end, the new
** one's begin and the counts of server_whole_files.h); what it reads is kept for it
** (server_read_cache.h), and the small files kept whole are answered from their copies.
**
** A lost connection (a server restart, an administrator's termination, a network cut) is
** made again at the next statement (odbc_connection.h), with bounded tries, and the store then
** takes again the record locks, open marks and editing holds the old connection held; one that
** another connection took meanwhile is lost (StillLocked, StillHeld say so). A write
** transaction remembers its transaction number: when its COMMIT got no answer, the server's
** word on that number after reconnecting tells whether it was stored, so a write is never
** reported done when it was not, nor run again when it was.
*/
#include <algorithm>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "checks.h"
#include "edit_hold.h"
#include "history_chain.h"
#include "kdb.h"
#include "key_image.h"
#include "lock_file.h"
#include "login_identity.h"
#include "odbc_connection.h"
#include "server_read_cache.h"
#include "server_whole_files.h"
#include "server_store.h"
#include "storage.h"

namespace kdb {
namespace {

constexpr int kBatch = 64;
constexpr int kMoreBatch = 200;
constexpr uint32_t kKinds = 6; /* SeekKind's members */
constexpr int64_t kWritersLock = 0x4B4442; /* the one-key advisory lock of the writers */
/* The writers' lock taken, with the transaction's number (asked for after a COMMIT that got
** no answer). */
std::string WritersSql() {
  return "SELECT txid_current(), 0 FROM (SELECT pg_advisory_xact_lock(" +
         std::to_string(kWritersLock) + ")) AS writers";
}

enum Op : uint32_t {
  kRead, kStepNext, kStepPrev, kInsert, kUpdate, kRemove, kCountRecords,
  kAddKey, kRemoveKey, kKeyTaken, kHasEntry, kCountEntries,
  kSeekFirst, kSeekLast, kSeekAfter, kSeekBefore, kSeekAfterChecked, kSeekBeforeChecked,
  kLockShared, kLockExclusive, kUnlockShared, kUnlockExclusive, kInsertAt,
  kKeep, kKeepAt, kReadVersion, kVersionsAll, kVersionsOfFile, kVersionsOfRecord, kCountVersions,
  kLockHolder, kFindHolder, kListHolders, kTakeHold, kReleaseHold, kFindHold, kListHolds,
  kTakePlainHold, kReleasePlainHold,
  kNewestChange, kReadWithChange, kCommitStatus, kChainHead, kChainAll, kMirroredHead,
  kAccessHead, kAccessAll, kAccessMirroredHead, kLogAccess, kWholeRecords, kWholeKeys,
  kChangeCounts, kReadWithHead, kUpdateKept, kRemoveKept,
  kCursor /* batch statements: kCursor + SeekKind, the later batches of a walk kCursor + kKinds
          ** + SeekKind, above every other operation; keep it last */
};
/* pg_locks rows of the record locks (exclusive, two-key advisory locks) held in this database. */
constexpr const char* kHeldLock =
    "l.locktype = 'advisory' AND l.granted AND l.mode = 'ExclusiveLock' AND l.objsubid = 2"
    " AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())";

/* pg_locks rows of editing holds (exclusive, one-key advisory locks, kHoldKeyBit set) held in
** this database, joined to their holder rows h. */
constexpr const char* kHeldHold =
    " FROM kdb_edit_holds h JOIN pg_locks l ON l.locktype = 'advisory' AND l.granted"
    " AND l.mode = 'ExclusiveLock' AND l.objsubid = 1 AND l.pid = h.pid"
    " AND l.classid = CAST(h.hold >> 32 AS oid) AND l.objid = CAST(h.hold & 4294967295 AS oid)"
    " AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())";
/* Editing holds are one-key advisory locks with this bit set and the sign bit clear: apart
** from the writers' lock (a small number), and from the record locks (two keys). */
constexpr uint64_t kHoldKeyBit = uint64_t(1) << 62;
int64_t HoldLockKey(uint64_t hash) { return int64_t((hash & (kHoldKeyBit - 1)) | kHoldKeyBit); }

/* The history table (storage.h, Version); texts are kept as the bytes the library was given. */
const char* const kHistoryTableSql[] = {
    "CREATE TABLE IF NOT EXISTS kdb_history (version bigint GENERATED BY DEFAULT AS IDENTITY"
    " PRIMARY KEY, file integer NOT NULL, recno bigint NOT NULL, operation integer NOT NULL,"
    " changed_at bigint NOT NULL, workstation bytea NOT NULL, windows_user bytea NOT NULL,"
    " login bytea NOT NULL, user_name bytea NOT NULL, program bytea NOT NULL,"
    " image bytea NOT NULL, chain bytea)",
    "CREATE INDEX IF NOT EXISTS kdb_history_record ON kdb_history (file, recno, version)"};

/* The chain (history_chain.h): a history made before it gets the column, its older rows
** without a hash. The head is mirrored in kdb_history_head by a trigger of the server at every
** insert of a hashed row, in the inserting transaction; the trigger's function runs with its
** owner's rights, so once an administrator of the server owns the function and the table and
** the practice's role may only read the table and not call the function (README, the server's
** set-up), no statement of the practice's role can change the mirrored head but by inserting a
** row; the function serves no other table's trigger. */
const char* const kChainSql[] = {
    "ALTER TABLE kdb_history ADD COLUMN IF NOT EXISTS chain bytea",
    "CREATE TABLE IF NOT EXISTS kdb_history_head (id integer PRIMARY KEY CHECK (id = 1),"
    " version bigint NOT NULL, chain bytea NOT NULL)",
    "CREATE OR REPLACE FUNCTION kdb_history_head_keep() RETURNS trigger LANGUAGE plpgsql"
    " SECURITY DEFINER SET search_path = public, pg_temp AS 'BEGIN"
    " IF NEW.chain IS NOT NULL AND TG_RELID = ''public.kdb_history''::regclass THEN"
    " INSERT INTO kdb_history_head (id, version, chain) VALUES (1, NEW.version, NEW.chain)"
    " ON CONFLICT (id) DO UPDATE SET version = EXCLUDED.version, chain = EXCLUDED.chain"
    " WHERE kdb_history_head.version < EXCLUDED.version;"
    " END IF; RETURN NULL; END'",
    "CREATE OR REPLACE TRIGGER kdb_history_head_keep AFTER INSERT ON kdb_history"
    " FOR EACH ROW EXECUTE FUNCTION kdb_history_head_keep()",
    /* The access log, its head kept the same way; its trigger is made last. */
    "CREATE TABLE IF NOT EXISTS kdb_access (entry bigint PRIMARY KEY, patient bigint NOT NULL,"
    " read_at bigint NOT NULL, workstation bytea NOT NULL, windows_user bytea NOT NULL,"
    " login bytea NOT NULL, user_name bytea NOT NULL, program bytea NOT NULL, chain bytea)",
    "CREATE TABLE IF NOT EXISTS kdb_access_head (id integer PRIMARY KEY CHECK (id = 1),"
    " version bigint NOT NULL, chain bytea NOT NULL)",
    "CREATE OR REPLACE FUNCTION kdb_access_head_keep() RETURNS trigger LANGUAGE plpgsql"
    " SECURITY DEFINER SET search_path = public, pg_temp AS 'BEGIN"
    " IF NEW.chain IS NOT NULL AND TG_RELID = ''public.kdb_access''::regclass THEN"
    " INSERT INTO kdb_access_head (id, version, chain) VALUES (1, NEW.entry, NEW.chain)"
    " ON CONFLICT (id) DO UPDATE SET version = EXCLUDED.version, chain = EXCLUDED.chain"
    " WHERE kdb_access_head.version < EXCLUDED.version;"
    " END IF; RETURN NULL; END'",
    "CREATE OR REPLACE TRIGGER kdb_access_head_keep AFTER INSERT ON kdb_access"
    " FOR EACH ROW EXECUTE FUNCTION kdb_access_head_keep()"};

/* A record's newest history row without its image, by the history's index (file, recno,
** version) read backwards. Parameters: data file, record number. */
constexpr const char* kNewestRow =
    "SELECT version, changed_at, workstation, windows_user, login, user_name, program"
    " FROM kdb_history WHERE file = ? AND recno = ? ORDER BY version DESC LIMIT 1";

constexpr const char* kVersionColumns =
    "SELECT version, file, recno, operation, changed_at, workstation, windows_user, login,"
    " user_name, program, image, chain FROM kdb_history ";

/* How many rows a seek (1) or a walk's batch statement gives at most. */
size_t BatchRows(uint32_t op) {
  return op < kCursor ? 1 : op >= kCursor + kKinds ? kMoreBatch : kBatch;
}

std::string Sql(uint32_t op, int file, int index) {
  std::string d = "d" + std::to_string(file), x = "x" + std::to_string(index);
  std::string pick = "SELECT e.recno, r.rec, e.key FROM " + x + " AS e LEFT JOIN " + d +
                     " AS r ON r.recno = e.recno WHERE ";
  bool batch = op >= kCursor;
  std::string limit = " LIMIT " + std::to_string(BatchRows(op));
  std::string asc = " ORDER BY e.key, e.recno" + limit;
  std::string desc = " ORDER BY e.key DESC, e.recno DESC" + limit;
  std::string anchor = " AND EXISTS (SELECT 1 FROM " + x + " WHERE key = ? AND recno = ?)";
  switch (batch ? kSeekFirst + (op - kCursor) % kKinds : op) {
    case kRead: return "SELECT rec FROM " + d + " WHERE recno = ?";
    case kStepNext: return "SELECT recno, rec FROM " + d + " WHERE recno > ? ORDER BY recno LIMIT 1";
    case kStepPrev: return "SELECT recno, rec FROM " + d + " WHERE recno < ? ORDER BY recno DESC LIMIT 1";
    case kInsert: return "INSERT INTO " + d + " (rec) VALUES (?) RETURNING recno";
    case kUpdate: return "UPDATE " + d + " SET rec = ? WHERE recno = ?";
    case kRemove: return "DELETE FROM " + d + " WHERE recno = ?";
    case kCountRecords: return "SELECT count(*) FROM " + d;
    case kAddKey: return "INSERT INTO " + x + " (key, recno) VALUES (?, ?)";
    case kRemoveKey: return "DELETE FROM " + x + " WHERE key = ? AND recno = ?";
    case kKeyTaken: return "SELECT 1 FROM " + x + " WHERE key = ? AND recno <> ? LIMIT 1";
    case kHasEntry: return "SELECT 1 FROM " + x + " WHERE key = ? AND recno = ?";
    case kCountEntries: return "SELECT count(*) FROM " + x;
    case kWholeRecords: return "SELECT recno, rec FROM " + d;
    case kWholeKeys: return "SELECT key, recno FROM " + x + " ORDER BY key, recno";
    case kChangeCounts: return kChangeCountsSql;
    /* Parameters of every seek: a, recno, b, then the anchor's key and recno when checked. */
    case kSeekFirst: return pick + "e.key >= ? AND CAST(? AS bigint) IS NOT NULL AND e.key < ?" + asc;
    case kSeekLast: return pick + "e.key >= ? AND CAST(? AS bigint) IS NOT NULL AND e.key < ?" + desc;
    case kSeekAfter: return pick + "(e.key, e.recno) > (?, ?) AND e.key < ?" + asc;
    case kSeekBefore: return pick + "(e.key, e.recno) < (?, ?) AND e.key >= ?" + desc;
    case kSeekAfterChecked: return pick + "(e.key, e.recno) > (?, ?) AND e.key < ?" + anchor + asc;
    case kSeekBeforeChecked: return pick + "(e.key, e.recno) < (?, ?) AND e.key >= ?" + anchor + desc;
    case kLockShared: return "SELECT pg_try_advisory_lock_shared(?, ?)";
    case kLockExclusive: return "SELECT pg_try_advisory_lock(?, ?)";
    case kUnlockShared: return "SELECT pg_advisory_unlock_shared(?, ?)";
    case kUnlockExclusive: return "SELECT pg_advisory_unlock(?, ?)";
    case kCommitStatus: return "SELECT COALESCE(txid_status(?), 'unknown')";
    case kInsertAt:
      /* The sequence never goes back: a record put back under its old number (a restore)
      ** leaves the numbers given since in use. */
      return "WITH i AS (INSERT INTO " + d + " (recno, rec) VALUES (?, ?) RETURNING recno)"
             " SELECT setval(pg_get_serial_sequence('" + d + "', 'recno'), GREATEST((SELECT recno"
             " FROM i), (SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM " + d +
             "_recno_seq)))";
    /* Keep numbers a row the highest number plus one, behind the writers' lock (its hash
    ** covers the number); an empty hash is stored as none. */
    case kKeep:
      return "INSERT INTO kdb_history (file, recno, operation, changed_at, workstation,"
             " windows_user, login, user_name, program, image, version, chain)"
             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULLIF(CAST(? AS bytea), ''::bytea))";
    /* A kept change's history row (parameters 1-12 as kKeep) with the change itself. */
    case kUpdateKept: return "WITH h AS (" + Sql(kKeep, 0, 0) + ") UPDATE " + d + " SET rec = ? WHERE recno = ?";
    case kRemoveKept: return "WITH h AS (" + Sql(kKeep, 0, 0) + ") DELETE FROM " + d + " WHERE recno = ?";
    case kChainHead: return "SELECT version, chain FROM kdb_history ORDER BY version DESC LIMIT 1";
    /* A record (NULL: none) and the history's head (NULL: an empty history) in one row. */
    case kReadWithHead:
      return "SELECT r.rec, h.version, h.chain FROM (SELECT 1) AS one LEFT JOIN " + d +
             " AS r ON r.recno = ? LEFT JOIN LATERAL (SELECT version, chain FROM kdb_history"
             " ORDER BY version DESC LIMIT 1) AS h ON true";
    case kChainAll: return kVersionColumns + std::string("ORDER BY version");
    case kMirroredHead: return "SELECT version, chain FROM kdb_history_head WHERE id = 1";
    case kAccessHead: return "SELECT entry, chain FROM kdb_access ORDER BY entry DESC LIMIT 1";
    case kAccessMirroredHead: return "SELECT version, chain FROM kdb_access_head WHERE id = 1";
    /* As a version: no data file, the patient as the record number, no image. */
    case kAccessAll:
      return "SELECT entry, 0, patient, 4, read_at, workstation, windows_user, login, user_name,"
             " program, ''::bytea, chain FROM kdb_access ORDER BY entry";
    case kLogAccess:
      return "INSERT INTO kdb_access (patient, read_at, workstation, windows_user, login,"
             " user_name, program, entry, chain) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
    /* As kInsertAt: the version sequence moves up to the row's number, never down. */
    case kKeepAt:
      return "WITH i AS (INSERT INTO kdb_history (file, recno, operation, changed_at, workstation,"
             " windows_user, login, user_name, program, image, version, chain)"
             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULLIF(CAST(? AS bytea), ''::bytea))"
             " RETURNING version)"
             " SELECT setval(pg_get_serial_sequence('kdb_history', 'version'), GREATEST((SELECT"
             " version FROM i), (SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM"
             " kdb_history_version_seq)))";
    case kCountVersions: return "SELECT count(*) FROM kdb_history";
    case kReadVersion: return kVersionColumns + std::string("WHERE version = ?");
    /* Every listing binds the file and the record number; unused ones are compared away. */
    case kVersionsAll:
      return kVersionColumns + std::string("WHERE CAST(? AS integer) IS NOT NULL AND"
                                           " CAST(? AS bigint) IS NOT NULL"
                                           " ORDER BY file, recno, version");
    case kVersionsOfFile:
      return kVersionColumns + std::string("WHERE file = ? AND CAST(? AS bigint) IS NOT NULL"
                                           " ORDER BY file, recno, version");
    case kVersionsOfRecord:
      return kVersionColumns + std::string("WHERE file = ? AND recno = ? ORDER BY version");
    /* Parameters: data file, record number (the lock's two keys), the packed identity. */
    case kLockHolder:
      return "WITH k AS (SELECT CAST(? AS integer) AS f, CAST(? AS integer) AS r,"
             " CAST(? AS bytea) AS who),"
             " l AS (SELECT k.*, pg_try_advisory_lock(k.f, k.r) AS got FROM k),"
             " h AS (INSERT INTO kdb_lock_holders (file, recno, pid, since, holder)"
             " SELECT f, r, pg_backend_pid(), now(), who FROM l WHERE got"
             " ON CONFLICT (file, recno) DO UPDATE SET pid = EXCLUDED.pid,"
             " since = EXCLUDED.since, holder = EXCLUDED.holder)"
             " SELECT got FROM l";
    case kFindHolder:
      return "SELECT CAST(floor(extract(epoch FROM h.since)) AS bigint), h.holder"
             " FROM kdb_lock_holders h WHERE h.file = ? AND h.recno = ? AND EXISTS (SELECT 1"
             " FROM pg_locks l WHERE " + std::string(kHeldLock) + " AND l.pid = h.pid"
             " AND l.classid = CAST(h.file AS oid) AND l.objid = CAST(h.recno AS oid))";
    case kListHolders:
      return "SELECT CAST(l.classid AS bigint), CAST(l.objid AS bigint),"
             " CAST(floor(extract(epoch FROM h.since)) AS bigint), h.holder FROM pg_locks l"
             " LEFT JOIN kdb_lock_holders h ON h.pid = l.pid AND CAST(h.file AS oid) = l.classid"
             " AND CAST(h.recno AS oid) = l.objid WHERE " + std::string(kHeldLock) +
             " AND l.objid <> 4294967295 ORDER BY 1, 2";
    /* The record's newest history row through the history's index, and whether the record
    ** stands as the image given (a missing record never does). Parameters: record number,
    ** image, data file, record number. */
    case kNewestChange:
      return "SELECT h.version, h.changed_at, h.workstation, h.windows_user, h.login,"
             " h.user_name, h.program, COALESCE((SELECT rec FROM " + d + " WHERE recno = ?) ="
             " CAST(? AS bytea), false) FROM (SELECT 1) AS one LEFT JOIN LATERAL (" +
             kNewestRow + ") AS h ON true";
    /* Parameters: data file, record number, record number. */
    case kReadWithChange:
      return "SELECT r.rec, h.version, h.changed_at, h.workstation, h.windows_user, h.login,"
             " h.user_name, h.program FROM " + d + " AS r LEFT JOIN LATERAL (" + kNewestRow +
             ") AS h ON true WHERE r.recno = ?";
    /* Parameters: the hold's lock key, data file, key bytes, the packed identity. */
    case kTakeHold:
      return "WITH k AS (SELECT CAST(? AS bigint) AS h, CAST(? AS integer) AS f,"
             " CAST(? AS bytea) AS key, CAST(? AS bytea) AS who),"
             " l AS (SELECT k.*, pg_try_advisory_lock(k.h) AS got FROM k),"
             " i AS (INSERT INTO kdb_edit_holds (file, key, hold, pid, since, holder)"
             " SELECT f, key, h, pg_backend_pid(), now(), who FROM l WHERE got"
             " ON CONFLICT (file, key) DO UPDATE SET hold = EXCLUDED.hold, pid = EXCLUDED.pid,"
             " since = EXCLUDED.since, holder = EXCLUDED.holder)"
             " SELECT got FROM l";
    /* Parameters: data file, key bytes, the hold's lock key. */
    case kReleaseHold:
      return "WITH d AS (DELETE FROM kdb_edit_holds WHERE file = ? AND key = ?"
             " AND pid = pg_backend_pid()) SELECT pg_advisory_unlock(CAST(? AS bigint))";
    /* Without the holder table: the hold's lock alone. */
    case kTakePlainHold: return "SELECT pg_try_advisory_lock(CAST(? AS bigint))";
    case kReleasePlainHold: return "SELECT pg_advisory_unlock(CAST(? AS bigint))";
    /* Parameters: the hold's lock key, data file, key bytes: the key's own row first. */
    case kFindHold:
      return "SELECT CAST(floor(extract(epoch FROM h.since)) AS bigint), h.holder" +
             std::string(kHeldHold) + " WHERE h.hold = ? ORDER BY (h.file = ? AND h.key = ?) DESC"
             " LIMIT 1";
    case kListHolds:
      return "SELECT CAST(h.file AS bigint), h.key, CAST(floor(extract(epoch FROM h.since))"
             " AS bigint), h.holder" + std::string(kHeldHold) + " ORDER BY h.file, h.key";
  }
  return "";
}

/* Whether locks and holds are taken with their holder's row. A statement that failed (no holder
** table, no right to it, a lock wait that ran out) leaves them plain for a while, so a
** database without the table pays one failed statement a while and not one per lock; then the
** row is tried again, and a passing failure costs no holder names for longer than that. */
constexpr DWORD kHolderRetryMs = 1000;
struct HolderRows {
  bool failed = false;
  DWORD failedAt = 0;
  bool Due() const { return !failed || GetTickCount() - failedAt >= kHolderRetryMs; }
  void Outcome(bool ran) {
    failed = !ran;
    if (!ran) failedAt = GetTickCount();
  }
};

bool Checked(SeekKind k) { return k == SeekKind::AfterChecked || k == SeekKind::BeforeChecked; }
bool Forward(SeekKind k) {
  return k == SeekKind::First || k == SeekKind::After || k == SeekKind::AfterChecked;
}

class ServerStore;

/* A walk through an index in batches; kept by the store for reuse once released. */
class ServerCursor final : public Cursor {
 public:
  explicit ServerCursor(ServerStore* store) : store_(store) {}
  void Start(const FileDef& file, const IndexDef& index, SeekKind kind, const uint8_t* a,
             int aLength, int64_t recno, const uint8_t* b, int bLength);
  int Next(Found* out) override;
  void Release() override;

 private:
  int Fill();
  ServerStore* store_;
  const FileDef* file_ = nullptr;
  const IndexDef* index_ = nullptr;
  SeekKind kind_ = SeekKind::First;
  Bytes a_, b_;
  int64_t recno_ = 0;
  bool first_ = true, ended_ = false;
  std::vector<Found> rows_;
  std::vector<Bytes> keys_;
  size_t at_ = 0;
};

class ServerStore final : public Store, public RecordLocks, public EditHolds {
 public:
  ServerStore() = default;
  ~ServerStore() override {
    for (ServerCursor* c : idle_) delete c;
  }
  int Open(const std::string& connection) {
    connection_ = connection;
    c_.SetRecovery(&ServerStore::Recover, this);
    return c_.Connect(connection);
  }

  /* A database made before the history table existed gets it. Two stores opening at once may
  ** both try: the one that loses finds the table there. */
  int MakeHistoryTable() {
    if (HistoryTableExists()) return 0;
    int e = 0;
    for (const char* sql : kHistoryTableSql)
      if (!e) e = c_.Exec(sql);
    return e && !HistoryTableExists() ? e : 0;
  }

  bool HistoryTableExists() {
    OdbcStatement st;
    bool there = false;
    if (!st.Prepare(&c_, "SELECT to_regclass('kdb_history_record') IS NOT NULL") && !st.Execute() &&
        !st.Fetch())
      st.GetBool(1, &there);
    return there;
  }

  /* BEGIN, the writers' lock and the transaction's number in one round trip. */
  int Begin() override {
    KDB_ASSERT(c_.transaction() == Transaction::None); /* not inside a read or a write */
    cut_ = false;
    xid_ = 0;
    headKnown_ = false;
    keepWaits_ = false;
    std::vector<std::pair<int64_t, int64_t>> rows;
    int e = c_.BeginWrite(WritersSql(), &rows);
    if (!e && rows.size() != 1) e = KDB_ERR_IO;
    if (!e) xid_ = rows[0].first;
    if (e) Rollback();
    return e;
  }
  int Commit() override {
    KDB_ASSERT(c_.transaction() == Transaction::Write);
    headKnown_ = false;
    if (keepWaits_)
      if (int e = SendKeep()) {
        Rollback();
        return e;
      }
    int e = c_.EndWrite(true);
    if (e && c_.lost()) return CommitOutcome();
    if (e) c_.EndWrite(false);
    return e;
  }
  void Rollback() override {
    /* A write transaction that failed because its connection went stored nothing. */
    if (c_.lost() && c_.transaction() == Transaction::Write) cut_ = true;
    headKnown_ = false;
    keepWaits_ = false;
    c_.EndWrite(false);
  }
  bool Cut() override { return cut_; }
  void AfterCommit() override {}
  int BeginRead() override {
    KDB_ASSERT(c_.transaction() == Transaction::None);
    return StartSnapshot(false);
  }
  int RenewRead() override { return StartSnapshot(c_.transaction() == Transaction::Read); }
  /* Begins a read transaction (ending the one open, `after`), reading in the same round trip
  ** the counts of changes of the files kept whole, when they have them. */
  int StartSnapshot(bool after) {
    NewSnapshot();
    if (!wholeReady_) return c_.BeginRead(after);
    std::vector<std::pair<int64_t, int64_t>> rows;
    int e = c_.BeginRead(after, kChangeCountsSql, &rows);
    if (e && !c_.lost()) {
      /* The counts are gone (dropped by hand?): those files are read as any other. */
      wholeReady_ = false;
      return c_.BeginRead(true); /* what the failed batch began ends first */
    }
    if (e) return e;
    counts_.clear();
    for (const auto& [file, count] : rows) counts_[int(file)] = count;
    countsRead_ = true;
    return 0;
  }
  void EndRead() override {
    NewSnapshot();
    c_.EndRead();
  }
  /* What one snapshot read is no other's. */
  void NewSnapshot() {
    reads_.Clear();
    countsRead_ = false;
  }

  /* The counts and triggers of the files kept whole, made in a database without them; when
  ** they cannot be made (no right to), those files are read as any other. */
  void MakeWholeFiles() {
    wholeReady_ = WholeFilesReady();
    if (wholeReady_) return;
    for (const std::string& sql : WholeFilesSql())
      if (c_.Exec(sql)) break;
    wholeReady_ = WholeFilesReady();
  }
  bool WholeFilesReady() {
    OdbcStatement st;
    bool ready = false;
    if (!st.Prepare(&c_, WholeFilesReadySql()) && !st.Execute() && !st.Fetch())
      st.GetBool(1, &ready);
    return ready;
  }
  /* The snapshot's copy of `f` when it is kept whole: loaded again when the snapshot's count
  ** of its changes is not the copy's. Null when it is not kept whole (or cannot be now: the
  ** read then goes to the server, which gives its error). */
  WholeFile* Whole(const FileDef& f) {
    if (!wholeReady_ || !KeptWhole(f.number)) return nullptr;
    if (!countsRead_) {
      if (ReadCounts()) return nullptr;
      countsRead_ = true;
    }
    auto count = counts_.find(f.number);
    if (count == counts_.end()) return nullptr;
    WholeFile& w = whole_[f.number];
    if (w.changes != count->second) {
      if (LoadWhole(f, &w)) {
        w.Clear();
        return nullptr;
      }
      w.changes = count->second;
    }
    return w.tooBig ? nullptr : &w;
  }
  int ReadCounts() {
    counts_.clear();
    OdbcStatement* st;
    if (int e = Get(kChangeCounts, 0, 0, &st)) return e;
    int e = st->Execute();
    while (!e && !(e = st->Fetch())) {
      int64_t file = 0, count = 0;
      e = st->GetInt64(1, &file);
      if (!e) e = st->GetInt64(2, &count);
      if (!e) counts_[int(file)] = count;
    }
    st->Close();
    return e == KDB_ERR_NOT_FOUND ? 0 : e;
  }
  int LoadWhole(const FileDef& f, WholeFile* w) {
    w->Clear();
    OdbcStatement* st;
    if (int e = Get(kWholeRecords, f.number, 0, &st)) return e;
    int e = st->Execute();
    while (!e && !(e = st->Fetch())) {
      if (w->records.size() >= WholeFile::kMaxRecords) {
        w->records.clear();
        w->tooBig = true;
        break;
      }
      int64_t recno = 0;
      Bytes record;
      e = st->GetInt64(1, &recno);
      if (!e) e = st->GetBytes(2, &record);
      if (!e) w->records.emplace(recno, std::move(record));
    }
    st->Close();
    if (e && e != KDB_ERR_NOT_FOUND) return e;
    if (w->tooBig) return 0;
    for (const IndexDef& x : f.indexes) {
      if ((e = Get(kWholeKeys, 0, x.number, &st))) return e;
      auto& list = w->entries[x.number];
      e = st->Execute();
      while (!e && !(e = st->Fetch())) {
        int64_t recno = 0;
        Bytes key;
        e = st->GetBytes(1, &key);
        if (!e) e = st->GetInt64(2, &recno);
        if (!e) list.emplace_back(std::move(key), recno);
      }
      st->Close();
      if (e && e != KDB_ERR_NOT_FOUND) return e;
    }
    return 0;
  }
  bool ReadOnly() override { return false; }

  /* Whether reads come from the open read transaction's snapshot, and so may be kept. */
  bool InSnapshot() const { return c_.transaction() == Transaction::Read; }

  int Read(const FileDef& f, int64_t recno, Bytes* record) override {
    if (f.kept && c_.transaction() == Transaction::Write && !headKnown_)
      return ReadWithHead(f, recno, record);
    const bool snapshot = InSnapshot();
    if (snapshot)
      if (const WholeFile* w = Whole(f)) return w->Read(recno, record);
    if (snapshot)
      if (const Bytes* kept = reads_.Record(f.number, recno)) {
        *record = *kept;
        return 0;
      }
    OdbcStatement* st;
    if (int e = Get(kRead, f.number, 0, &st)) return e;
    st->BindInt64(1, &recno);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetBytes(1, record);
    st->Close();
    if (!e && snapshot) reads_.KeepRecord(f.number, recno, *record);
    return e;
  }

  /* Inside a write transaction of a kept file: the record read back before its change, and
  ** with it the history's head its kept image follows (AddChained). Read behind the writers'
  ** lock, the head stays the newest row until this transaction adds one or ends. */
  int ReadWithHead(const FileDef& f, int64_t recno, Bytes* record) {
    OdbcStatement* st;
    if (int e = Get(kReadWithHead, f.number, 0, &st)) return e;
    st->BindInt64(1, &recno);
    bool missing = false;
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetBytes(1, record, &missing);
    if (!e) e = st->GetInt64(2, &headVersion_);
    if (!e) e = st->GetBytes(3, &headHash_);
    st->Close();
    if (e) return e == KDB_ERR_NOT_FOUND ? KDB_ERR_IO : e; /* the statement always gives a row */
    headKnown_ = true;
    return missing ? KDB_ERR_NOT_FOUND : 0;
  }

  int Step(const FileDef& f, bool next, int64_t from, Found* out) override {
    const Op op = next ? kStepNext : kStepPrev;
    std::string key;
    if (InSnapshot()) {
      if (const WholeFile* w = Whole(f)) return w->Step(next, from, out);
      key = ServerReadCache::Key(op, f.number, 0, nullptr, 0, from, nullptr, 0);
      if (const ServerReadCache::Rows* kept = reads_.Query(key)) {
        if (kept->rows.empty()) return KDB_ERR_NOT_FOUND;
        *out = kept->rows[0];
        return 0;
      }
    }
    OdbcStatement* st;
    if (int e = Get(op, f.number, 0, &st)) return e;
    st->BindInt64(1, &from);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetInt64(1, &out->recno);
    if (!e) e = st->GetBytes(2, &out->record);
    st->Close();
    if (!key.empty() && (!e || e == KDB_ERR_NOT_FOUND)) {
      std::vector<Found> rows;
      if (!e) rows.push_back(*out);
      reads_.KeepQuery(key, f.number, rows, nullptr);
    }
    return e;
  }

  int Insert(const FileDef& f, const uint8_t* record, int length, int64_t* recno) override {
    OdbcStatement* st;
    if (int e = Get(kInsert, f.number, 0, &st)) return e;
    st->BindBytes(1, record, length);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetInt64(1, recno);
    st->Close();
    return e == KDB_ERR_NOT_FOUND ? KDB_ERR_IO : e;
  }

  int InsertAt(const FileDef& f, int64_t recno, const uint8_t* record, int length) override {
    OdbcStatement* st;
    if (int e = Get(kInsertAt, f.number, 0, &st)) return e;
    st->BindInt64(1, &recno);
    st->BindBytes(2, record, length);
    int e = st->Execute();
    st->Close();
    return e;
  }

  int LastNumber(const FileDef& f, int64_t* last) override {
    std::string d = "d" + std::to_string(f.number);
    OdbcStatement st;
    int e = st.Prepare(&c_, "SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM " + d +
                                "_recno_seq");
    if (!e) e = st.Execute();
    if (!e) e = st.Fetch();
    if (!e) e = st.GetInt64(1, last);
    return e;
  }
  int ReserveNumbers(const FileDef& f, int64_t last) override {
    if (last < 1) return 0;
    std::string d = "d" + std::to_string(f.number);
    return c_.Exec("SELECT setval(pg_get_serial_sequence('" + d + "', 'recno'), GREATEST(" +
                   std::to_string(last) + ", (SELECT CASE WHEN is_called THEN last_value ELSE 0"
                   " END FROM " + d + "_recno_seq)))");
  }

  int Update(const FileDef& f, int64_t recno, const uint8_t* record, int length) override {
    OdbcStatement* st;
    RowNumbers row;
    const bool kept = TakeKeep(f, recno);
    if (int e = Get(kept ? kUpdateKept : kUpdate, f.number, 0, &st)) return e;
    const int at = kept ? BindVersion(*st, keep_, &row) : 1;
    st->BindBytes(at, record, length);
    st->BindInt64(at + 1, &recno);
    int e = st->Execute();
    int64_t n = e ? 0 : st->Changed();
    st->Close();
    return e ? e : n ? 0 : KDB_ERR_NOT_FOUND;
  }

  int Remove(const FileDef& f, int64_t recno) override {
    OdbcStatement* st;
    RowNumbers row;
    const bool kept = TakeKeep(f, recno);
    if (int e = Get(kept ? kRemoveKept : kRemove, f.number, 0, &st)) return e;
    st->BindInt64(kept ? BindVersion(*st, keep_, &row) : 1, &recno);
    int e = st->Execute();
    int64_t n = e ? 0 : st->Changed();
    st->Close();
    return e ? e : n ? 0 : KDB_ERR_NOT_FOUND;
  }

  int AddKey(const IndexDef& x, const uint8_t* key, int64_t recno) override {
    return KeyStatement(kAddKey, x, key, recno, nullptr);
  }
  int RemoveKey(const IndexDef& x, const uint8_t* key, int64_t recno) override {
    return KeyStatement(kRemoveKey, x, key, recno, nullptr);
  }
  int KeyTaken(const IndexDef& x, const uint8_t* key, int64_t except, bool* taken) override {
    return KeyStatement(kKeyTaken, x, key, except, taken);
  }
  int HasEntry(const IndexDef& x, const uint8_t* key, int64_t recno, bool* has) override {
    return KeyStatement(kHasEntry, x, key, recno, has);
  }

  /* One statement of a seek or a cursor's batch: its rows into `rows` (and their keys). */
  int Query(uint32_t op, const FileDef& f, const IndexDef& x, SeekKind kind, const uint8_t* a,
            int aLength, int64_t recno, const uint8_t* b, int bLength, std::vector<Found>* rows,
            std::vector<Bytes>* keys) {
    std::string key;
    if (InSnapshot()) {
      if (const WholeFile* w = Whole(f))
        return w->Seek(x, kind, a, aLength, recno, b, bLength, BatchRows(op), rows,
                       keys);
      key = ServerReadCache::Key(op, f.number, x.number, a, aLength, recno, b, bLength);
      const ServerReadCache::Rows* kept = reads_.Query(key);
      if (kept && (!keys || kept->keys.size() == kept->rows.size())) {
        *rows = kept->rows;
        if (keys) *keys = kept->keys;
        return 0;
      }
    }
    int e = RunQuery(op, f, x, kind, a, aLength, recno, b, bLength, rows, keys);
    if (!e && !key.empty()) reads_.KeepQuery(key, f.number, *rows, keys);
    return e;
  }
  int RunQuery(uint32_t op, const FileDef& f, const IndexDef& x, SeekKind kind, const uint8_t* a,
               int aLength, int64_t recno, const uint8_t* b, int bLength,
               std::vector<Found>* rows, std::vector<Bytes>* keys) {
    OdbcStatement* st;
    if (int e = Get(op, f.number, x.number, &st)) return e;
    st->BindBytes(1, a, aLength);
    st->BindInt64(2, &recno);
    st->BindBytes(3, b, bLength);
    if (Checked(kind)) {
      st->BindBytes(4, a, aLength);
      st->BindInt64(5, &recno);
    }
    int e = st->Execute();
    size_t n = 0;
    while (!e && !(e = st->Fetch())) {
      if (rows->size() <= n) rows->emplace_back();
      if (keys && keys->size() <= n) keys->emplace_back();
      Found& row = (*rows)[n];
      bool missing = false;
      e = st->GetInt64(1, &row.recno);
      if (!e) e = st->GetBytes(2, &row.record, &missing);
      if (!e && keys) e = st->GetBytes(3, &(*keys)[n]);
      if (!e && missing) e = KDB_ERR_DAMAGED;
      ++n;
    }
    st->Close();
    rows->resize(n);
    if (keys) keys->resize(n);
    return e == KDB_ERR_NOT_FOUND ? 0 : e;
  }

  int Seek(const FileDef& f, const IndexDef& x, SeekKind kind, const uint8_t* a, int aLength,
           int64_t recno, const uint8_t* b, int bLength, Found* out) override {
    if (int e = Query(kSeekFirst + uint32_t(kind), f, x, kind, a, aLength, recno, b, bLength,
                      &seekRows_, nullptr))
      return e;
    if (!seekRows_.empty()) {
      std::swap(*out, seekRows_[0]);
      return 0;
    }
    if (Checked(kind)) {
      bool has = false;
      if (int e = HasEntry(x, a, recno, &has)) return e;
      if (!has) return KDB_ERR_RESTART_SET;
    }
    return KDB_ERR_NOT_FOUND;
  }

  int OpenCursor(const FileDef& f, const IndexDef& x, SeekKind kind, const uint8_t* a,
                 int aLength, int64_t recno, const uint8_t* b, int bLength,
                 CursorHandle* out) override {
    ServerCursor* c;
    if (!idle_.empty()) {
      c = idle_.back();
      idle_.pop_back();
    } else {
      c = new ServerCursor(this);
    }
    c->Start(f, x, kind, a, aLength, recno, b, bLength);
    out->reset(c);
    return 0;
  }

  void Park(ServerCursor* c) {
    try {
      idle_.push_back(c);
    } catch (...) {
      delete c;
    }
  }

  int CountRecords(const FileDef& f, int64_t* count) override {
    return Count(kCountRecords, f.number, 0, count);
  }
  int CountEntries(const IndexDef& x, int64_t* count) override {
    return Count(kCountEntries, 0, x.number, count);
  }
  /* The new row follows the history's newest one in the chain (history_chain.h); the writers'
  ** lock, taken by Begin, keeps another writer from adding a row in between. */
  int Keep(const FileDef& f, int64_t recno, Change change, const Bytes& before,
           const LoginIdentity& who, Version* kept) override {
    return AddChained(Chain::kHistory, f.number, recno, change, before, who, int64_t(time(nullptr)),
                      kept);
  }

  int LogAccess(int64_t patient, const LoginIdentity& who, int64_t at) override {
    return AddChained(Chain::kAccess, 0, patient, Change::Read, Bytes(), who, at);
  }

  int AddChained(Chain chain, int file, int64_t recno, Change change, const Bytes& before,
                 const LoginIdentity& who, int64_t at, Version* kept = nullptr) {
    Version v;
    const bool known = chain == Chain::kHistory && headKnown_;
    headKnown_ = false; /* until this row is in */
    if (known) {
      v.version = headVersion_;
      v.chain = headHash_;
    } else if (int e = ReadPair(chain == Chain::kHistory ? kChainHead : kAccessHead, &v.version,
                                &v.chain)) {
      return e;
    }
    v.version += 1;
    v.file = file;
    v.recno = recno;
    v.change = change;
    v.time = at;
    v.workstation = who.workstation;
    v.windowsUser = who.windowsUser;
    v.login = who.login;
    v.userName = who.name;
    v.program = who.program;
    v.before = before;
    const Bytes previous = std::move(v.chain);
    if (!ChainHash(v, previous, &v.chain)) return KDB_ERR_IO;
    if (chain == Chain::kHistory && c_.transaction() == Transaction::Write) {
      /* Sent with the record's own change (TakeKeep), or before any other statement. */
      keep_ = v;
      keepWaits_ = true;
    } else if (int e = chain == Chain::kHistory ? Insert(kKeep, v) : InsertAccess(v)) {
      return e;
    }
    if (known) {
      /* This row is the head now, for a further change of the same transaction. */
      headVersion_ = v.version;
      headHash_ = v.chain;
      headKnown_ = true;
    }
    if (kept) {
      v.before.clear();
      *kept = std::move(v);
    }
    return 0;
  }

  int LogAccessAt(const Version& v) override { return InsertAccess(v); }

  int InsertAccess(const Version& v) {
    OdbcStatement* st;
    if (int e = Get(kLogAccess, 0, 0, &st)) return e;
    int64_t patient = v.recno, at = v.time, entry = v.version;
    st->BindInt64(1, &patient);
    st->BindInt64(2, &at);
    const std::string* texts[] = {&v.workstation, &v.windowsUser, &v.login, &v.userName, &v.program};
    for (int i = 0; i < 5; ++i)
      st->BindBytes(3 + i, reinterpret_cast<const uint8_t*>(texts[i]->data()), int(texts[i]->size()));
    st->BindInt64(8, &entry);
    st->BindBytes(9, v.chain.data(), int(v.chain.size()));
    int e = st->Execute();
    st->Close();
    return e;
  }

  /* The version and hash of the one row a statement gives (0 and empty: none). */
  int ReadPair(Op op, int64_t* version, Bytes* hash) {
    OdbcStatement* st;
    if (int e = Get(op, 0, 0, &st)) return e;
    *version = 0;
    hash->clear();
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetInt64(1, version);
    if (!e) e = st->GetBytes(2, hash);
    st->Close();
    return e == KDB_ERR_NOT_FOUND ? 0 : e;
  }

  int ListChain(Chain chain, VersionSink sink, void* context) override {
    OdbcStatement* st;
    if (int e = Get(chain == Chain::kHistory ? kChainAll : kAccessAll, 0, 0, &st)) return e;
    Version v;
    int e = st->Execute();
    while (!e && !(e = st->Fetch())) {
      if ((e = CopyVersion(*st, &v))) break;
      if (!sink(context, v)) break;
    }
    st->Close();
    return e == KDB_ERR_NOT_FOUND ? 0 : e;
  }

  int MirroredHead(Chain chain, ChainHead* head, HeadState* state) override {
    *state = HeadState::kNone;
    if (int e = ReadPair(chain == Chain::kHistory ? kMirroredHead : kAccessMirroredHead,
                         &head->version, &head->hash))
      return e;
    head->exact = true;
    if (head->version) *state = HeadState::kFound;
    return 0;
  }

  /* Makes the chain's column, the head's table and its trigger in a database made before
  ** them; as with the history table, a store that loses a race finds them made. */
  int MakeChain() {
    if (ChainMade()) return 0;
    int e = 0;
    for (const char* sql : kChainSql)
      if (!e) e = c_.Exec(sql);
    return e && !ChainMade() ? e : 0;
  }

  bool ChainMade() {
    OdbcStatement st;
    bool there = false;
    if (!st.Prepare(&c_, "SELECT EXISTS (SELECT 1 FROM pg_trigger WHERE tgname ="
                         " 'kdb_access_head_keep' AND tgrelid = to_regclass('kdb_access'))") &&
        !st.Execute() && !st.Fetch())
      st.GetBool(1, &there);
    return there;
  }

  int KeepAt(const Version& v) override {
    headKnown_ = false; /* a row of any number: the head is read again */
    return Insert(kKeepAt, v);
  }

  /* A history row as it is, by kKeep or kKeepAt. */
  int Insert(Op op, const Version& v) {
    OdbcStatement* st;
    if (int e = Get(op, 0, 0, &st)) return e;
    RowNumbers row;
    BindVersion(*st, v, &row);
    int e = st->Execute();
    st->Close();
    return e;
  }

  /* The numbers of a history row, bound by address: they live until its statement ran. */
  struct RowNumbers {
    int32_t file = 0, operation = 0;
    int64_t recno = 0, at = 0, version = 0;
  };
  /* Parameters 1-12 of a history row; the number of the next parameter. */
  static int BindVersion(OdbcStatement& st, const Version& v, RowNumbers* n) {
    *n = {v.file, int32_t(v.change), v.recno, v.time, v.version};
    const std::string* texts[] = {&v.workstation, &v.windowsUser, &v.login, &v.userName,
                                  &v.program};
    BindRow(st, &n->file, &n->recno, &n->operation, &n->at, texts, v.before);
    st.BindInt64(11, &n->version);
    st.BindBytes(12, v.chain.data(), int(v.chain.size()));
    return 13;
  }

  /* Whether the history row waiting to be sent is record `recno` of `f`'s: then it travels
  ** with that record's change, in the same statement. */
  bool TakeKeep(const FileDef& f, int64_t recno) {
    if (!keepWaits_ || keep_.file != f.number || keep_.recno != recno) return false;
    keepWaits_ = false;
    return true;
  }
  /* The waiting history row, sent on its own. */
  int SendKeep() {
    keepWaits_ = false;
    return Insert(kKeep, keep_);
  }

  int CountVersions(int64_t* count) override { return Count(kCountVersions, 0, 0, count); }

  int NewestChange(const FileDef& f, int64_t recno, const Bytes& image, Version* out,
                   bool* same) override {
    OdbcStatement* st;
    if (int e = Get(kNewestChange, f.number, 0, &st)) return e;
    int32_t file = f.number;
    st->BindInt64(1, &recno);
    st->BindBytes(2, image.data(), int(image.size()));
    st->BindInt32(3, &file);
    st->BindInt64(4, &recno);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = CopyChange(*st, 1, f.number, recno, out);
    if (!e) e = st->GetBool(8, same);
    st->Close();
    return e ? e : out->version ? 0 : KDB_ERR_NOT_FOUND;
  }

  int ReadWithChange(const FileDef& f, int64_t recno, Bytes* record, Version* change) override {
    OdbcStatement* st;
    if (int e = Get(kReadWithChange, f.number, 0, &st)) return e;
    int32_t file = f.number;
    st->BindInt32(1, &file);
    st->BindInt64(2, &recno);
    st->BindInt64(3, &recno);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetBytes(1, record);
    if (!e) e = CopyChange(*st, 2, f.number, recno, change);
    st->Close();
    return e;
  }

  int ReadVersion(int64_t version, Version* out) override {
    OdbcStatement* st;
    if (int e = Get(kReadVersion, 0, 0, &st)) return e;
    st->BindInt64(1, &version);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = CopyVersion(*st, out);
    st->Close();
    return e;
  }

  int ListVersions(int file, int64_t recno, VersionSink sink, void* context) override {
    Op op = file == 0 ? kVersionsAll : recno < 0 ? kVersionsOfFile : kVersionsOfRecord;
    OdbcStatement* st;
    if (int e = Get(op, 0, 0, &st)) return e;
    int32_t f = file;
    st->BindInt32(1, &f);
    st->BindInt64(2, &recno);
    /* All rows first: the sink may read the database through this connection meanwhile. */
    std::vector<Version> rows;
    int e = st->Execute();
    while (!e && !(e = st->Fetch())) {
      rows.emplace_back();
      e = CopyVersion(*st, &rows.back());
    }
    st->Close();
    if (e != KDB_ERR_NOT_FOUND) return e;
    for (const Version& v : rows)
      if (!sink(context, v)) break;
    return 0;
  }

  /* The server keeps its own storage consistent; the engine's check counts records and
  ** entries. */
  int CheckIntegrity(ReportLine, void*, long*) override { return 0; }

  int TakeHold(const HoldKey& key) override {
    const int64_t lock = HoldLockKey(key.hash);
    if (int e = AcquireHold(key)) return e;
    try {
      heldHolds_[lock] = key;
    } catch (...) {
      Unhold(key, lock); /* out of memory: a hold nobody remembers could never be released */
      throw;
    }
    return 0;
  }
  bool StillHeld(const HoldKey& key) override {
    return heldHolds_.count(HoldLockKey(key.hash)) > 0;
  }

  int ReleaseHold(const HoldKey& key) override {
    const int64_t lock = HoldLockKey(key.hash);
    if (!heldHolds_.count(lock)) return 0; /* lost with a connection: nothing to release */
    /* A connection lost took the hold with it (and is not to take it again); any other failure
    ** leaves it held, and remembered, so that releasing it again can end it. */
    if (int e = Unhold(key, lock); e && !c_.lost()) return e;
    heldHolds_.erase(lock);
    return 0;
  }
  /* Ends the server's hold of `key` (its holder row and its lock): 0 or the error. */
  int Unhold(const HoldKey& key, int64_t lock) {
    bool done = false;
    OdbcStatement* st;
    int e = -1; /* not released yet */
    if (holdRows_.Due() && !Get(kReleaseHold, 0, 0, &st)) {
      int32_t file = key.file;
      st->BindInt32(1, &file);
      st->BindBytes(2, reinterpret_cast<const uint8_t*>(key.bytes.data()), int(key.bytes.size()));
      st->BindInt64(3, &lock);
      e = st->Execute();
      if (!e) e = st->Fetch();
      st->Close();
    }
    if (e) e = LockKey(kReleasePlainHold, lock, &done);
    return e;
  }

  bool FindHoldHolder(const HoldKey& key, LockHolder* out) override {
    OdbcStatement* st;
    if (Get(kFindHold, 0, 0, &st)) return false;
    int64_t lock = HoldLockKey(key.hash);
    int32_t file = key.file;
    st->BindInt64(1, &lock);
    st->BindInt32(2, &file);
    st->BindBytes(3, reinterpret_cast<const uint8_t*>(key.bytes.data()), int(key.bytes.size()));
    Bytes who;
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetInt64(1, &out->since);
    if (!e) e = st->GetBytes(2, &who);
    st->Close();
    if (e) return false;
    out->offset = uint64_t(uint16_t(key.file)) << 32;
    out->who = UnpackIdentity(who.data(), who.size());
    return true;
  }

  int ListHolds(std::vector<HeldKey>* out) override {
    out->clear();
    OdbcStatement* st;
    if (int e = Get(kListHolds, 0, 0, &st)) return e;
    int e = st->Execute();
    while (!e && !(e = st->Fetch())) {
      int64_t file = 0;
      Bytes key, who;
      HeldKey h;
      e = st->GetInt64(1, &file);
      if (!e) e = st->GetBytes(2, &key);
      if (!e) e = st->GetInt64(3, &h.holder.since);
      if (!e) e = st->GetBytes(4, &who);
      if (e) break;
      h.key = MakeHoldKey(int(file), key.data(), int(key.size()));
      h.holder.offset = uint64_t(uint16_t(file)) << 32;
      h.holder.who = UnpackIdentity(who.data(), who.size());
      out->push_back(std::move(h));
    }
    st->Close();
    return e == KDB_ERR_NOT_FOUND ? 0 : e;
  }

  bool TryLock(uint64_t offset, bool exclusive) override {
    bool taken = false;
    lockError_ = Acquire(offset, exclusive, &taken);
    if (!taken) return false;
    try {
      held_[offset] = exclusive;
    } catch (...) {
      Unlock(offset, exclusive);
      lockError_ = KDB_ERR_MEMORY; /* no conflict: the caller must not name a holder */
      return false;
    }
    return true;
  }
  int LockError() override { return lockError_; }
  bool StillLocked(uint64_t offset) override { return held_.count(offset) > 0; }
  void Unlock(uint64_t offset) override {
    auto it = held_.find(offset);
    if (it == held_.end()) return;
    bool exclusive = it->second;
    held_.erase(it);
    Unlock(offset, exclusive);
  }

  bool FindHolder(uint64_t offset, LockHolder* out) override {
    OdbcStatement* st;
    if (Get(kFindHolder, 0, 0, &st)) return false;
    int32_t file = int32_t(offset >> 32), recno = int32_t(uint32_t(offset));
    st->BindInt32(1, &file);
    st->BindInt32(2, &recno);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    Bytes who;
    if (!e) e = st->GetInt64(1, &out->since);
    if (!e) e = st->GetBytes(2, &who);
    st->Close();
    if (e) return false;
    out->offset = offset;
    out->who = UnpackIdentity(who.data(), who.size());
    return true;
  }

  int ListHolders(std::vector<LockHolder>* out) override {
    out->clear();
    OdbcStatement* st;
    if (int e = Get(kListHolders, 0, 0, &st)) return e;
    int e = st->Execute();
    while (!e && !(e = st->Fetch())) {
      int64_t file = 0, recno = 0;
      Bytes who;
      LockHolder h;
      e = st->GetInt64(1, &file);
      if (!e) e = st->GetInt64(2, &recno);
      if (!e) e = st->GetInt64(3, &h.since);
      if (!e) e = st->GetBytes(4, &who);
      h.offset = RecordLockOffset(int(file), recno);
      h.who = UnpackIdentity(who.data(), who.size());
      if (!e) out->push_back(std::move(h));
    }
    st->Close();
    return e == KDB_ERR_NOT_FOUND ? 0 : e;
  }

 private:
  /* Takes a lock: 0 with `taken` telling whether it was free, or the error when the server
  ** could not be asked. */
  int Acquire(uint64_t offset, bool exclusive, bool* taken) {
    *taken = false;
    int e = -1; /* not taken yet */
    if (KDB_LOCK_HOLDERS && holders_.Due() && exclusive && IsRecordLock(offset)) {
      e = HolderLock(offset, taken);
      if (e && c_.lost()) return e;
      holders_.Outcome(e == 0);
    }
    if (e) e = LockCall(exclusive ? kLockExclusive : kLockShared, offset, taken);
    return e;
  }
  /* Takes an editing hold: 0, 42 another connection has it, 8 the server cannot be asked (or
  ** the server's error). */
  int AcquireHold(const HoldKey& key) {
    int64_t lock = HoldLockKey(key.hash);
    bool got = false;
    int e = -1; /* not taken yet */
    if (holdRows_.Due()) {
      e = HolderHold(key, lock, &got);
      if (e && c_.lost()) return KDB_ERR_IO;
      /* No holder table (no right to make it, or gone): plain holds for a while, then the
      ** holder row is tried again. Any other failure (the server's error) is the hold's. */
      if (e && e != KDB_ERR_DAMAGED) return e;
      holdRows_.Outcome(e == 0);
    }
    if (e) e = LockKey(kTakePlainHold, lock, &got);
    return e ? KDB_ERR_IO : got ? 0 : KDB_ERR_LOCKED;
  }

  /* The connection's recovery (OdbcConnection::SetRecovery): connects again, trying with a
  ** growing pause for at most kReconnectMs, then takes again what the old connection held
  ** and begins again the transaction that was open. */
  static int Recover(void* context) { return static_cast<ServerStore*>(context)->Recover(); }
  int Recover() {
    const DWORD start = GetTickCount();
    DWORD pause = 100;
    int e;
    for (;;) {
      e = c_.Reconnect(connection_);
      if (!e || e == KDB_ERR_LOGIN) break;
      if (GetTickCount() - start + pause > kReconnectMs) break;
      Sleep(pause);
      pause = std::min<DWORD>(pause * 2, 2000);
    }
    if (e) return e;
    /* Taken outside the transaction: a lock's holder row is written, which a read-only
    ** transaction refuses and a write transaction would roll back. */
    if (int e2 = Retake()) return e2;
    NewSnapshot(); /* a read transaction resumes on a snapshot of its own */
    return c_.Resume();
  }
  /* After a reconnection: the locks and holds of the old connection, taken again; what
  ** another connection took meanwhile is forgotten (lost). */
  int Retake() {
    for (auto it = held_.begin(); it != held_.end();) {
      bool taken = false;
      if (int e = Acquire(it->first, it->second, &taken)) return e;
      it = taken ? std::next(it) : held_.erase(it);
    }
    for (auto it = heldHolds_.begin(); it != heldHolds_.end();) {
      int e = AcquireHold(it->second);
      if (e && e != KDB_ERR_LOCKED) return e;
      it = e ? heldHolds_.erase(it) : std::next(it);
    }
    return 0;
  }
  /* The outcome of a COMMIT whose answer the lost connection never brought, asked of the
  ** server on a new connection: 0 it was stored; else it was not (Cut: it may run again), or
  ** it cannot be told (8, not to be run again). A transaction still running on the server
  ** (its end not yet seen there) is asked about again until kReconnectMs passed. */
  int CommitOutcome() {
    const DWORD start = GetTickCount();
    for (;;) {
      OdbcStatement* st;
      Bytes status;
      int e = Get(kCommitStatus, 0, 0, &st);
      if (!e) {
        st->BindInt64(1, &xid_);
        e = st->Execute();
        if (!e) e = st->Fetch();
        if (!e) e = st->GetBytes(1, &status);
        st->Close();
      }
      if (e) return e;
      const std::string word(status.begin(), status.end());
      if (word == "committed") return 0;
      if (word == "aborted") {
        cut_ = true;
        return KDB_ERR_IO;
      }
      if (word != "in progress" || GetTickCount() - start > kReconnectMs) return KDB_ERR_IO;
      Sleep(100);
    }
  }

  void Unlock(uint64_t offset, bool exclusive) {
    bool done = false;
    LockCall(exclusive ? kUnlockExclusive : kUnlockShared, offset, &done);
  }
  /* A record's exclusive lock with its holder's row; an error when the statement cannot run
  ** (a database without the holder table), which takes no lock. */
  int HolderLock(uint64_t offset, bool* taken) {
    Identity();
    OdbcStatement* st;
    if (int e = Get(kLockHolder, 0, 0, &st)) return e;
    int32_t file = int32_t(offset >> 32), recno = int32_t(uint32_t(offset));
    st->BindInt32(1, &file);
    st->BindInt32(2, &recno);
    st->BindBytes(3, reinterpret_cast<const uint8_t*>(who_.data()), int(who_.size()));
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetBool(1, taken);
    st->Close();
    return e;
  }
  /* A hold's lock with its holder's row; an error when the statement cannot run (a database
  ** without the holder table), which takes no lock. */
  int HolderHold(const HoldKey& key, int64_t lock, bool* got) {
    Identity();
    OdbcStatement* st;
    if (int e = Get(kTakeHold, 0, 0, &st)) return e;
    int32_t file = key.file;
    st->BindInt64(1, &lock);
    st->BindInt32(2, &file);
    st->BindBytes(3, reinterpret_cast<const uint8_t*>(key.bytes.data()), int(key.bytes.size()));
    st->BindBytes(4, reinterpret_cast<const uint8_t*>(who_.data()), int(who_.size()));
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetBool(1, got);
    st->Close();
    return e;
  }
  /* An advisory-lock function on a hold's one key. */
  int LockKey(Op op, int64_t lock, bool* result) {
    OdbcStatement* st;
    if (int e = Get(op, 0, 0, &st)) return e;
    st->BindInt64(1, &lock);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetBool(1, result);
    st->Close();
    return e;
  }
  /* who_ as the identity stands now. */
  void Identity() {
    const unsigned version = IdentityVersion();
    if (version != whoVersion_) {
      who_ = PackIdentity(CurrentIdentity());
      whoVersion_ = version;
    }
  }
  /* An advisory-lock function on (data file, record number) of a lock offset (lock_file.h). */
  int LockCall(Op op, uint64_t offset, bool* result) {
    OdbcStatement* st;
    if (int e = Get(op, 0, 0, &st)) return e;
    int32_t file = int32_t(offset >> 32), recno = int32_t(uint32_t(offset));
    st->BindInt32(1, &file);
    st->BindInt32(2, &recno);
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetBool(1, result);
    st->Close();
    return e;
  }

  int Get(uint32_t op, int file, int index, OdbcStatement** st) {
    /* A waiting history row goes first, but past the key statements between it and its
    ** record's change, which do not read the history. */
    if (keepWaits_ && op != kKeyTaken && op != kAddKey && op != kRemoveKey && op != kUpdateKept &&
        op != kRemoveKept)
      if (int e = SendKeep()) return e;
    uint64_t k = (uint64_t(op) << 32) | (uint64_t(file & 0xFFFF) << 16) | uint64_t(index & 0xFFFF);
    auto it = cache_.find(k);
    if (it != cache_.end()) {
      *st = it->second.get();
      return 0;
    }
    auto s = std::make_unique<OdbcStatement>();
    if (int e = s->Prepare(&c_, Sql(op, file, index))) return e;
    *st = s.get();
    cache_.emplace(k, std::move(s));
    return 0;
  }

  /* Parameters 1-10 of a history row: file, record number, operation, time, the five texts
  ** of who made the change, the image. */
  static void BindRow(OdbcStatement& st, int32_t* file, int64_t* recno, int32_t* operation,
                      int64_t* at, const std::string* const texts[5], const Bytes& image) {
    st.BindInt32(1, file);
    st.BindInt64(2, recno);
    st.BindInt32(3, operation);
    st.BindInt64(4, at);
    for (int i = 0; i < 5; ++i)
      st.BindBytes(5 + i, reinterpret_cast<const uint8_t*>(texts[i]->data()),
                   int(texts[i]->size()));
    st.BindBytes(10, image.data(), int(image.size()));
  }

  /* A change's version, time and five texts from `column` on, read in column order (what
  ** every driver allows); NULL: version 0, no change. */
  static int CopyChange(OdbcStatement& st, int column, int file, int64_t recno, Version* v) {
    v->file = file;
    v->recno = recno;
    v->before.clear();
    int e = st.GetInt64(column, &v->version);
    if (!e) e = st.GetInt64(column + 1, &v->time);
    std::string* texts[] = {&v->workstation, &v->windowsUser, &v->login, &v->userName,
                            &v->program};
    Bytes text;
    for (int i = 0; i < 5 && !e; ++i) {
      e = st.GetBytes(column + 2 + i, &text);
      texts[i]->assign(text.begin(), text.end());
    }
    return e;
  }

  static int CopyVersion(OdbcStatement& st, Version* v) {
    int64_t n[5] = {};
    int e = 0;
    for (int i = 0; i < 5 && !e; ++i) e = st.GetInt64(i + 1, &n[i]);
    v->version = n[0];
    v->file = int(n[1]);
    v->recno = n[2];
    v->change = Change(n[3]);
    v->time = n[4];
    std::string* texts[] = {&v->workstation, &v->windowsUser, &v->login, &v->userName,
                            &v->program};
    Bytes text;
    for (int i = 0; i < 5 && !e; ++i) {
      e = st.GetBytes(6 + i, &text);
      texts[i]->assign(text.begin(), text.end());
    }
    if (!e) e = st.GetBytes(11, &v->before);
    if (!e) e = st.GetBytes(12, &v->chain);
    return e;
  }

  int KeyStatement(Op op, const IndexDef& x, const uint8_t* key, int64_t recno, bool* row) {
    OdbcStatement* st;
    if (int e = Get(op, 0, x.number, &st)) return e;
    st->BindBytes(1, key, KeyLength(x));
    st->BindInt64(2, &recno);
    int e = st->Execute();
    if (!e && row) {
      e = st->Fetch();
      *row = e == 0;
      if (e == KDB_ERR_NOT_FOUND) e = 0;
    }
    st->Close();
    return e;
  }

  int Count(Op op, int file, int index, int64_t* count) {
    OdbcStatement* st;
    if (int e = Get(op, file, index, &st)) return e;
    int e = st->Execute();
    if (!e) e = st->Fetch();
    if (!e) e = st->GetInt64(1, count);
    st->Close();
    return e;
  }

  OdbcConnection c_;
  std::string connection_; /* what the store connects with, again after a loss */
  std::unordered_map<uint64_t, std::unique_ptr<OdbcStatement>> cache_;
  std::unordered_map<uint64_t, bool> held_; /* lock offset -> exclusive */
  std::unordered_map<int64_t, HoldKey> heldHolds_; /* the holds held, by lock key */
  int lockError_ = 0;  /* why the last TryLock took nothing, when not a conflict */
  int64_t xid_ = 0;    /* the open write transaction's number */
  /* The history's head as this write transaction read it (ReadWithHead) or made it. */
  bool headKnown_ = false;
  int64_t headVersion_ = 0;
  Bytes headHash_;
  /* A kept change's history row not sent yet (AddChained, TakeKeep). */
  bool keepWaits_ = false;
  Version keep_;
  bool cut_ = false;   /* the last write transaction failed only by its connection's loss */
  HolderRows holders_;                      /* record locks write their holder's row */
  HolderRows holdRows_;                     /* editing holds write their holder's row */
  std::string who_;                         /* this process's identity, packed */
  unsigned whoVersion_ = 0;                 /* the identity version who_ was packed at */
  std::vector<ServerCursor*> idle_;
  std::vector<Found> seekRows_;
  ServerReadCache reads_; /* what the open read transaction has read */
  bool wholeReady_ = false; /* the files kept whole have their counts */
  bool countsRead_ = false; /* the open snapshot's counts are in counts_ */
  std::unordered_map<int, int64_t> counts_;  /* data file -> its count of changes */
  std::unordered_map<int, WholeFile> whole_; /* the copies, by data file */

  friend class ServerCursor;
};

void ServerCursor::Start(const FileDef& file, const IndexDef& index, SeekKind kind,
                         const uint8_t* a, int aLength, int64_t recno, const uint8_t* b,
                         int bLength) {
  file_ = &file;
  index_ = &index;
  kind_ = kind;
  a_.assign(a, a + aLength);
  b_.assign(b, b + bLength);
  recno_ = recno;
  first_ = true;
  ended_ = false;
  rows_.clear();
  keys_.clear();
  at_ = 0;
}

int ServerCursor::Fill() {
  at_ = 0;
  size_t batch = BatchRows(kCursor + kKinds);
  if (first_) {
    batch = BatchRows(kCursor);
    first_ = false;
    int e = store_->Query(kCursor + uint32_t(kind_), *file_, *index_, kind_, a_.data(),
                          int(a_.size()), recno_, b_.data(), int(b_.size()), &rows_, &keys_);
    if (e) return e;
    if (rows_.empty() && Checked(kind_)) {
      bool has = false;
      if (int e2 = store_->HasEntry(*index_, a_.data(), recno_, &has)) return e2;
      if (!has) return KDB_ERR_RESTART_SET;
    }
  } else {
    /* On from the last entry, in the same direction, within the same bound. */
    bool forward = Forward(kind_);
    SeekKind on = forward ? SeekKind::After : SeekKind::Before;
    const Bytes& bound = kind_ == SeekKind::Last ? a_ : b_;
    Bytes anchor = keys_.back();
    int64_t recno = rows_.back().recno;
    int e = store_->Query(kCursor + kKinds + uint32_t(on), *file_, *index_, on, anchor.data(),
                          int(anchor.size()), recno, bound.data(), int(bound.size()), &rows_,
                          &keys_);
    if (e) return e;
  }
  if (rows_.size() < size_t(batch)) ended_ = true;
  return 0;
}

int ServerCursor::Next(Found* out) {
  if (at_ >= rows_.size()) {
    if (!first_ && ended_) return KDB_ERR_NOT_FOUND;
    if (int e = Fill()) return e;
    if (rows_.empty()) {
      ended_ = true;
      return KDB_ERR_NOT_FOUND;
    }
  }
  Found& row = rows_[at_++];
  out->recno = row.recno;
  out->record = row.record;
  return 0;
}

void ServerCursor::Release() { store_->Park(this); }

}  // namespace

int OpenServerStore(const std::string& connection, std::unique_ptr<Store>* store,
                    RecordLocks** locks, EditHolds** holds) {
  auto s = std::make_unique<ServerStore>();
  if (int e = s->Open(connection)) return e;
  if (int e = s->MakeHistoryTable()) return e;
  if (int e = s->MakeChain()) return e;
  s->MakeWholeFiles();
  /* The connection's advisory locks are the session's record locks and editing holds. */
  if (locks) *locks = s.get();
  if (holds) *holds = s.get();
  store->reset(s.release());
  return 0;
}

}  // namespace kdb
