/*
** cmd_create.cpp - "pelloradb create DIR [--server CONNECTION]": a new, empty practice database
** with the suite's data dictionary in DIR (made, with any missing folders above it, when it does
** not exist), or with --server on an empty PostgreSQL database, which DIR's PELLORA.INI then
** names. A pellora.db that is there already is never overwritten, whether it is a practice
** database or not, and neither is a server database that has tables.
*/
#include "kdb.h"
#include "kdb_admin.h"
#include "tool_command.h"
#include "tool_exit.h"
#include "tool_folder.h"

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

/* DIR holds a pellora.db already: a practice database, or a file in the way that check would
** call damaged (an empty file, a foreign or damaged one). Either way nothing is changed. */
int RefuseExisting(const std::string& dir) {
  if (KDB_InitDataBase(dir.c_str()) == 1) {
    std::fprintf(stderr,
                 "pelloradb create: there is a practice database in %s already; it was left "
                 "unchanged. Give an empty folder for a new one\n",
                 dir.c_str());
  } else {
    std::fprintf(stderr,
                 "pelloradb create: %s holds a pellora.db that is not a practice database "
                 "(empty, damaged or of another program; \"pelloradb check %s\" says more). It was "
                 "left unchanged: move it away or give another folder\n",
                 dir.c_str(), dir.c_str());
  }
  return kToolExitUsage;
}

int RunCreate(int argc, char** argv) {
  const bool server = argc == 4 && std::string(argv[2]) == "--server";
  if (argc != 2 && !server) return ToolUsage(kCreate, "expected the data folder");
  const std::string dir = argv[1];
  if (const int rc = RefuseFileAsFolder(kCreate.name, dir, "a folder")) return rc;
  if (const DWORD e = MakeFolderWithParents(dir)) {
    std::fprintf(stderr,
                 "pelloradb create: the folder %s cannot be made: %s. Make it yourself or give "
                 "another folder\n",
                 dir.c_str(), SystemErrorText(e).c_str());
    return kToolExitFailure;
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
    case KDB_ERR_ARGUMENT:
      if (!server) break;
      std::fprintf(stderr,
                   "pelloradb create: the connection holds a password, which never goes into "
                   "the settings file; put it in the password file of your profile "
                   "(%%APPDATA%%\\postgresql\\pgpass.conf) or use the server's integrated "
                   "login, and give the connection without it\n");
      return kToolExitUsage;
    case KDB_ERR_EXISTS:
      if (!server) return RefuseExisting(dir);
      std::fprintf(stderr,
                   "pelloradb create: the server database already has tables, or %s names a "
                   "practice database already; it was left unchanged. Give an empty database "
                   "and an empty folder for a new one\n",
                   dir.c_str());
      return kToolExitFailure;
    case KDB_ERR_NETWORK_FOLDER:
      std::fprintf(stderr, "pelloradb create: %s is a network folder: %s\n", dir.c_str(),
                   kNetworkFolderAdvice);
      return kToolExitUsage;
    case KDB_ERR_MEMORY:
      std::fprintf(stderr, "pelloradb create: the disk is full; free space and run it again\n");
      return kToolExitFailure;
    default:
      break;
  }
  std::fprintf(stderr,
               "pelloradb create: the database could not be written for %s (error %d); check "
               "that the folder is writable%s\n",
               dir.c_str(), result, server ? " and the server can be reached" : "");
  return kToolExitFailure;
}

}  // namespace
