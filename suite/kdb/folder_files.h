/*
** folder_files.h - the names of a data folder's files: the practice database file with its
** write-ahead log and shared memory, the lock file, the commit mirror and the mirrors of the
** chains' heads, the settings file, the server's root certificate, and the names a database
** file takes while it is restored or once it is put aside. Every path to one of them is made
** here, for the library and the database tool alike.
**
** The companions of a database file (its log, its mirrors) follow the file's own name, so a
** database file outside the folder (a backup, one being restored) has them beside it under the
** same rule: CompanionPath.
*/
#pragma once

#include <string>

namespace kdb {

enum class FolderFile {
  kDatabase,        /* pellora.db, the practice database file */
  kDatabaseLog,     /* its write-ahead log */
  kDatabaseShared,  /* its shared-memory index of the log */
  kLockFile,        /* pellora.lck: record locks, editing holds and their holders */
  kCommitMirror,    /* the count of acknowledged commits, mirrored beside the database */
  kHistoryHead,     /* the record history's newest hash, mirrored */
  kAccessHead,      /* the access log's newest hash, mirrored */
  kSettings,        /* PELLORA.INI, whose [DATABASE] Connection names a server */
  kRootCertificate, /* root.crt: what the server's certificate is checked against */
  kUnusedDatabase,  /* an empty database file put aside when the folder joined a server */
  kRestoring        /* a backup copied in under this name until it checked sound */
};

/* The path of `file` in the data folder `dir` (no trailing separator; ANSI or UTF-8, the
** result in the same). */
std::string FolderFilePath(const std::string& dir, FolderFile file);

/* The path of the companion `file` (kDatabaseLog, kDatabaseShared, kCommitMirror, kHistoryHead,
** kAccessHead) of the database file `databasePath`, wherever that lies; for any other `file`
** the database file itself. */
std::string CompanionPath(const std::string& databasePath, FolderFile file);

}  // namespace kdb
