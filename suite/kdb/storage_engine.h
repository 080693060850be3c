/*
** storage_engine.h - the storage engine of a data folder: one object, chosen once from the
** folder's setting (PELLORA.INI, database_setting.h) by the factory, that owns everything that
** differs between the practice database file (engine_file.cpp: the file, its lock file, its
** change count and commit mirror) and a database server (engine_server.cpp: the connection,
** the server's advisory locks): creating and opening the database, its dictionary, the store
** of a session with its record locks and editing holds, change notification, housekeeping,
** backup and restore. Nothing outside the engines and their factory asks which one runs; the
** KDB_ and KDBA_ exports give the same numbers on both.
*/
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backup_copy.h"
#include "change_counter.h"
#include "dictionary.h"
#include "storage.h"

namespace kdb {

/* What a session works through: its own store, and the record locks and editing holds its
** engine gives it, valid while `store` and `owner` live. */
struct SessionStorage {
  std::unique_ptr<Store> store;
  RecordLocks* locks = nullptr;
  EditHolds* holds = nullptr;
  std::shared_ptr<void> owner; /* what holds the locks when the store does not */
};

class StorageEngine;

/* Checks a copy made for a backup or a restore (the engine of that copy): 0 or the error,
** and whether the copy is sound; the problems found and the records scanned go to the
** caller's own counts. */
using CopyCheck = std::function<int(StorageEngine& copy, bool* sound)>;

class StorageEngine {
 public:
  virtual ~StorageEngine() = default;

  /* 0 when the folder can hold this engine's database at all (93: a database file on a
  ** network folder, whose log needs one machine's memory). */
  virtual int Usable() = 0;
  /* Creates the practice database with `files` as its dictionary: 0, 80 one exists, 8 the
  ** folder cannot hold it. */
  virtual int Create(const std::vector<FileDef>& files) = 0;
  /* Verifies that the database is a practice database of a format this library reads and
  ** loads its stored dictionary: 0, 2 none there. With `damage`, also what the engine's own
  ** record of acknowledged commits finds: a line for a check report when the database lacks
  ** some of them or the record is itself damaged, "" when sound. */
  virtual int LoadDictionary(std::vector<FileDef>* files, std::string* damage = nullptr) = 0;
  /* Whether something stands where the database would (so memory that ran out loading it is
  ** no "nothing there"). */
  virtual bool Present() = 0;
  /* A store of the database for one task (check, history, copy): 2 none there. */
  virtual int OpenStore(std::unique_ptr<Store>* store) = 0;
  /* A session's store, its record locks and its editing holds. */
  virtual int OpenSession(SessionStorage* out) = 0;

  /* Change notification between the processes of this workstation: starts counting the
  ** database's commits (once it is the library's ready database); Changes() is the count. */
  virtual void WatchChanges() = 0;
  ChangeCounter& Changes() { return changes_; }
  /* How long after a commit the library's timer runs the stores' housekeeping (ms). */
  virtual unsigned long HousekeepingAfterCommit() = 0;

  /* A backup: the database copied from one snapshot into the new file `to` (UTF-8), which
  ** `check` then checks; `damage` as for LoadDictionary. 2 when the engine keeps no database
  ** file, else as CopyDatabaseFile. */
  virtual int BackupTo(const std::string& to, CopyProgress progress, void* context,
                       const CopyCheck& check, std::string* damage) = 0;
  /* Makes the backup file `from` (UTF-8) the folder's database once `check` found its copy
  ** sound: 80 the folder has a database already, 2 no such file, else as CopyDatabaseFile. */
  virtual int RestoreFrom(const std::string& from, CopyProgress progress, void* context,
                          const CopyCheck& check) = 0;

 protected:
  ChangeCounter changes_;
};

/* The two engines, for the factory alone (and a copy between them, which is of both). */
enum class EngineKind { kFile, kServer };

/* The engine that serves data folder `dir` (no trailing separator), as its setting names:
** 0, or 96 when the setting holds what no connection may. */
int FolderEngine(const std::string& dir, std::unique_ptr<StorageEngine>* out);
/* The same, when the folder must be of `kind`: 4 when its setting names the other. */
int FolderEngineOf(const std::string& dir, EngineKind kind, std::unique_ptr<StorageEngine>* out);
/* The engine of `kind` for folder `dir` whatever its setting says: a practice being made, or
** the server database `connection` (complete, as the engine connects) names for a folder that
** joins it. */
std::unique_ptr<StorageEngine> EngineOfKind(EngineKind kind, const std::string& dir,
                                            const std::string& connection = "");
/* The file engine of a database file outside any folder's use (a backup, a copy on its way). */
std::unique_ptr<StorageEngine> DatabaseFileEngine(const std::string& path);

/* The store and dictionary of the practice in data folder `dir` (as given), on its engine
** (2 no database). */
int OpenFolderStore(const char* dir, std::vector<FileDef>* files, std::unique_ptr<Store>* store);

/* The engines, made by the factory (engine_file.cpp, engine_server.cpp). `databasePath` is
** UTF-8; `connection` as for EngineOfKind. */
std::unique_ptr<StorageEngine> MakeFileEngine(const std::string& dir, const std::string& databasePath);
std::unique_ptr<StorageEngine> MakeServerEngine(const std::string& dir, const std::string& connection);

}  // namespace kdb
