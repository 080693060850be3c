/* backup_copy.cpp - see backup_copy.h. SQLite's online backup, stepped a slice at a time under
** a read transaction held on the source connection: the slices all come from that one snapshot,
** so a commit elsewhere neither tears the copy nor makes it start over. */
#include "backup_copy.h"

#include <windows.h>

#include "file_store.h"
#include "kdb.h"
#include "sqlite_connection.h"
#include "storage.h"

namespace kdb {
namespace {

constexpr int kStepPages = 256;     /* pages per step: 1 MB of 4 KB pages */
constexpr int kLockedRetries = 300; /* steps that found the destination busy, 10 ms apart */

void RemoveFiles(const std::string& path) {
  for (const char* tail : {"", "-journal", "-wal", "-shm"}) DeleteFileW(Wide(path + tail).c_str());
}

/* A copy of a database made before pages had checksums gets them: room for them in every
** page, then the pages written anew (each with its checksum). A copy that has them already is
** left as it came. */
int AddChecksums(sqlite3* db) {
  int reserve = -1; /* asks only */
  if (int e = MapError(sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve)))
    return e;
  if (reserve == kChecksumBytes) return 0;
  reserve = kChecksumBytes;
  if (int e = MapError(sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve)))
    return e;
  return Exec(db, "VACUUM");
}

struct Connections {
  sqlite3* source = nullptr;
  sqlite3* target = nullptr;
  ~Connections() {
    if (source) {
      Exec(source, "ROLLBACK");
      sqlite3_close(source);
    }
    sqlite3_close(target);
  }
};

int Copy(Connections& c, const std::string& from, const std::string& side, bool wal,
         CopyProgress progress, void* context) {
  if (int e = OpenConnection(from, false, &c.source)) return e;
  /* The snapshot: a read transaction started by a first read, kept until the copy is done. */
  if (int e = Exec(c.source, "BEGIN")) return e;
  if (int e = Exec(c.source, "SELECT count(*) FROM sqlite_master")) return e;
  if (int e = OpenConnection(side, true, &c.target)) return e;
  sqlite3_backup* b = sqlite3_backup_init(c.target, "main", c.source, "main");
  if (!b) return MapError(sqlite3_errcode(c.target));
  int rc = SQLITE_OK, busy = 0;
  while (rc == SQLITE_OK || (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
    rc = sqlite3_backup_step(b, kStepPages);
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
      if (++busy > kLockedRetries) break;
      Sleep(10);
      continue;
    }
    if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) {
      const long total = long(sqlite3_backup_pagecount(b));
      progress(context, total - long(sqlite3_backup_remaining(b)), total);
    }
  }
  const int finished = sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) return MapError(rc);
  if (finished != SQLITE_OK) return MapError(finished);
  if (int e = Exec(c.target, "PRAGMA journal_mode = DELETE")) return e;
  if (int e = AddChecksums(c.target)) return e;
  return wal ? Exec(c.target, "PRAGMA journal_mode = WAL") : 0;
}

}  // namespace

int CopyDatabaseFile(const std::string& from, const std::string& to, bool wal,
                     CopyProgress progress, void* context) {
  if (!FileExists(from)) return KDB_ERR_NOT_FOUND;
  if (GetFileAttributesW(Wide(to).c_str()) != INVALID_FILE_ATTRIBUTES) return KDB_ERR_EXISTS;
  const std::string side = to + ".partial";
  RemoveFiles(side);
  int e;
  {
    Connections c;
    e = Copy(c, from, side, wal, progress, context);
  }
  /* No replacing: a file that appeared under the name meanwhile is left as it is. */
  if (!e && !MoveFileExW(Wide(side).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH))
    e = GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS
            ? KDB_ERR_EXISTS : KDB_ERR_IO;
  RemoveFiles(side);
  return e;
}

}  // namespace kdb
