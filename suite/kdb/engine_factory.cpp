/*
** engine_factory.cpp - which storage engine serves a data folder (storage_engine.h): the
** folder's setting (database_setting.h) names a server, or the folder holds the database file.
** The one place that tells the two apart.
*/
#include "database_setting.h"
#include "engine.h"
#include "folder_files.h"
#include "kdb.h"
#include "storage_engine.h"

namespace kdb {

std::unique_ptr<StorageEngine> EngineOfKind(EngineKind kind, const std::string& dir,
                                            const std::string& connection) {
  if (kind == EngineKind::kServer) return MakeServerEngine(dir, connection);
  return MakeFileEngine(dir, AnsiToUtf8(FolderFilePath(dir, FolderFile::kDatabase)));
}

int FolderEngine(const std::string& dir, std::unique_ptr<StorageEngine>* out) {
  std::string connection;
  if (int e = ServerSetting(dir, &connection)) return e;
  *out = EngineOfKind(connection.empty() ? EngineKind::kFile : EngineKind::kServer, dir, connection);
  return 0;
}

int FolderEngineOf(const std::string& dir, EngineKind kind, std::unique_ptr<StorageEngine>* out) {
  if (StoredConnection(dir).empty() != (kind == EngineKind::kFile)) return KDB_ERR_ARGUMENT;
  return FolderEngine(dir, out);
}

std::unique_ptr<StorageEngine> DatabaseFileEngine(const std::string& path) {
  return MakeFileEngine("", path);
}

int OpenFolderStore(const char* dir, std::vector<FileDef>* files, std::unique_ptr<Store>* store) {
  std::unique_ptr<StorageEngine> engine;
  if (int e = FolderEngine(TrimDirectory(dir), &engine)) return e;
  if (int e = engine->LoadDictionary(files)) return e;
  return engine->OpenStore(store);
}

}  // namespace kdb
