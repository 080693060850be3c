/*
** lock_holder.h - who holds a record lock, as the holder made it known when it took the lock:
** the lock (its offset, lock_file.h), when it was taken, and the holder's identity. Both
** storage engines give holders in this form; the exports hand them out as KDB_LOCK_HOLDER.
*/
#pragma once

#include <cstdint>
#include <string>

#include "kdb.h"
#include "login_identity.h"

namespace kdb {

struct LockHolder {
  uint64_t offset = 0; /* the record's lock offset: data file << 32 | record number */
  int64_t since = 0;   /* when the lock was taken: seconds since 1970 (UTC) */
  LoginIdentity who;   /* the holder's user, workstation, Windows user and program */
};

/* Whether a lock offset is a record's (not a data file's open mark). */
inline bool IsRecordLock(uint64_t offset) { return (offset & 0xFFFFFFFFu) != 0xFFFFFFFFu; }

/* The identity's texts in one value (login, name, workstation, Windows user, program, each
** ended by a zero byte), as the server engine stores them beside a lock; and back. */
std::string PackIdentity(const LoginIdentity& who);
LoginIdentity UnpackIdentity(const uint8_t* data, size_t size);

/* `text` into a 64-byte field, cut to 63 bytes, the rest zero. */
void CopyText(const std::string& text, char (&out)[64]);

/* A holder as the exports give it. */
void ToExported(const LockHolder& holder, KDB_LOCK_HOLDER* out);

}  // namespace kdb
