/* folder_files.cpp - see folder_files.h. */
#include "folder_files.h"

namespace kdb {

// `dir` is expected without a closing backslash, as one is added here. Files named after the
// database are left to CompanionPath.
std::string FolderFilePath(const std::string& dir, FolderFile file) {
  const std::string database = dir + "\\pellora.db";
  switch (file) {
    case FolderFile::kLockFile: return dir + "\\pellora.lck";
    case FolderFile::kSettings: return dir + "\\PELLORA.INI";
    case FolderFile::kRootCertificate: return dir + "\\root.crt";
    case FolderFile::kUnusedDatabase: return database + ".unused";
    case FolderFile::kRestoring: return database + ".restoring";
    default: return CompanionPath(database, file);
  }
}

std::string CompanionPath(const std::string& databasePath, FolderFile file) {
  const char* ending = nullptr; /* replaces the file's ".db", or is added to a name without it */
  switch (file) {
    // SQLite itself forms these two names by adding to the full file name, so the ".db" has to
    // stay.
    case FolderFile::kDatabaseLog: return databasePath + "-wal";
    case FolderFile::kDatabaseShared: return databasePath + "-shm";
    case FolderFile::kCommitMirror: ending = ".seq"; break;
    case FolderFile::kHistoryHead: ending = ".head"; break;
    case FolderFile::kAccessHead: ending = ".access-head"; break;
    // Returning here keeps `ending` from being null below.
    default: return databasePath;
  }
  const std::string tail = ".db";
  // For "pellora.db" the history head is "pellora.head"; for "pellora.db.unused", which does not
  // end in ".db", it is "pellora.db.unused.head".
  if (databasePath.size() > tail.size() &&
      databasePath.compare(databasePath.size() - tail.size(), tail.size(), tail) == 0)
    return databasePath.substr(0, databasePath.size() - tail.size()) + ending;
  return databasePath + ending;
}

}  // namespace kdb
