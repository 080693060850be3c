/*
** commit_mirror.h - the count of acknowledged writes of a practice database file, kept twice:
** in the database (table kdb_commit, raised inside every write transaction of the library) and
** in a small file of its own beside it (pellora.seq), written after each commit is on disk.
**
** SQLite ends a damaged write-ahead log at its first bad frame without a word, and every
** commit after that frame is gone. The file outside the log keeps the count the database
** reached, so a database whose own count is behind it has lost acknowledged writes: damage,
** and the difference says how many.
**
** When each copy is durable: a commit is on disk (the log synced) before its count goes to
** the file, so the file can never be ahead of what the database had made durable; a writer
** killed between its commit and the file's write leaves the file behind, which is no damage.
** The file is written without a sync of its own (through a view of it in memory): it reaches
** the disk with the system's cache (within seconds). A killed process loses nothing of it; only a system crash or power cut can
** take the file's last seconds of counts, so a log damaged by that same crash could show
** fewer missing writes than it lost, never more.
**
** The file holds two slots, written in turn (count & 1), each with the database's identity (a
** random number made with the database), the count and a check of both, so a torn write
** leaves the other slot's earlier count. A writer overtaken by another may write a lower count
** into a slot (the file has no lock: one would double a commit's cost); the file is then behind
** the database, which is no damage, and the next commit's count mends it.
*/
#pragma once

#include <windows.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace kdb {

/* The identity of a database and its count of commits. */
struct CommitMark {
  int64_t database = 0;
  int64_t count = 0;
};

/* The file of a database file's mirror: pellora.db -> pellora.seq. */
std::string MirrorPath(const std::string& databasePath);

/* The database's own mark, read in a statement of its own (a fresh snapshot). `has` false when
** the database has no count yet (made before the count existed, never written since). */
int ReadCommitMark(sqlite3* db, CommitMark* mark, bool* has);

/* Raises the database's count inside the caller's write transaction, making the count's table
** in a database made before it existed; the new mark to `mark`. `st` caches the statement. */
int CountCommit(sqlite3* db, sqlite3_stmt** st, CommitMark* mark);

/* The SQL that makes the count's table with a new identity (in a write transaction). */
extern const char* const kCommitTableSql;

/* The acknowledged writes the database at `db` (opened on `databasePath`) lacks against its
** mirror: 0 when none, or when there is no mirror of this database. */
int MissingCommits(const std::string& databasePath, sqlite3* db, int64_t* missing);

/* The mirror file of one database, as one connection writes it after its commits. */
class CommitMirror {
 public:
  explicit CommitMirror(std::string path) : path_(std::move(path)) {}
  ~CommitMirror();
  CommitMirror(const CommitMirror&) = delete;
  CommitMirror& operator=(const CommitMirror&) = delete;
  /* Writes `mark` into its slot. A file that cannot be written is left to the next commit:
  ** the count is only ever behind, never ahead. */
  void Record(const CommitMark& mark);

 private:
  std::string path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  HANDLE mapping_ = nullptr;
  void* view_ = nullptr; /* the slots */
};

}  // namespace kdb
