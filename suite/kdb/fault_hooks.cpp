/*
** fault_hooks.cpp - failure injection of the test builds (kdb_faults.h, fault_hooks.h): one
** armed fault at a time, counted on the thread that armed it, hit once.
**
** Allocations: operator new and delete of the whole library are replaced here (the C++ runtime
** is linked in statically, so every allocation of the library's code comes here), and SQLite's
** malloc methods are wrapped before SQLite starts (at the library's load). Storage: a VFS over
** SQLite's default VFS (the checksum VFS), made the default before the first database opens;
** the server connection asks NextStatementFault before each statement it sends.
*/
#include "fault_hooks.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "checks.h"
#include "kdb_faults.h"
#include "sqlite3.h"

namespace kdb {
namespace {

// `kind` is the gate to the other fields: they are set while it is 0 and published by storing it
// last. `mode`, `target` and `counted` can be plain because the hooks use them only on the thread
// that armed the fault.
struct Armed {
  std::atomic<int> kind{0}; /* 0 none */
  std::atomic<DWORD> thread{0};
  int mode = 0;
  long target = 0;
  long counted = 0;
};

Armed& TheFault() {
  static Armed armed; /* constant-initialised: usable by the first operator new */
  return armed;
}

/* Whether this event of `kind` is the one to fail. */
bool Fails(int kind) {
  Armed& a = TheFault();
  // The acquire pairs with the release store in KDBT_ArmFault, so a thread that sees the new kind
  // also sees the thread, mode and target that go with it.
  if (a.kind.load(std::memory_order_acquire) != kind) return false;
  // Other threads leave before the count, so their allocations and writes neither fail nor shift
  // which event is hit.
  if (a.thread.load(std::memory_order_relaxed) != GetCurrentThreadId()) return false;
  // Counting goes on after the hit, and the equality makes it happen once. With a target of 3,
  // events 1 and 2 pass, the third fails, and the fourth compares 4 with 3 and passes. A target of
  // 0 is never hit, as the first event already counts 1.
  return ++a.counted == a.target;
}

/* ---- SQLite's allocations ---- */

sqlite3_mem_methods g_memory; /* SQLite's own methods */

// A null result is how SQLite's malloc methods report that memory ran out, so the fault takes
// SQLite's ordinary path for it.
void* FaultMalloc(int n) { return Fails(KDBT_ALLOCATION) ? nullptr : g_memory.xMalloc(n); }
void* FaultRealloc(void* p, int n) {
  // A failed reallocation leaves the old block `p` valid and still owned by SQLite, so it must not
  // be freed here.
  return Fails(KDBT_ALLOCATION) ? nullptr : g_memory.xRealloc(p, n);
}

/* Before any SQLite call: the library's static objects are made at its load. */
struct WrapSqliteMemory {
  // SQLite refuses these settings once it is initialised. Its own methods are fetched first, since
  // the wrappers call through `g_memory`; the copy `m` changes only two entries, so freeing,
  // sizing and start-up stay SQLite's own.
  WrapSqliteMemory() {
    int rc = sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_memory);
    sqlite3_mem_methods m = g_memory;
    m.xMalloc = FaultMalloc;
    m.xRealloc = FaultRealloc;
    if (rc == SQLITE_OK) rc = sqlite3_config(SQLITE_CONFIG_MALLOC, &m);
    KDB_ASSERT(rc == SQLITE_OK);
  }
} g_wrapSqliteMemory;

/* ---- The storage-fault VFS ---- */

sqlite3_vfs* g_base = nullptr; /* the VFS below */
sqlite3_vfs g_vfs;

// `base` has to be the first member: SQLite knows the file only as a sqlite3_file pointer, and
// Real casts that pointer back to FaultFile.
struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real; /* the base VFS's file, right behind this one */
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

// The mode picks the error: a full disk for KDBT_FULL_OR_LOST, otherwise the I/O error belonging
// to the failed operation.
int Failure(int ioError) { return TheFault().mode == KDBT_FULL_OR_LOST ? SQLITE_FULL : ioError; }

int Close(sqlite3_file* f) {
  sqlite3_file* r = Real(f);
  return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  // Reads are passed on without asking Fails, so they do not advance the count; in this VFS only
  // writes, truncations and syncs do.
  return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  // The fault returns before the base VFS is called, so nothing of this write reaches the file.
  if (Fails(KDBT_STORAGE)) return Failure(SQLITE_IOERR_WRITE);
  return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (Fails(KDBT_STORAGE)) return Failure(SQLITE_IOERR_TRUNCATE);
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  if (Fails(KDBT_STORAGE)) return Failure(SQLITE_IOERR_FSYNC);
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
  return Real(f)->pMethods->xUnfetch(Real(f), offset, p);
}

// The 3 is the version of the method table. It tells SQLite that the shared-memory and fetch
// entries may be called, which is why Open insists on the same version from the base file.
const sqlite3_io_methods g_methods = {
    3,         Close,       Read,      Write,    Truncate,  Sync,
    FileSize,  Lock,        Unlock,    CheckReservedLock,   FileControl,
    SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  FaultFile* f = reinterpret_cast<FaultFile*>(file);
  // SQLite allocates the `szOsFile` bytes given in InstallFaultVfs, enough for both structures, so
  // the base's file starts right after this one and needs no allocation of its own.
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  // Cleared before xOpen so that a base that fails without setting it is read as having no
  // methods.
  f->real->pMethods = nullptr;
  int rc = g_base->xOpen(g_base, name, f->real, flags, outFlags);
  /* Both the files of the base VFS have methods of version 3 (shared memory, fetch). */
  KDB_ASSERT(!f->real->pMethods || f->real->pMethods->iVersion >= 3);
  // SQLite calls xClose even after a failed open if the methods are set. Copying the base's state
  // here makes the wrapper be closed exactly when the base's file needs it.
  f->base.pMethods = f->real->pMethods ? &g_methods : nullptr;
  return rc;
}
int Delete(sqlite3_vfs*, const char* path, int syncDir) {
  // The base is handed `g_base`, not the wrapper's own pointer, because a VFS may find its private
  // data through that argument. The same holds for the calls below.
  return g_base->xDelete(g_base, path, syncDir);
}
int Access(sqlite3_vfs*, const char* path, int flags, int* out) {
  return g_base->xAccess(g_base, path, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* path, int n, char* out) {
  return g_base->xFullPathname(g_base, path, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* path) { return g_base->xDlOpen(g_base, path); }
void DlError(sqlite3_vfs*, int n, char* out) { g_base->xDlError(g_base, n, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return g_base->xDlSym(g_base, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { g_base->xDlClose(g_base, handle); }
int Randomness(sqlite3_vfs*, int n, char* out) { return g_base->xRandomness(g_base, n, out); }
int SleepFor(sqlite3_vfs*, int microseconds) { return g_base->xSleep(g_base, microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return g_base->xGetLastError(g_base, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return g_base->xCurrentTimeInt64(g_base, out);
}
int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
  return g_base->xSetSystemCall(g_base, name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name) {
  return g_base->xGetSystemCall(g_base, name);
}
const char* NextSystemCall(sqlite3_vfs*, const char* name) {
  return g_base->xNextSystemCall(g_base, name);
}

}  // namespace

void InstallFaultVfs() {
  // The static's initialiser runs once, even with several threads calling; later calls only check
  // its stored result.
  static const int installed = [] {
    // The default has to be looked up before registering: afterwards it would be this VFS itself,
    // and each forwarded call would come back here without end.
    g_base = sqlite3_vfs_find(nullptr);
    KDB_ASSERT(g_base && g_base->iVersion >= 3);
    // The file size adds both parts: with a FaultFile of 8 bytes and a base file of 100, SQLite
    // allocates 108.
    g_vfs = {3,       int(sizeof(FaultFile)) + g_base->szOsFile,
             g_base->mxPathname, nullptr, "kdb-faults", nullptr,
             Open,    Delete,  Access, FullPathname, DlOpen, DlError, DlSym, DlClose,
             Randomness, SleepFor, CurrentTime, GetLastError, CurrentTimeInt64,
             SetSystemCall, GetSystemCall, NextSystemCall};
    return sqlite3_vfs_register(&g_vfs, 1);
  }();
  KDB_ASSERT(installed == SQLITE_OK);
}

StatementFault NextStatementFault() {
  // Statements share the KDBT_STORAGE kind and its counter with the file operations, each
  // statement asked about being one event.
  if (!Fails(KDBT_STORAGE)) return StatementFault::None;
  return TheFault().mode == KDBT_FULL_OR_LOST ? StatementFault::Lost : StatementFault::ServerError;
}

}  // namespace kdb

/* ---- The library's C++ allocations ---- */

namespace {

void* Allocate(std::size_t n) {
  if (kdb::Fails(KDBT_ALLOCATION)) return nullptr;
  // malloc may return null for 0 bytes, which AllocateOrThrow would take for exhausted memory;
  // asking for 1 byte avoids that.
  return std::malloc(n ? n : 1);
}
void* AllocateOrThrow(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}

}  // namespace

// All these forms of new end in malloc and all the forms of delete in free, so a block may be
// released by any of them. The nothrow forms return the null of an injected failure instead of
// throwing.
void* operator new(std::size_t n) { return AllocateOrThrow(n); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

extern "C" {

__declspec(dllexport) void __cdecl KDBT_ArmFault(int kind, int mode, long n) {
  kdb::Armed& a = kdb::TheFault();
  // Disarmed first, so that no hook matches while the settings are half changed; the store of
  // `kind` at the end puts the new fault in force.
  a.kind.store(0, std::memory_order_release);
  a.mode = mode;
  a.target = n;
  a.counted = 0;
  a.thread.store(GetCurrentThreadId(), std::memory_order_relaxed);
  a.kind.store(kind, std::memory_order_release);
}

__declspec(dllexport) long __cdecl KDBT_DisarmFault(void) {
  kdb::Armed& a = kdb::TheFault();
  // Only the kind is reset, so the count stays readable. Arming with n = 0 and disarming
  // afterwards gives the number of events without failing one. `counted` is not atomic, so this
  // belongs on the thread that armed the fault.
  a.kind.store(0, std::memory_order_release);
  return a.counted;
}

}  // extern "C"
