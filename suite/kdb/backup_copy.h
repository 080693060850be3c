/*
** backup_copy.h - a page-by-page copy of a practice database file into a new file, taken from
** one read snapshot of the source: writers in other connections and processes carry on while
** it runs, and none of their changes after the snapshot appear in the copy.
*/
#pragma once

#include <windows.h>

#include <string>

namespace kdb {

/* Told after each step of a copy: pages copied so far and the source's page count. */
using CopyProgress = void(CALLBACK*)(void* context, long done, long total);

/* Copies the database file `from` (UTF-8) into `to`, which must not exist: the pages go to a
** side file first and it takes the name `to` only once complete, so an interrupted copy never
** leaves a partial file under that name. `wal` leaves the copy in write-ahead-log mode (a
** practice's live database), else in the plain journal mode of a file kept aside. A copy of a
** database without page checksums gets them.
** 0 done; 80 `to` exists; 101 `from` is missing; 90 the source is damaged; 8 I/O error;
** 2 disk full or out of memory; 3 the destination stayed locked. */
int CopyDatabaseFile(const std::string& from, const std::string& to, bool wal,
                     CopyProgress progress, void* context);

}  // namespace kdb
