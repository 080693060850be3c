/*
** cmd_create.cpp - "pelloradb create DIR": a new, empty practice database with the suite's data
** dictionary in DIR (made, with any missing folders above it, when it does not exist). A
** pellora.db that is there already is never overwritten, whether it is a practice database or
** not.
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
const ToolCommand kCreate = {"create", "DIR",
                             "creates a new practice database with the data dictionary in DIR "
                             "(never overwrites one)",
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
  if (argc != 2) return ToolUsage(kCreate, "expected the data folder");
  const std::string dir = argv[1];
  if (const int rc = RefuseFileAsFolder(kCreate.name, dir, "a folder")) return rc;
  if (const DWORD e = MakeFolderWithParents(dir)) {
    std::fprintf(stderr,
                 "pelloradb create: the folder %s cannot be made: %s. Make it yourself or give "
                 "another folder\n",
                 dir.c_str(), SystemErrorText(e).c_str());
    return kToolExitFailure;
  }
  const short result = KDBA_CreateDatabase(dir.c_str());
  switch (result) {
    case 0:
      std::printf("created a new practice database in %s\n", dir.c_str());
      return kToolExitOk;
    case KDB_ERR_EXISTS:
      return RefuseExisting(dir);
    case KDB_ERR_MEMORY:
      std::fprintf(stderr, "pelloradb create: the disk is full; free space and run it again\n");
      return kToolExitFailure;
    default:
      std::fprintf(stderr,
                   "pelloradb create: the database file could not be written in %s (error %d); "
                   "check that the folder is writable\n",
                   dir.c_str(), result);
      return kToolExitFailure;
  }
}

}  // namespace
