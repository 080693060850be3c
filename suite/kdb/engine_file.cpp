/*
** engine_file.cpp - the file engine (storage_engine.h): the practice database file pellora.db
** in the data folder (file_store.h), with the lock file beside it for every session's record
** locks, editing holds and their holders (lock_file.h), the workstation's count of commits
** named after the file (change_counter.h), and the commit mirror that tells a database which
** lost acknowledged writes (commit_mirror.h). Backups are copies of the file taken from one
** snapshot; a restore checks its copy under a name of its own before it becomes the folder's.
*/
#include <windows.h>

#include "commit_mirror.h"
#include "database_setting.h"
#include "engine.h"
#include "file_store.h"
#include "folder_files.h"
#include "kdb.h"
#include "lock_file.h"
#include "sqlite_connection.h"
#include "storage_engine.h"

namespace kdb {
namespace {

/* A copy's error as the library's: a full disk is a write that failed, a missing source no
** database. */
int CopyResult(int e) { return e == KDB_ERR_MEMORY ? KDB_ERR_IO : e == KDB_ERR_NOT_FOUND ? 2 : e; }

class FileEngine final : public StorageEngine {
 public:
  /* `dir` "" for a database file outside any folder's use. */
  FileEngine(std::string dir, std::string path) : dir_(std::move(dir)), path_(std::move(path)) {}

  int Usable() override {
    return !dir_.empty() && OnNetworkFolder(dir_) ? KDB_ERR_NETWORK_FOLDER : 0;
  }

  int Create(const std::vector<FileDef>& files) override {
    if (int e = Usable()) return e;
    const DWORD a = GetFileAttributesA(dir_.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return KDB_ERR_IO;
    return CreateSqliteDatabase(path_, files);
  }

  int LoadDictionary(std::vector<FileDef>* files, std::string* damage) override {
    if (!damage) return LoadSqliteDictionary(path_, files);
    damage->clear();
    MirrorFinding mirror;
    int e = LoadSqliteDictionary(path_, files, &mirror);
    if (!e && mirror.Damaged()) {
      const std::string file = CompanionPath(path_, FolderFile::kCommitMirror);
      *damage = MirrorFindingLine(mirror, file.substr(file.find_last_of("\\/") + 1));
    }
    return e;
  }

  /* Anything under the file's name: a directory in its way is no "nothing there" either. */
  bool Present() override { return GetFileAttributesW(Wide(path_).c_str()) != INVALID_FILE_ATTRIBUTES; }

  int OpenStore(std::unique_ptr<Store>* store) override {
    int e = OpenSqliteStore(path_, store);
    return e == KDB_ERR_NOT_FOUND ? 2 : e;
  }

  int OpenSession(SessionStorage* out) override {
    if (int e = OpenSqliteStore(path_, &out->store)) return e;
    auto lockFile = std::make_shared<LockFile>();
    if (!lockFile->Open(FolderFilePath(dir_, FolderFile::kLockFile))) return KDB_ERR_IO;
    out->locks = lockFile.get();
    out->holds = lockFile.get();
    out->owner = std::move(lockFile);
    return 0;
  }

  void WatchChanges() override { changes_.Open(path_); }
  /* The store's commits wait in its log to be copied back into the file. */
  unsigned long HousekeepingAfterCommit() override { return kCheckpointMs; }

  int BackupTo(const std::string& to, CopyProgress progress, void* context,
               const CopyCheck& check, std::string* damage) override {
    std::vector<FileDef> stored;
    if (int e = LoadDictionary(&stored, damage)) return e;
    if (int e = CopyDatabaseFile(path_, to, false, progress, context)) return CopyResult(e);
    FileEngine copy("", to);
    bool sound = false;
    return check(copy, &sound);
  }

  int RestoreFrom(const std::string& from, CopyProgress progress, void* context,
                  const CopyCheck& check) override {
    const std::string& to = path_;
    /* A practice's database, or a log of one left behind, is never replaced or joined. */
    if (FileExists(to) || FileExists(CompanionPath(to, FolderFile::kDatabaseLog)))
      return KDB_ERR_EXISTS;
    std::vector<FileDef> stored;
    if (int e = LoadSqliteDictionary(from, &stored)) return e;
    /* Checked under a name of its own first: a damaged copy never becomes the practice's. */
    const std::string side = AnsiToUtf8(FolderFilePath(dir_, FolderFile::kRestoring));
    if (FileExists(side)) DeleteFileW(Wide(side).c_str());
    if (int e = CopyDatabaseFile(from, side, true, progress, context)) return CopyResult(e);
    bool sound = false;
    int e;
    {
      FileEngine copy("", side);
      e = check(copy, &sound);
    }
    const bool take = !e && sound;
    /* The folder's mirror of an earlier database would count the restored one's commits
    ** against that one's. */
    if (take) DeleteFileW(Wide(CompanionPath(to, FolderFile::kCommitMirror)).c_str());
    if (take && !MoveFileExW(Wide(side).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH))
      e = FileExists(to) ? KDB_ERR_EXISTS : KDB_ERR_IO;
    for (const std::string& f : {side, CompanionPath(side, FolderFile::kDatabaseLog),
                                 CompanionPath(side, FolderFile::kDatabaseShared)})
      DeleteFileW(Wide(f).c_str());
    /* The heads of its history and access log, as the backup holds them. */
    if (!e && take) MirrorChainHeads(to);
    return e;
  }

 private:
  std::string dir_;  /* ANSI, no trailing separator */
  std::string path_; /* UTF-8 path of the database file */
};

}  // namespace

std::unique_ptr<StorageEngine> MakeFileEngine(const std::string& dir, const std::string& databasePath) {
  return std::make_unique<FileEngine>(dir, databasePath);
}

}  // namespace kdb
