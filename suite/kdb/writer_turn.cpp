/* writer_turn.cpp - see writer_turn.h. */
#include "writer_turn.h"

#include <cstdint>
#include <cstdio>

#include "sqlite_connection.h"

namespace kdb {

WriterTurn::WriterTurn(const std::string& path) {
  /* One name per database file: a hash of its path, without regard to case as the system
  ** names files (another spelling of the same path only loses the ordering, never the lock). */
  uint64_t hash = 14695981039346656037ull;
  for (char c : path) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c == '/') c = '\\';
    hash = (hash ^ uint8_t(c)) * 1099511628211ull;
  }
  char name[64];
  std::snprintf(name, sizeof name, "Local\\PelloraWriters-%016llx", (unsigned long long)hash);
  mutex_ = CreateMutexA(nullptr, FALSE, name);
}

WriterTurn::~WriterTurn() {
  Give();
  if (mutex_) CloseHandle(mutex_);
}

void WriterTurn::Take() {
  if (!mutex_ || held_) return;
  const DWORD w = WaitForSingleObject(mutex_, kBusyMs);
  /* Abandoned: its last holder ended in its turn; the turn is this writer's now. */
  held_ = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
}

void WriterTurn::Give() {
  if (!held_) return;
  held_ = false;
  ReleaseMutex(mutex_);
}

}  // namespace kdb
