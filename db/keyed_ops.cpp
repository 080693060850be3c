/*
** keyed_ops.cpp - the record operations over the file table, with the retry rule.
*/
#include "keyed_ops.h"

#include "error_state.h"
#include "kdb.h"
#include "retry.h"
#include "session_context.h"

namespace {

/* The call of a set start: the set handle goes into the table after every attempt. */
short StartSetFrom(short index, short fromEnd, const void* key, void* record, short prefix) {
  KDB_HANDLE h;
  if (short r = DbResolveFile(index, &h)) return r;
  const short slot = DescriptorForFile(index)->slot;
  return DbCallWithRetry(
      [&] { DbSetSlotSet(slot, KDB_StartSet(h, index, fromEnd, key, record, prefix)); });
}

/* A call on the set last started on `index`'s file. */
template <class Call>
short OnSet(short index, Call call) {
  KDB_HANDLE h;
  if (short r = DbResolveFile(index, &h)) return r;
  const KDB_SET set = DbSlotSet(DescriptorForFile(index)->slot);
  return DbCallWithRetry([&] { call(set); });
}

/* A call on the open file of `file`, without repeats. */
template <class Call>
short Once(short file, Call call) {
  KDB_HANDLE h;
  if (short r = DbResolveFile(file, &h)) return r;
  call(h);
  return DbTakeLibraryState();
}

/* A call on the open file of `file`, with repeats. */
template <class Call>
short Repeated(short file, Call call) {
  KDB_HANDLE h;
  if (short r = DbResolveFile(file, &h)) return r;
  return DbCallWithRetry([&] { call(h); });
}

}  // namespace

short DbResolveFile(short file, KDB_HANDLE* handle) {
  if (DbCurrentSession() == 0) return DbFailNoSession();
  *handle = DbHandleForFile(file);
  if (*handle == 0) return DbFailNotOpen(file);
  return 0;
}

short DbOpenFile(const FileDescriptor* d) {
  KDB_SESSION s = DbCurrentSession();
  if (s == 0) return DbFailNoSession();
  KDB_HANDLE h = (d->openMode & 1) ? KDB_OpenFile(s, d->dataFile)
                                   : KDB_OpenFileExclusive(s, d->dataFile);
  DbSetSlotHandle(d->slot, h);
  return DbTakeLibraryState();
}

short DbCloseFile(const FileDescriptor* d) {
  if (DbCurrentSession() == 0) return DbFailNoSession();
  KDB_HANDLE h = DbSlotHandle(d->slot);
  if (h == 0) {
    DbSetErrorState(0, 0, 0);
    return 0;
  }
  KDB_CloseFile(h);
  DbSetSlotHandle(d->slot, 0);
  return DbTakeLibraryState();
}

short DbFind(short index, const void* key, void* record) {
  return Repeated(index, [&](KDB_HANDLE h) { KDB_FindRec(h, index, key, record); });
}

short DbFindGreaterOrEqual(short index, const void* key, void* record) {
  return Repeated(index, [&](KDB_HANDLE h) { KDB_GreaterThanOrEqualRec(h, index, key, record); });
}

short DbFindLessOrEqual(short index, const void* key, void* record) {
  return Repeated(index, [&](KDB_HANDLE h) { KDB_LessThanOrEqualRec(h, index, key, record); });
}

short DbNext(short index, void* record) {
  return Repeated(index, [&](KDB_HANDLE h) { KDB_NextRec(h, index, record); });
}

short DbPrevious(short index, void* record) {
  return Repeated(index, [&](KDB_HANDLE h) { KDB_PrevRec(h, index, record); });
}

short DbStartSet(short index, const void* key, void* record, short prefix) {
  return StartSetFrom(index, 0, key, record, prefix);
}

short DbStartSetAtEnd(short index, const void* key, void* record, short prefix) {
  return StartSetFrom(index, 1, key, record, prefix);
}

short DbNextInSet(short index, void* record) {
  return OnSet(index, [&](KDB_SET set) { KDB_NextRecInSet(set, record); });
}

short DbPreviousInSet(short index, void* record) {
  return OnSet(index, [&](KDB_SET set) { KDB_PrevRecInSet(set, record); });
}

short DbAdd(short dataFile, void* record) {
  return Once(dataFile, [&](KDB_HANDLE h) { KDB_AddRec(h, record); });
}

short DbWrite(short dataFile, const void* record) {
  return Once(dataFile, [&](KDB_HANDLE h) { KDB_WriteRec(h, record); });
}

short DbDelete(short dataFile) {
  return Once(dataFile, [](KDB_HANDLE h) { KDB_DeleteCurRec(h); });
}

short DbUnlockCurrent(short dataFile) {
  return Once(dataFile, [](KDB_HANDLE h) { KDB_UnlockCurRecord(h); });
}
