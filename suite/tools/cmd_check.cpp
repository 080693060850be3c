/*
** cmd_check.cpp - "pelloradb check DIR": the library's integrity check of the practice
** database (storage, stored dictionary against the suite's, record sizes, every index against
** its records), one line per problem.
*/
#include "kdb_admin.h"
#include "tool_command.h"
#include "tool_exit.h"

#include <cstdio>

namespace {

void CALLBACK PrintProblem(void* context, const char* line) {
  ++*static_cast<long*>(context);
  std::printf("%s\n", line);
}

int RunCheck(int argc, char** argv);
const ToolCommand kCheck = {"check", "DIR",
                            "checks the practice database in DIR: storage, dictionary, records "
                            "and indexes",
                            RunCheck};
ToolCommandRegistrar registrar(kCheck);

int RunCheck(int argc, char** argv) {
  if (argc != 2) return ToolUsage(kCheck, "expected the data folder");
  const char* dir = argv[1];
  long printed = 0, problems = 0;
  const short result = KDBA_CheckDatabase(dir, PrintProblem, &printed, &problems);
  switch (result) {
    case 0:
      if (!problems) {
        std::printf("%s: no damage found\n", dir);
        return kToolExitOk;
      }
      std::printf("%s: %ld problem(s) found (%ld listed). Make sure no one is using the "
                  "database, keep a copy of it and restore the last good backup\n",
                  dir, problems, printed);
      return kToolExitDamaged;
    case 2:
      std::fprintf(stderr, "pelloradb check: there is no practice database in %s; give the "
                           "folder that holds pellora.db\n", dir);
      return kToolExitNoDatabase;
    case 90:
      std::printf("%s: the database file is damaged or is not a practice database; keep a copy "
                  "of it and restore the last good backup\n", dir);
      return kToolExitDamaged;
    case 91:
      std::fprintf(stderr, "pelloradb check: the database in %s was made by a newer version; "
                           "check it with that version's tool\n", dir);
      return kToolExitNoDatabase;
    default:
      std::fprintf(stderr, "pelloradb check: the check could not run on %s (error %d); close "
                           "the programs using the database and run it again\n", dir, result);
      return kToolExitFailure;
  }
}

}  // namespace
