/*
** lock_file.h - record locks as byte-range locks on the database's lock file (pellora.lck).
**
** Each session opens the lock file through a handle of its own, so a lock conflicts with every
** other session, in this process or another, and the system drops it when the holder ends.
** A record's lock is the byte at (data file << 32 | record number); the byte at
** (data file << 32 | 0xFFFFFFFF) marks the data file as open (shared lock) or open exclusively.
*/
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "storage.h"

namespace kdb {

inline uint64_t RecordLockOffset(int file, int64_t recno) {
  return (uint64_t(uint16_t(file)) << 32) | uint64_t(uint32_t(recno));
}
inline uint64_t OpenMarkOffset(int file) { return (uint64_t(uint16_t(file)) << 32) | 0xFFFFFFFFu; }

class LockFile final : public RecordLocks {
 public:
  LockFile() = default;
  ~LockFile();
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  /* Opens (creating it if needed) `path`. False when it cannot be opened. */
  bool Open(const std::string& path);
  /* Takes the one-byte lock at `offset` without waiting; false when another handle holds a
  ** conflicting lock. */
  bool TryLock(uint64_t offset, bool exclusive) override;
  void Unlock(uint64_t offset) override;

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace kdb
