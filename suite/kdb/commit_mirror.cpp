/* commit_mirror.cpp - see commit_mirror.h. */
#include "commit_mirror.h"

#include <algorithm>
#include <cstring>

#include "kdb.h"
#include "sqlite_connection.h"

namespace kdb {
namespace {

constexpr uint64_t kSlotMagic = 0x31514553524C50ull; /* "PLRSEQ1" */
constexpr int kSlots = 2;

struct Slot {
  uint64_t magic;
  int64_t database;
  int64_t count;
  uint64_t check; /* ties the other three together: a torn slot fails it */
};
static_assert(sizeof(Slot) == 32, "a slot is 32 bytes");

uint64_t Check(const Slot& s) {
  return ~(s.magic ^ uint64_t(s.database) ^ (uint64_t(s.count) * 0x9E3779B97F4A7C15ull));
}

HANDLE OpenMirror(const std::string& path, bool write) {
  return CreateFileW(Wide(path).c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0),
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     write ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

/* The file's slots as they stand now; a slot not read stays zero (no valid slot). */
void ReadSlots(HANDLE file, Slot (&slots)[kSlots]) {
  DWORD got = 0;
  OVERLAPPED at = {};
  if (!ReadFile(file, slots, sizeof slots, &got, &at)) got = 0;
  for (int i = 0; i < kSlots; ++i)
    if ((i + 1) * DWORD(sizeof(Slot)) > got) slots[i] = Slot{};
}

/* The highest count the slots hold for `database` (0 none). */
int64_t MirroredCount(const Slot (&slots)[kSlots], int64_t database) {
  int64_t best = 0;
  for (const Slot& s : slots)
    if (s.magic == kSlotMagic && s.check == Check(s) && s.database == database)
      best = std::max(best, s.count);
  return best;
}

}  // namespace

const char* const kCommitTableSql =
    "CREATE TABLE IF NOT EXISTS kdb_commit (id INTEGER PRIMARY KEY CHECK (id = 1),"
    " database INTEGER NOT NULL, count INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO kdb_commit VALUES (1, random(), 0);";

std::string MirrorPath(const std::string& databasePath) {
  const std::string tail = ".db";
  if (databasePath.size() > tail.size() &&
      databasePath.compare(databasePath.size() - tail.size(), tail.size(), tail) == 0)
    return databasePath.substr(0, databasePath.size() - tail.size()) + ".seq";
  return databasePath + ".seq";
}

int ReadCommitMark(sqlite3* db, CommitMark* mark, bool* has) {
  *has = false;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT database, count FROM kdb_commit WHERE id = 1", -1, &st,
                              nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    /* No such table: a database of an earlier version, never written by this one. */
    int tables = 0;
    int e = IntPragma(db, "SELECT count(*) FROM sqlite_master WHERE name = 'kdb_commit'", &tables);
    return e ? e : tables ? MapError(rc) : 0;
  }
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    mark->database = sqlite3_column_int64(st, 0);
    mark->count = sqlite3_column_int64(st, 1);
    *has = true;
  }
  sqlite3_finalize(st);
  if (rc == SQLITE_DONE) return KDB_ERR_DAMAGED; /* the table without its row */
  return rc == SQLITE_ROW ? 0 : MapError(rc);
}

int CountCommit(sqlite3* db, sqlite3_stmt** st, CommitMark* mark) {
  const char* sql = "UPDATE kdb_commit SET count = count + 1 WHERE id = 1 RETURNING database, count";
  if (!*st && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) != SQLITE_OK) {
    /* A database made before the count: its table is made in this first write. */
    if (int e = Exec(db, kCommitTableSql)) return e;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr);
    if (rc != SQLITE_OK) return MapError(rc);
  }
  int rc = sqlite3_step(*st);
  if (rc == SQLITE_ROW) {
    mark->database = sqlite3_column_int64(*st, 0);
    mark->count = sqlite3_column_int64(*st, 1);
    rc = sqlite3_step(*st);
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_CORRUPT; /* the table without its row */
  }
  sqlite3_reset(*st);
  return rc == SQLITE_DONE ? 0 : MapError(rc);
}

int MissingCommits(const std::string& databasePath, sqlite3* db, int64_t* missing) {
  *missing = 0;
  /* The file's counts first, the database after: every count in the file was committed before
  ** it was written, so a snapshot of the database begun later holds at least that many. Read
  ** the other way round, a commit made in between would look missing. */
  HANDLE file = OpenMirror(MirrorPath(databasePath), false);
  if (file == INVALID_HANDLE_VALUE) return 0;
  Slot slots[kSlots] = {};
  ReadSlots(file, slots);
  CloseHandle(file);
  CommitMark mark;
  bool has = false;
  const int e = ReadCommitMark(db, &mark, &has);
  if (!e && has) *missing = std::max<int64_t>(0, MirroredCount(slots, mark.database) - mark.count);
  return e;
}

CommitMirror::~CommitMirror() {
  if (view_) UnmapViewOfFile(view_);
  if (mapping_) CloseHandle(mapping_);
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

void CommitMirror::Record(const CommitMark& mark) {
  if (!view_) {
    /* The slots are written through a view of the file: a store into memory, which the system
    ** writes to the file with its cache; a write call per commit would cost more than the
    ** commit's own statements. */
    if (file_ == INVALID_HANDLE_VALUE) file_ = OpenMirror(path_, true);
    if (file_ == INVALID_HANDLE_VALUE) return;
    if (!mapping_)
      mapping_ = CreateFileMappingW(file_, nullptr, PAGE_READWRITE, 0, kSlots * sizeof(Slot), nullptr);
    if (!mapping_) return;
    view_ = MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, kSlots * sizeof(Slot));
    if (!view_) return;
  }
  /* No lock: two writers that overtake each other can leave a slot lower than the other's
  ** last count; the file is then behind, never ahead. */
  Slot s{kSlotMagic, mark.database, mark.count, 0};
  s.check = Check(s);
  std::memcpy(static_cast<Slot*>(view_) + (mark.count & 1), &s, sizeof s);
}

}  // namespace kdb
