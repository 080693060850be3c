/*
** file_store.h - the practice database file on SQLite, for the file engine (engine_file.cpp):
** creating it, verifying it and loading its dictionary, opening its store (storage_sqlite.cpp),
** and what only this storage knows: the page checksums and how long commits wait in its
** write-ahead log.
**
** The database's log (pellora.db-wal) is kept to about 2,000 pages (8 MB) however readers and
** writers overlap: a writer that finds it larger waits up to 250 ms for older snapshots to end
** and lets the log start again from its beginning.
*/
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dictionary.h"
#include "storage.h"

namespace kdb {

constexpr int kChecksumBytes = 8; /* reserved at the end of each page for its checksum */
constexpr unsigned long kCheckpointMs = 60000; /* the longest a commit waits in the SQLite log */

/* Opens the practice database file `path` (UTF-8) for a session. */
int OpenSqliteStore(const std::string& path, std::unique_ptr<Store>* store);
/* Verifies that `path` holds a practice database of a format this library reads and loads its
** stored dictionary. 2 when there is no file. With `mirror`, also compares the database with
** its mirror: the acknowledged writes it lacks, the mirror's own damage (commit_mirror.h). */
struct MirrorFinding;
int LoadSqliteDictionary(const std::string& path, std::vector<FileDef>* files,
                         MirrorFinding* mirror = nullptr);
/* Mirrors the newest hashes of the history and the access log of the database file at `path`
** (history_head.h) afresh: for a database that has just become the folder's (a restored backup),
** whose own heads the folder's mirrors never saw. */
int MirrorChainHeads(const std::string& path);
/* Creates a new database file at `path` with `files` as its dictionary; 80 when one exists. */
int CreateSqliteDatabase(const std::string& path, const std::vector<FileDef>& files);

}  // namespace kdb
