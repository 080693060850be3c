/*
** edit_hold.h - editing holds: a session's claim on one record key (a data file and the key's
** bytes) while a user edits that record, told to every other session that asks for the same
** key. Holds live beside the record locks and never meet them: on the database file a byte
** lock of the lock file above every record lock (lock_file.h), on the server an advisory lock
** in a key space of its own (storage_server.cpp). Both engines fold the key to the same 64-bit
** hash and keep the key bytes with the holder, so a listing can show which record is held.
*/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lock_holder.h"

namespace kdb {

constexpr int kMaxHoldKey = 256; /* the longest key a hold takes (an index key's longest) */

/* A key as held: its data file, its bytes and their hash. */
struct HoldKey {
  int file = 0;
  std::string bytes;
  uint64_t hash = 0;
};

/* The key of data file `file` and `length` bytes at `key`, hashed. */
HoldKey MakeHoldKey(int file, const void* key, int length);

/* The data file (two bytes, low first) and key bytes of a hold as one text, to find it by. */
std::string HoldName(const HoldKey& key);

/* A hold held now, with its holder (holder.offset names the data file, record number 0). */
struct HeldKey {
  HoldKey key;
  LockHolder holder;
};

/* The holds of one engine. Each session has its own: a hold conflicts with every other
** session's hold of the same key and ends with the session (the lock file's handle, the
** server's connection), however it ends. */
class EditHolds {
 public:
  /* 0 taken; 42 another session holds it; 8 the holds cannot be reached. */
  virtual int TakeHold(const HoldKey& key) = 0;
  /* 0 released (or not held); else the error, and the hold is still held. */
  virtual int ReleaseHold(const HoldKey& key) = 0;
  /* Who holds `key` now (or the key its hash folds with): false when nobody, or nobody made it
  ** known. */
  virtual bool FindHoldHolder(const HoldKey& key, LockHolder* out) = 0;
  /* Every hold held now whose holder can be seen, in order of data file and key: 0 or 8. */
  virtual int ListHolds(std::vector<HeldKey>* out) = 0;
  /* Whether a hold taken is still held (RecordLocks::StillLocked). */
  virtual bool StillHeld(const HoldKey&) { return true; }

 protected:
  ~EditHolds() = default;
};

}  // namespace kdb
