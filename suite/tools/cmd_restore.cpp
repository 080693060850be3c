/*
** cmd_restore.cpp - "pelloradb restore DIR --version V": puts back the record image that
** history version V kept, as a new change of its record made by this tool's user (itself kept
** in the history). A record another program holds locked is left alone.
*/
#include "kdb_admin.h"
#include "tool_command.h"
#include "tool_session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int RunRestore(int argc, char** argv);
const ToolCommand kRestore = {"restore", "DIR --version V",
                              "puts back the record as history version V kept it (see "
                              "\"history\"), as a new change that is itself kept",
                              RunRestore};
ToolCommandRegistrar registrar(kRestore);

int RunRestore(int argc, char** argv) {
  char* end = nullptr;
  const long version = argc == 4 ? std::strtol(argv[3], &end, 10) : 0;
  if (argc != 4 || std::strcmp(argv[2], "--version") || end == argv[3] || *end || version <= 0)
    return ToolUsage(kRestore, "expected the data folder and --version V (a version number)");
  ToolSession db("restore");
  if (const int rc = db.Open(argv[1])) return rc;
  short file = 0;
  long recno = 0;
  const short e = KDBA_RestoreVersion(db.Session(), version, &file, &recno);
  if (e == KDB_ERR_NOT_FOUND) {
    db.Say("there is no version " + std::to_string(version) + " with a record image to put back; "
           "\"pelloradb history\" lists the versions");
    return kToolExitFailure;
  }
  if (e == KDB_ERR_LOCKED) {
    db.Say("record @" + std::to_string(recno) + " of data file " + std::to_string(file) +
           " is locked by another program (someone is editing it); nothing was changed: retry "
           "once it is closed there");
    return kToolExitFailure;
  }
  if (e) return db.Fail("restoring version " + std::to_string(version));
  std::printf("restored version %ld: data file %d, record @%ld\n", version, file, recno);
  return kToolExitOk;
}

}  // namespace
