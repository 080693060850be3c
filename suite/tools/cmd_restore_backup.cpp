/*
** cmd_restore_backup.cpp - "pelloradb restore-backup FILE DIR": the backup FILE becomes the
** practice database of DIR (made when it does not exist), once it passed the check. A folder
** that holds a practice database is never touched.
*/
#include "copy_progress.h"
#include "kdb_admin.h"
#include "tool_command.h"
#include "tool_exit.h"

#include <windows.h>

#include <cstdio>

namespace {

int RunRestore(int argc, char** argv);
const ToolCommand kRestore = {"restore-backup", "FILE DIR",
                              "restores the backup FILE into DIR, a folder without a practice "
                              "database, and checks it",
                              RunRestore};
ToolCommandRegistrar registrar(kRestore);

int RunRestore(int argc, char** argv) {
  if (argc != 3) return ToolUsage(kRestore, "expected the backup file and the data folder");
  const char* file = argv[1];
  const char* dir = argv[2];
  const DWORD attributes = GetFileAttributesA(dir);
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    std::fprintf(stderr, "pelloradb restore-backup: %s is a file, not a folder; give a folder\n",
                 dir);
    return kToolExitUsage;
  }
  if (attributes == INVALID_FILE_ATTRIBUTES && !CreateDirectoryA(dir, nullptr)) {
    std::fprintf(stderr, "pelloradb restore-backup: the folder %s does not exist and cannot be "
                         "made (Windows error %lu); make it or give another folder\n",
                 dir, GetLastError());
    return kToolExitFailure;
  }
  CopyProgressLines lines{"restore-backup"};
  long problems = 0, records = 0;
  const short result = KDBA_RestoreBackup(file, dir, PrintCopyProgress, PrintCheckProblem,
                                          &lines, &problems, &records);
  switch (result) {
    case 0:
      if (!problems) {
        std::printf("restored %s into %s: %ld records, no damage found\n", file, dir, records);
        return kToolExitOk;
      }
      std::printf("%s: the backup is damaged, %ld problem(s) found (%ld listed); nothing was "
                  "restored. Restore an older backup\n", file, problems, lines.printedProblems);
      return kToolExitDamaged;
    case 80:
      std::fprintf(stderr, "pelloradb restore-backup: %s holds a practice database; it was left "
                           "unchanged. Give an empty folder\n", dir);
      return kToolExitFailure;
    case 2:
      std::fprintf(stderr, "pelloradb restore-backup: there is no backup file %s\n", file);
      return kToolExitNoDatabase;
    case 90:
      std::printf("%s: the file is damaged or is not a practice database backup; nothing was "
                  "restored\n", file);
      return kToolExitDamaged;
    case 91:
      std::fprintf(stderr, "pelloradb restore-backup: %s was made by a newer version; restore "
                           "it with that version's tool\n", file);
      return kToolExitNoDatabase;
    default:
      std::fprintf(stderr, "pelloradb restore-backup: the database could not be written in %s "
                           "(error %d); check that the folder is writable and has room\n",
                   dir, result);
      return kToolExitFailure;
  }
}

}  // namespace
