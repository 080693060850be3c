/*
** read_snapshot.cpp - see read_snapshot.h. The timer that ends idle snapshots is a thread of
** the library, started with the first snapshot or write: it waits without a time-out while no
** snapshot is open and no store's housekeeping waits (storage.h), and otherwise until the
** first of them is due.
*/
#include "read_snapshot.h"

#include <algorithm>

#include "engine_state.h"

namespace kdb {
namespace {

constexpr DWORD kRetryAccessMs = 100;
/* How long an access-log entry waits before the timer writes it: the record's reads go on for a
** moment after the call that made it, and the entry's commit, which holds the library, is not
** to fall among them. Well within the quarter of a second the entry is due in. */
constexpr DWORD kAccessDelayMs = kSnapshotMs;

/* The timer's wake. Where the system has address waits (Windows 8 on), the timer waits on a
** count that each wake moves: waking it is then a call that stays in the process, a few
** microseconds, where setting an event is a trip to the system's object manager (under Wine its
** server), tens of microseconds, paid by the call that opened a record. An event elsewhere. */
using WaitOnAddressFn = BOOL(WINAPI*)(volatile void*, void*, SIZE_T, DWORD);
using WakeByAddressFn = void(WINAPI*)(void*);

struct Timer {
  HANDLE wake = nullptr; /* set when something falls due before the timer would wake */
  WaitOnAddressFn waitOn = nullptr;
  WakeByAddressFn wakeBy = nullptr;
  volatile LONG wakes = 0; /* moved by each wake, under the engine lock */
  bool armed = false;    /* the timer will wake by dueAt */
  DWORD dueAt = 0;
  bool failed = false;   /* no thread could be started: snapshots end at their session's calls */
};

Timer& TheTimer() {
  static Timer t;
  return t;
}

/* Writes the sessions' pending access-log entries, ends the snapshots that are due and runs the
** stores' housekeeping; the milliseconds until the next is due, INFINITE none. */
DWORD EndDueSnapshots() {
  DWORD next = INFINITE;
  DWORD now = GetTickCount();
  for (auto& [n, s] : Lib().sessions) {
    if (s->accessPending.empty()) continue;
    const DWORD age = now - s->accessSince;
    if (age < kAccessDelayMs)
      next = std::min<DWORD>(next, kAccessDelayMs - age + 1);
    else if (FlushAccessLog(*s))
      next = std::min(next, kRetryAccessMs); /* busy: again shortly */
  }
  now = GetTickCount();
  for (auto& [n, s] : Lib().sessions) {
    if (s->snapshot.open) {
      DWORD age = now - s->snapshot.started;
      if (age >= kSnapshotMs) EndSnapshot(*s);
      else next = std::min<DWORD>(next, kSnapshotMs - age + 1);
    }
    next = std::min(next, s->store->Housekeeping());
  }
  return next;
}

DWORD WINAPI TimerMain(void*) {
  Timer& t = TheTimer();
  DWORD wait = INFINITE;
  LONG seen = 0;
  for (;;) {
    /* `seen` was read under the engine lock before `wait` was worked out: a wake since then has
    ** moved the count, and the wait returns at once. */
    if (t.waitOn)
      t.waitOn(&t.wakes, &seen, sizeof seen, wait);
    else
      WaitForSingleObject(t.wake, wait);
    std::lock_guard lock(EngineMutex());
    seen = t.wakes;
    try {
      wait = EndDueSnapshots();
    } catch (...) {
      wait = kSnapshotMs; /* out of memory: try again shortly */
    }
    TheTimer().armed = wait != INFINITE;
    TheTimer().dueAt = GetTickCount() + wait;
  }
}

/* The walks' statements first: the read transaction ends with no statement of it running. */
void EndWalks(Session& s) {
  for (auto& [n, set] : s.sets) set->cursor.reset();
}

}  // namespace

bool ArmTimer(DWORD within) {
  Timer& t = TheTimer();
  if (t.failed) return false;
  /* A timer that wakes soon enough anyway is left alone: no call to the system per snapshot. */
  if (t.armed && LONG(t.dueAt - GetTickCount()) <= LONG(within)) return true;
  if (!t.wake) {
    if (HMODULE base = GetModuleHandleA("kernelbase.dll")) {
      t.waitOn = reinterpret_cast<WaitOnAddressFn>(
          reinterpret_cast<void*>(GetProcAddress(base, "WaitOnAddress")));
      t.wakeBy = reinterpret_cast<WakeByAddressFn>(
          reinterpret_cast<void*>(GetProcAddress(base, "WakeByAddressSingle")));
      if (!t.waitOn || !t.wakeBy) t.waitOn = nullptr, t.wakeBy = nullptr;
    }
    t.wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    /* The thread runs the library's code for as long as the process lives: the library stays
    ** loaded for that long. */
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCSTR>(&TimerMain), &self);
    HANDLE thread = t.wake ? CreateThread(nullptr, 64 * 1024, TimerMain, nullptr, 0, nullptr)
                           : nullptr;
    if (!thread) {
      if (t.wake) CloseHandle(t.wake);
      t.wake = nullptr;
      t.failed = true;
      return false;
    }
    CloseHandle(thread);
  }
  t.armed = true;
  t.dueAt = GetTickCount() + within;
  if (t.wakeBy) {
    InterlockedIncrement(&t.wakes);
    t.wakeBy(const_cast<LONG*>(&t.wakes));
  } else {
    SetEvent(t.wake);
  }
  return true;
}

int PrepareRead(Session& s) {
  if (Locking(s.lockState)) {
    EndSnapshot(s);
    return 0;
  }
  ReadSnapshot& r = s.snapshot;
  /* The count is read before the snapshot begins: a write counted after this moment may or
  ** may not be in the snapshot, and moves the count, so the next read begins a new one. */
  uint32_t changes = Lib().engine->Changes().Value();
  const bool renew = r.open;
  if (renew) {
    if (changes == r.changes && GetTickCount() - r.started < kSnapshotMs) return 0;
    EndWalks(s);
    r.open = false;
  }
  if (int e = renew ? s.store->RenewRead() : s.store->BeginRead()) return e;
  r.open = true;
  r.started = GetTickCount();
  r.changes = changes;
  ArmTimer(kSnapshotMs);
  return 0;
}

void EndSnapshot(Session& s) {
  EndWalks(s);
  if (!s.snapshot.open) return;
  s.snapshot.open = false;
  s.store->EndRead();
}

void EndAllSnapshots() {
  for (auto& [n, s] : Lib().sessions) EndSnapshot(*s);
}

}  // namespace kdb
