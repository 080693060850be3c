/*
** copy_progress.h - what backup and restore-backup print while the library copies pages, and
** the problem lines of the check that follows the copy.
*/
#pragma once

#include "kdb_admin.h"

#include <string>

/* The progress of one copy: a line per tenth done, on a copy of more than 4 MB. */
struct CopyProgressLines {
  const char* command;  /* "backup", "restore-backup" */
  int shownTenths = 0;  /* the last tenth printed */
  long printedProblems = 0;
};

/* The line to print after `done` of `total` pages, or "" when nothing new is to be said. */
std::string ProgressLine(CopyProgressLines& state, long done, long total);

/* Callbacks for KDBA_BackupDatabase / KDBA_RestoreBackup; the context is a CopyProgressLines. */
void CALLBACK PrintCopyProgress(void* context, long done, long total);
void CALLBACK PrintCheckProblem(void* context, const char* line);
