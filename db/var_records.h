/*
** var_records.h - records with a variable part (a fixed part, then text up to its first zero
** byte) and record positions, with which a caller keeps a file's place while other work searches
** the same file.
**
** The search and set operations of keyed_ops.h copy only the fixed part; a caller that finds a
** longer record reads it whole with DbReadWholeRecord into a zero-filled buffer of at least its
** length + 1 bytes. Records are written whole with DbAdd or DbWrite, without a length.
*/
#ifndef TORVANE_DB_VAR_RECORDS_H
#define TORVANE_DB_VAR_RECORDS_H

#include "file_table.h"

/* Length in bytes of the whole current record of `dataFile`, fixed part included. Returns 12
** without a session (error state 12, 12, 0); 0 when the file is not open (error state: result
** unchanged at 0, error 26, file = `dataFile`); otherwise the library's value, with last error
** and last file from the library and the last result left as it was. */
unsigned long DbRecordLength(short dataFile);

/* Copies the whole current record into `buffer` (at least DbRecordLength bytes). Returns the last
** result number. */
short DbReadWholeRecord(short dataFile, void* buffer);

/* Position of the current record of `dataFile`, 0 = none or the file is not open; error state as
** DbRecordLength. */
long DbRecordPosition(short dataFile);

/* Reads the record at `position` into `record` without making it current; repeats on 42. Returns
** the last result number. */
short DbReadAtPosition(short dataFile, long position, void* record);

/* Makes the record at `position` (whose image the caller has just read into `record`) current in
** the order of `file`; `reserved` is 0. No repeats. Returns the last result number. */
short DbSetCurrent(short file, long position, void* record, short reserved);

/* A file's remembered place: the position of its current record, or the descriptor this work
** opened itself because the file was not open. */
struct DbPlace {
  const FileDescriptor* descriptor;
  long position; /* 0: the file was not open */
  bool opened;   /* OpenDescriptor was called and succeeded; DbRestorePlace closes it */
};

/* Remembers the current record of the descriptor's file; when the file is not open, opens it
** (OpenDescriptor) for the work that follows. */
DbPlace DbKeepPlace(const FileDescriptor* descriptor);

/* After the other work: makes the remembered record current again (through `scratch`, a record
** buffer of the file's fixed size) so that a walk with DbNext or DbPrevious on `file` goes on from
** it, or closes the file that DbKeepPlace opened. Returns the last result number of the re-read
** or 0. */
short DbRestorePlace(const DbPlace& place, short file, void* scratch);

#endif
