/*
** server_practice.cpp - the exports that make a data folder a workstation of a practice on a
** PostgreSQL server (kdb_admin.h): a new practice database on an empty server database, joining
** an existing one, and the server's own words when a connection failed. The folder's database
** file, when there is one, is the file engine's, the server database the server engine's, each
** asked of the factory by kind (storage_engine.h).
**
** A password given to them goes to the driver for that one connection and, once the server
** accepted it, into the Windows credential store (server_login.h); the folder's setting never
** holds one.
*/
#include <memory>
#include <string>
#include <vector>

#include "connection_check.h"
#include "database_setting.h"
#include "dictionary.h"
#include "engine.h"
#include "folder_files.h"
#include "kdb.h"
#include "kdb_admin.h"
#include "odbc_connection.h"
#include "server_login.h"
#include "storage.h"
#include "storage_engine.h"

using namespace kdb;

namespace {

/* 0 when `dir` and `connection` can be used at all, else the export's error number. */
short CheckArguments(const char* dir, const char* connection) {
  if (!dir || !*dir || !connection || !ConnectionProblem(connection).empty())
    return KDB_ERR_ARGUMENT;
  DWORD a = GetFileAttributesA(dir);
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return KDB_ERR_IO;
  return 0;
}

bool HasDatabaseFile(const std::string& d) {
  return EngineOfKind(EngineKind::kFile, d)->Present();
}

/* Whether the folder's pellora.db is a practice database that holds nothing at all, no record
** and no version: what the installer makes in an empty data folder. Such a file stands in no
** server practice's way. */
bool HoldsEmptyFile(const std::string& d) {
  const std::unique_ptr<StorageEngine> file = EngineOfKind(EngineKind::kFile, d);
  std::vector<FileDef> files;
  std::unique_ptr<Store> store;
  if (file->LoadDictionary(&files) || file->OpenStore(&store)) return false;
  int64_t n = 0, total = 0;
  for (const FileDef& f : files) {
    if (store->CountRecords(f, &n)) return false;
    total += n;
  }
  if (store->CountVersions(&n)) return false;
  return total + n == 0;
}

/* 0 when the folder holds no database file or only an empty one, else 80. */
short CheckNoFile(const std::string& d) {
  return !HasDatabaseFile(d) || HoldsEmptyFile(d) ? 0 : short(KDB_ERR_EXISTS);
}

/* Puts an empty database file aside as pellora.db.unused, so the folder is the server's only. */
short PutEmptyFileAside(const std::string& d) {
  if (!HasDatabaseFile(d)) return 0;
  const std::string database = FolderFilePath(d, FolderFile::kDatabase);
  const std::string unused = FolderFilePath(d, FolderFile::kUnusedDatabase);
  for (FolderFile part : {FolderFile::kDatabase, FolderFile::kDatabaseLog, FolderFile::kDatabaseShared}) {
    const std::string from = CompanionPath(database, part), to = CompanionPath(unused, part);
    if (GetFileAttributesA(from.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return KDB_ERR_IO;
  }
  return 0;
}

/* The connection of this one call: completed for the folder, with the given password. */
std::string ConnectionOfCall(const std::string& d, const char* connection, const char* password) {
  std::string use = CompleteConnection(d, connection);
  return password && *password ? WithKeyword(use, "Pwd", password) : use;
}

/* Keeps the accepted password and writes the folder's setting. */
short Settle(const std::string& d, const char* connection, const char* password) {
  if (short e = PutEmptyFileAside(d)) return e;
  if (!WriteServerConnection(d, connection)) return KDB_ERR_IO;
  if (password && *password && !StoreServerPassword(connection, password)) return KDBA_NO_CREDENTIAL;
  return 0;
}

}  // namespace

extern "C" {

short WINAPI KDBA_CreateServerDatabaseWithPassword(const char* dir, const char* connection,
                                                   const char* password) {
  try {
    if (short e = CheckArguments(dir, connection)) return e;
    std::string d = TrimDirectory(dir);
    if (!StoredConnection(d).empty() || CheckNoFile(d)) return KDB_ERR_EXISTS;
    std::string use = ConnectionOfCall(d, connection, password);
    int e = EngineOfKind(EngineKind::kServer, d, use)->Create(SuiteDictionary());
    Wipe(&use);
    if (e == KDB_ERR_EXISTS) return KDBA_SERVER_HAS_TABLES;
    return e ? short(e) : Settle(d, connection, password);
  } catch (...) {
    return KDB_ERR_MEMORY;
  }
}

short WINAPI KDBA_CreateServerDatabase(const char* dir, const char* connection) {
  short e = KDBA_CreateServerDatabaseWithPassword(dir, connection, nullptr);
  return e == KDBA_SERVER_HAS_TABLES ? short(KDB_ERR_EXISTS) : e;
}

short WINAPI KDBA_JoinServerDatabase(const char* dir, const char* connection,
                                     const char* password) {
  try {
    if (short e = CheckArguments(dir, connection)) return e;
    std::string d = TrimDirectory(dir);
    const std::string stored = StoredConnection(d);
    if (CheckNoFile(d) || (!stored.empty() && stored != connection)) return KDB_ERR_EXISTS;
    /* What opening the folder will check: a practice database of a format this library reads,
    ** with a sound dictionary. */
    std::string use = ConnectionOfCall(d, connection, password);
    std::vector<FileDef> files;
    int e = EngineOfKind(EngineKind::kServer, d, use)->LoadDictionary(&files);
    Wipe(&use);
    return e ? short(e) : Settle(d, connection, password);
  } catch (...) {
    return KDB_ERR_MEMORY;
  }
}

short WINAPI KDBA_ServerMessage(char* out, short size) {
  try {
    if (!out || size <= 0) return 0;
    const std::string m = ServerMessage();
    const size_t n = m.size() < size_t(size) ? m.size() : size_t(size) - 1;
    m.copy(out, n);
    out[n] = 0;
    return short(n);
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
