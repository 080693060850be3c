/*
** change_counter.h - the workstation's count of committed writes to one practice database: a
** number in named shared memory that every process of the workstation maps, raised by each
** write the library commits. A read snapshot taken when the count had some value has seen
** every write whose raise came before that, so a session that finds the count unchanged may
** go on reading from its snapshot.
**
** The shared memory is named after the database file's identity (its file index, else its full
** path), so every spelling of the path meets the same count. When the memory cannot be made,
** the count never changes and the snapshots' time bound alone applies. The name is of the
** logon session's namespace: processes of other logon sessions rely on the time bound.
*/
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace kdb {

class ChangeCounter {
 public:
  ChangeCounter() = default;
  ~ChangeCounter();
  ChangeCounter(const ChangeCounter&) = delete;
  ChangeCounter& operator=(const ChangeCounter&) = delete;

  /* Maps the count of the database file `path` (UTF-8); forgets any earlier one. */
  void Open(const std::string& path);
  void Close();
  /* The count now (0 when there is none). Costs one read of memory. */
  uint32_t Value() const { return count_ ? uint32_t(*count_) : 0; }
  /* Raises the count: called after each committed write. */
  void Raise() {
    if (count_) InterlockedIncrement(count_);
  }

 private:
  HANDLE mapping_ = nullptr;
  volatile LONG* count_ = nullptr;
};

}  // namespace kdb
