/*
** cmd_create.cpp - "pelloradb create DIR": a new, empty practice database with the suite's data
** dictionary in DIR (made when it does not exist). An existing database is never overwritten.
*/
#include "kdb_admin.h"
#include "tool_command.h"
#include "tool_exit.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int RunCreate(int argc, char** argv);
const ToolCommand kCreate = {"create", "DIR",
                             "creates a new practice database with the data dictionary in DIR "
                             "(never overwrites one)",
                             RunCreate};
ToolCommandRegistrar registrar(kCreate);

int RunCreate(int argc, char** argv) {
  if (argc != 2) return ToolUsage(kCreate, "expected the data folder");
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
  const short result = KDBA_CreateDatabase(dir.c_str());
  switch (result) {
    case 0:
      std::printf("created a new practice database in %s\n", dir.c_str());
      return kToolExitOk;
    case 80:
      std::fprintf(stderr,
                   "pelloradb create: there is a practice database in %s already; it was left "
                   "unchanged. Give an empty folder for a new one\n",
                   dir.c_str());
      return kToolExitFailure;
    case 2:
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
