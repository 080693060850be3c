/*
** cmd_create.cpp - "pelloradb create DIR [--server CONNECTION]": a new, empty practice database
** with the suite's data dictionary in DIR (made when it does not exist), or with --server on an
** empty PostgreSQL database, which DIR's PELLORA.INI then names. An existing database is never
** overwritten.
*/
#include "kdb.h"
#include "kdb_admin.h"
#include "tool_command.h"
#include "tool_exit.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int RunCreate(int argc, char** argv);
const ToolCommand kCreate = {"create", "DIR [--server CONNECTION]",
                             "creates a new practice database with the data dictionary in DIR, "
                             "or on the empty server database CONNECTION names (never "
                             "overwrites one)",
                             RunCreate};
ToolCommandRegistrar registrar(kCreate);

int RunCreate(int argc, char** argv) {
  const bool server = argc == 4 && std::string(argv[2]) == "--server";
  if (argc != 2 && !server) return ToolUsage(kCreate, "expected the data folder");
  const std::string dir = argv[1];
  const DWORD attributes = GetFileAttributesA(dir.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES && !CreateDirectoryA(dir.c_str(), nullptr)) {
    std::fprintf(stderr,
                 "pelloradb create: the folder %s does not exist and cannot be made (Windows "
                 "error %lu); make it or give another folder\n",
                 dir.c_str(), GetLastError());
    return kToolExitFailure;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    std::fprintf(stderr, "pelloradb create: %s is a file, not a folder; give a folder\n",
                 dir.c_str());
    return kToolExitUsage;
  }
  const short result = server ? KDBA_CreateServerDatabase(dir.c_str(), argv[3])
                              : KDBA_CreateDatabase(dir.c_str());
  switch (result) {
    case 0:
      if (server)
        std::printf("created a new practice database on the server; %s\\PELLORA.INI names it\n",
                    dir.c_str());
      else
        std::printf("created a new practice database in %s\n", dir.c_str());
      return kToolExitOk;
    case 4:
      std::fprintf(stderr,
                   "pelloradb create: the connection holds a password, which never goes into "
                   "the settings file; put it in the password file of your profile "
                   "(%%APPDATA%%\\postgresql\\pgpass.conf) or use the server's integrated "
                   "login, and give the connection without it\n");
      return kToolExitUsage;
    case 80:
      std::fprintf(stderr,
                   "pelloradb create: there is a practice database in %s (or tables on the "
                   "server database) already; it was left unchanged. Give an empty folder "
                   "and an empty database for a new one\n",
                   dir.c_str());
      return kToolExitFailure;
    case KDB_ERR_NETWORK_FOLDER:
      std::fprintf(stderr, "pelloradb create: %s is a network folder: %s\n", dir.c_str(),
                   kNetworkFolderAdvice);
      return kToolExitUsage;
    case 2:
      std::fprintf(stderr, "pelloradb create: the disk is full; free space and run it again\n");
      return kToolExitFailure;
    default:
      std::fprintf(stderr,
                   "pelloradb create: the database could not be written for %s (error %d); "
                   "check that the folder is writable and the server can be reached\n",
                   dir.c_str(), result);
      return kToolExitFailure;
  }
}

}  // namespace
