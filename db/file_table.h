/*
** file_table.h - the file table: which data file a file number belongs to, the descriptor that
** names it, and the process-wide slot table (open handles) and set table (last set per file).
**
** A file number names a data file or one of its indexes; an index's number follows its data
** file's. Callers name a file by a pointer to one of the constant descriptors of the table.
*/
#ifndef TORVANE_DB_FILE_TABLE_H
#define TORVANE_DB_FILE_TABLE_H

#include "kdb.h"

struct FileDescriptor {
  short slot;     /* index into the slot table and the set table (2-33) */
  short dataFile; /* the data file the library opens */
  short openMode; /* bit 0 set: shared (KDB_OpenFile); clear: exclusive; other bits unused */
};

enum { DB_SLOT_COUNT = 35, DB_DESCRIPTOR_COUNT = 32 };

/* The descriptor of the data file that `file` (a data file or index number) belongs to, or null
** for a number outside the table. */
const FileDescriptor* DescriptorForFile(short file);

/* Slot table: the handle open in `slot`, 0 = not open (also for a slot outside 0-34). */
KDB_HANDLE DbSlotHandle(short slot);
void DbSetSlotHandle(short slot, KDB_HANDLE handle);

/* Set table: the set last started on `slot`'s file, 0 = none yet. Never cleared. */
KDB_SET DbSlotSet(short slot);
void DbSetSlotSet(short slot, KDB_SET set);

/* The handle open for the descriptor of `file`, 0 when none (no descriptor or slot empty). */
KDB_HANDLE DbHandleForFile(short file);

#endif
