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
  char name[80];
  std::snprintf(name, sizeof name, "Local\\PelloraWriters-%016llx", (unsigned long long)hash);
  mutex_ = CreateMutexA(nullptr, FALSE, name);
  std::snprintf(name, sizeof name, "Local\\PelloraWriterCount-%016llx", (unsigned long long)hash);
  mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), name);
  if (mapping_) count_ = static_cast<volatile LONG*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(LONG)));
}

WriterTurn::~WriterTurn() {
  Give();
  if (count_) UnmapViewOfFile(const_cast<LONG*>(count_));
  if (mapping_) CloseHandle(mapping_);
  if (mutex_) CloseHandle(mutex_);
}

void WriterTurn::Take() {
  if (!mutex_ || !count_ || counted_) return;
  counted_ = true;
  /* Alone: no other writer writes or waits, so there is nobody to take turns with. */
  if (InterlockedIncrement(count_) == 1) return;
  const DWORD w = WaitForSingleObject(mutex_, kBusyMs);
  /* Abandoned: its last holder ended in its turn; the turn is this writer's now. */
  held_ = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
}

void WriterTurn::Give() {
  if (held_) {
    held_ = false;
    ReleaseMutex(mutex_);
  }
  if (counted_) {
    counted_ = false;
    InterlockedDecrement(count_);
  }
}

}  // namespace kdb
