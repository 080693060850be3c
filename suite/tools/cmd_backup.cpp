/*
** cmd_backup.cpp - "pelloradb backup DIR FILE": a consistent copy of the practice database in
** DIR as the new file FILE, taken while workstations keep working, then checked. A file that
** exists is never overwritten. FILE may be a folder: the copy is then named there by the time
** it is taken, so one command (a Start-menu entry) serves for every backup.
*/
#include "copy_progress.h"
#include "kdb_admin.h"
#include "tool_command.h"
#include "tool_exit.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

/* FILE itself, or inside the folder FILE a name by the local time: pellora-YYYYMMDD-HHMMSS.db. */
std::string BackupFileName(const char* file) {
  const DWORD attributes = GetFileAttributesA(file);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return file;
  SYSTEMTIME t;
  GetLocalTime(&t);
  char name[40];
  std::snprintf(name, sizeof name, "pellora-%04u%02u%02u-%02u%02u%02u.db", t.wYear, t.wMonth,
                t.wDay, t.wHour, t.wMinute, t.wSecond);
  std::string path = file;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  return path + name;
}

int RunBackup(int argc, char** argv);
const ToolCommand kBackup = {"backup", "DIR FILE",
                             "copies the practice database in DIR into the new file FILE (or a "
                             "new file in the folder FILE) while it is in use, and checks it",
                             RunBackup};
ToolCommandRegistrar registrar(kBackup);

int RunBackup(int argc, char** argv) {
  if (argc != 3) return ToolUsage(kBackup, "expected the data folder and the backup file");
  const char* dir = argv[1];
  const std::string name = BackupFileName(argv[2]);
  const char* file = name.c_str();
  CopyProgressLines lines{"backup"};
  long problems = 0, records = 0;
  const short result = KDBA_BackupDatabase(dir, file, PrintCopyProgress, PrintCheckProblem,
                                           &lines, &problems, &records);
  switch (result) {
    case 0:
      if (!problems) {
        std::printf("backed up %s to %s: %ld records, no damage found\n", dir, file, records);
        return kToolExitOk;
      }
      std::printf("%s: the database is damaged, %ld problem(s) found (%ld listed). The copy in "
                  "%s holds the same damage: keep the last good backup, and keep this copy "
                  "apart from it\n", dir, problems, lines.printedProblems, file);
      return kToolExitDamaged;
    case 2:
      std::fprintf(stderr, "pelloradb backup: there is no practice database in %s; give the "
                           "folder that holds pellora.db\n", dir);
      return kToolExitNoDatabase;
    case 80:
      std::fprintf(stderr, "pelloradb backup: %s exists already and was left unchanged; give "
                           "a new file name\n", file);
      return kToolExitFailure;
    case 90:
      std::printf("%s: the database file is damaged or is not a practice database; nothing "
                  "was copied. Keep a copy of it and restore the last good backup\n", dir);
      return kToolExitDamaged;
    case 91:
      std::fprintf(stderr, "pelloradb backup: the database in %s was made by a newer version; "
                           "back it up with that version's tool\n", dir);
      return kToolExitNoDatabase;
    default:
      std::fprintf(stderr, "pelloradb backup: the copy could not be written to %s (error %d); "
                           "check that its folder exists, is writable and has room\n",
                   file, result);
      return kToolExitFailure;
  }
}

}  // namespace
