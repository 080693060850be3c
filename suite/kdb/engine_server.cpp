/*
** engine_server.cpp - the server engine (storage_engine.h): the practice database on a
** PostgreSQL server that the folder's setting names (server_store.h). Every session has a
** connection of its own, whose session-level advisory locks are its record locks and editing
** holds; the workstation's count of commits is named after the folder's settings file, which
** every process of the workstation on that practice shares. The server keeps no database file:
** a backup is the server's own, and a backup file is never restored over a server practice.
*/
#include "engine.h"
#include "folder_files.h"
#include "kdb.h"
#include "server_login.h"
#include "server_store.h"
#include "storage_engine.h"

namespace kdb {
namespace {

class ServerEngine final : public StorageEngine {
 public:
  ServerEngine(std::string dir, std::string connection)
      : dir_(std::move(dir)), connection_(std::move(connection)) {}
  /* A connection given for one call may hold its password. */
  ~ServerEngine() override { Wipe(&connection_); }

  int Usable() override { return 0; }
  int Create(const std::vector<FileDef>& files) override {
    return CreateServerDatabase(connection_, files);
  }
  int LoadDictionary(std::vector<FileDef>* files, std::string* damage) override {
    if (damage) damage->clear();
    return LoadServerDictionary(connection_, files);
  }
  bool Present() override { return true; }
  int OpenStore(std::unique_ptr<Store>* store) override {
    return OpenServerStore(connection_, store);
  }
  int OpenSession(SessionStorage* out) override {
    return OpenServerStore(connection_, &out->store, &out->locks, &out->holds);
  }
  void WatchChanges() override {
    changes_.Open(AnsiToUtf8(FolderFilePath(dir_, FolderFile::kSettings)));
  }
  /* The server's store waits for nothing after a commit. */
  unsigned long HousekeepingAfterCommit() override { return kNoHousekeeping; }
  int BackupTo(const std::string&, CopyProgress, void*, const CopyCheck&, std::string* damage) override {
    if (damage) damage->clear();
    return 2; /* no database file in the folder */
  }
  int RestoreFrom(const std::string&, CopyProgress, void*, const CopyCheck&) override {
    return KDB_ERR_EXISTS; /* the folder's practice is the server's */
  }

 private:
  std::string dir_;        /* ANSI, no trailing separator */
  std::string connection_; /* complete, as the driver takes it */
};

}  // namespace

std::unique_ptr<StorageEngine> MakeServerEngine(const std::string& dir, const std::string& connection) {
  return std::make_unique<ServerEngine>(dir, connection);
}

}  // namespace kdb
