/* commit_mirror.cpp - see commit_mirror.h. */
#include "commit_mirror.h"

#include <algorithm>
#include <cstring>

#include "folder_files.h"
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

constexpr DWORD kFileSize = kSlots * sizeof(Slot);

Slot MakeSlot(const CommitMark& mark) {
  Slot s{kSlotMagic, mark.database, mark.count, 0};
  s.check = Check(s);
  return s;
}

bool Valid(const Slot& s) { return s.magic == kSlotMagic && s.check == Check(s); }

HANDLE OpenMirror(const std::string& path, bool write) {
  return CreateFileW(Wide(path).c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0),
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

/* Makes the mirror file at `path` whole: both slots holding `mark`, written and synced under a
** name of this process's own, then renamed to its place unless another writer made it first.
** Once per database file's life, so its sync costs no commit anything. A writer killed in
** between leaves its side file, never a mirror file without its slots. */
void CreateMirror(const std::string& path, const CommitMark& mark) {
  const std::string side = path + "." + std::to_string(GetCurrentProcessId()) + ".new";
  HANDLE h = CreateFileW(Wide(side).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const Slot slots[kSlots] = {MakeSlot(mark), MakeSlot(mark)};
  DWORD wrote = 0;
  const bool whole = WriteFile(h, slots, kFileSize, &wrote, nullptr) && wrote == kFileSize &&
                     FlushFileBuffers(h);
  CloseHandle(h);
  if (!whole || !MoveFileExW(Wide(side).c_str(), Wide(path).c_str(), MOVEFILE_WRITE_THROUGH))
    DeleteFileW(Wide(side).c_str());
}

/* The mirror file as it stands: whether there is one, its size and its slots (read whole when
** it has exactly their size). */
struct MirrorFile {
  bool exists = false;
  int64_t size = 0;
  Slot slots[kSlots] = {};
};

MirrorFile ReadMirrorFile(const std::string& path) {
  MirrorFile f;
  HANDLE h = OpenMirror(path, false);
  if (h == INVALID_HANDLE_VALUE) return f;
  LARGE_INTEGER size{};
  DWORD got = 0;
  /* A file that cannot be read now (another program holds it) counts as none. */
  f.exists = GetFileSizeEx(h, &size) != 0;
  f.size = size.QuadPart;
  if (f.exists && f.size == kFileSize &&
      (!ReadFile(h, f.slots, kFileSize, &got, nullptr) || got != kFileSize))
    f.exists = false;
  CloseHandle(h);
  return f;
}

/* What the file says of the database `database`: its damage, or the highest count of a valid
** slot of that database (0 none, or no file). */
MirrorDamage Judge(const MirrorFile& f, int64_t database, int64_t* count) {
  *count = 0;
  if (!f.exists) return MirrorDamage::kNone;
  if (f.size == 0) return MirrorDamage::kEmpty;
  if (f.size < kFileSize) return MirrorDamage::kShort;
  if (f.size > kFileSize) return MirrorDamage::kLong;
  bool any = false;
  for (const Slot& s : f.slots) {
    if (!Valid(s)) continue;
    any = true;
    if (s.database == database) *count = std::max(*count, s.count);
  }
  /* A file whose valid slots are all another database's is no mirror of this one. */
  return any ? MirrorDamage::kNone : MirrorDamage::kGarbled;
}

}  // namespace

const char* const kCommitTableSql =
    "CREATE TABLE IF NOT EXISTS kdb_commit (id INTEGER PRIMARY KEY CHECK (id = 1),"
    " database INTEGER NOT NULL, count INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO kdb_commit VALUES (1, random(), 0);";

std::string MirrorPath(const std::string& databasePath) {
  return CompanionPath(databasePath, FolderFile::kCommitMirror);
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

int CompareWithMirror(const std::string& databasePath, sqlite3* db, MirrorFinding* finding) {
  *finding = MirrorFinding{};
  /* The file's counts first, the database after: every count in the file was committed before
  ** it was written, so a snapshot of the database begun later holds at least that many. Read
  ** the other way round, a commit made in between would look missing. */
  const MirrorFile file = ReadMirrorFile(MirrorPath(databasePath));
  CommitMark mark;
  bool has = false;
  if (int e = ReadCommitMark(db, &mark, &has)) return e;
  int64_t mirrored = 0;
  finding->damage = Judge(file, mark.database, &mirrored);
  if (has) finding->missing = std::max<int64_t>(0, mirrored - mark.count);
  return 0;
}

std::string MirrorFindingLine(const MirrorFinding& finding, const std::string& mirrorFile) {
  if (finding.damage == MirrorDamage::kNone)
    return "storage: " + std::to_string(finding.missing) +
           " acknowledged change(s) are missing from the database: its log (pellora.db-wal) "
           "was damaged or lost after they were saved";
  const char* what = finding.damage == MirrorDamage::kEmpty ? "is empty"
                     : finding.damage == MirrorDamage::kShort ? "is shorter than its two counts"
                     : finding.damage == MirrorDamage::kLong  ? "is longer than its two counts"
                                                              : "is garbled: neither of its two counts reads back";
  return "storage: " + mirrorFile + ", the count of saved changes kept beside the database, " +
         what + "; changes lost with a damaged log can no longer be told. If the database "
         "holds what it should, delete " + mirrorFile + " to accept it as it stands (the next "
         "change makes a new one)";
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
    if (file_ == INVALID_HANDLE_VALUE) {
      file_ = OpenMirror(path_, true);
      if (file_ == INVALID_HANDLE_VALUE) {
        CreateMirror(path_, mark); /* holds this commit's count already */
        file_ = OpenMirror(path_, true);
      }
    }
    if (file_ == INVALID_HANDLE_VALUE) return;
    if (!mapping_)
      mapping_ = CreateFileMappingW(file_, nullptr, PAGE_READWRITE, 0, kFileSize, nullptr);
    if (!mapping_) return;
    view_ = MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, kFileSize);
    if (!view_) return;
  }
  /* No lock: two writers that overtake each other can leave a slot lower than the other's
  ** last count; the file is then behind, never ahead. */
  const Slot s = MakeSlot(mark);
  std::memcpy(static_cast<Slot*>(view_) + (mark.count & 1), &s, sizeof s);
}

}  // namespace kdb
