/*
** keyed_ops.h - the record operations: one library call each on the file that the file table
** finds for a file number, silent repeats while the record is locked by another user (where
** marked), the error state of error_state.h left behind, nothing ever shown.
**
** `index` is an index's file number (searches and sets follow its order); `dataFile` a data
** file's own number (operations on the current record). Every operation returns the 16-bit last
** result number: 0 = success, 12 = no session, 26 = the file is not open, otherwise the library's
** error (101 = no such record or end of set, 42 = locked after the repeats).
*/
#ifndef TORVANE_DB_KEYED_OPS_H
#define TORVANE_DB_KEYED_OPS_H

#include "file_table.h"

/* Opens the descriptor's data file, shared when bit 0 of its open mode is set, else exclusively,
** and puts the handle returned (whatever it is) into its slot. Checks only for a session. */
short DbOpenFile(const FileDescriptor* descriptor);
/* Closes the descriptor's file and empties its slot. A slot holding no handle: the error state
** becomes 0, 0, 0 and 0 is returned without a library call. */
short DbCloseFile(const FileDescriptor* descriptor);

/* Searches on `index`: the record whose key equals `key`, the first not below it, the last not
** above it; its fixed part goes to `record` and it becomes current. Repeats on 42. */
short DbFind(short index, const void* key, void* record);
short DbFindGreaterOrEqual(short index, const void* key, void* record);
short DbFindLessOrEqual(short index, const void* key, void* record);
/* The neighbour of the current record in the order of `index`. Repeats on 42. */
short DbNext(short index, void* record);
short DbPrevious(short index, void* record);

/* Starts the set of `index` whose keys begin with the first `prefix` bytes of `key`, reading its
** first (DbStartSet) or last (DbStartSetAtEnd) member; the set replaces the file's set in the set
** table after every attempt. Repeats on 42. Sets are never ended here. */
short DbStartSet(short index, const void* key, void* record, short prefix);
short DbStartSetAtEnd(short index, const void* key, void* record, short prefix);
/* Next or previous member of the set last started on `index`'s file. Repeats on 42. */
short DbNextInSet(short index, void* record);
short DbPreviousInSet(short index, void* record);

/* Adds a record; rewrites the current record; deletes it; releases its lock. No repeats. */
short DbAdd(short dataFile, void* record);
short DbWrite(short dataFile, const void* record);
short DbDelete(short dataFile);
short DbUnlockCurrent(short dataFile);

/* Rules 1 and 2 of the error state for `file`: 0 with its handle in `*handle` when there is a
** session and the file is open, otherwise the 12 or 26 recorded. */
short DbResolveFile(short file, KDB_HANDLE* handle);

#endif
