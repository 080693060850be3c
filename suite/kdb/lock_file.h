/*
** lock_file.h - record locks as byte-range locks on the database's lock file (pellora.lck), and
** the table in which their holders make themselves known.
**
** Each session opens the lock file through a handle of its own, so a lock conflicts with every
** other session, in this process or another, and the system drops it when the holder ends.
** A record's lock is the byte at (data file << 32 | record number); the byte at
** (data file << 32 | 0xFFFFFFFF) marks the data file as open exclusively (see the open marks below).
**
** The holder table fills the start of the file (data file 0 does not exist, so no lock lies
** below 4 GB): kHolderBlocks blocks of kHolderBlockSize bytes. A session that takes its first
** record lock claims a free block by locking its claim byte (kHolderClaims + block) for as long
** as it lives, writes its identity into the block's header and, for every record lock it holds,
** one entry (the lock's offset and when it was taken): written after the lock is taken, cleared
** before it is released. The session writes its block through a view of the file mapped into
** memory, so an entry costs two memory stores and never a write call or a flush; others read
** the table with ReadFile, which sees what the views hold. A block counts only while its claim
** byte is held, so the entries of a session that ended, however it ended, are never read as a
** holder's.
**
** Editing holds (edit_hold.h) are byte locks too, at kEditHoldBase + the low 48 bits of the
** key's hash: above every record lock and open mark (data file << 32 stays below 2^48), so a
** hold never meets a record lock. Their holders are made known in a second table, after the
** first: block b of it (kHoldTable + b * kHolderBlockSize) belongs to the session that claimed
** block b of the first, whose header names it, and counts only while that claim byte is held.
** Each entry keeps the hold's offset, when it was taken, the key's hash, data file and bytes,
** so two keys that fold to one offset are told apart. The table is mapped only once the
** session takes its first hold.
**
** Open marks cost no system call in the common case. A shared open mark is a byte in the open
** table, after the hold table: at kOpenFlags + block * kOpenFiles + data file, one byte per data
** file for the session that claimed the block, 1 while the session has the file open. An
** exclusive open takes the mark's byte lock exclusively (so it still ends with its holder),
** then writes its tag into the data file's word (kOpenWords + 8 * data file) and only then
** looks at every other live block's byte of the file; a shared open writes its byte and only
** then reads the word. Each writes before it reads, with a full barrier between, so of two that
** meet at least one sees the other: the exclusive open then lets go and is refused; a shared
** open that sees a word asks the byte lock (shared, at once) whether an exclusive holder still
** lives, so a word its writer left behind when it ended is cleared and costs nothing again.
** A session without a block (none free), or a data file numbered kOpenFiles or above, marks
** its shared open with the byte lock (shared) as before, which the exclusive lock excludes.
*/
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "edit_hold.h"
#include "storage.h"

/* The benchmark builds a copy of the library without the holder table to compare with. */
#ifndef KDB_LOCK_HOLDERS
#define KDB_LOCK_HOLDERS 1
#endif

namespace kdb {

inline uint64_t RecordLockOffset(int file, int64_t recno) {
  return (uint64_t(uint16_t(file)) << 32) | uint64_t(uint32_t(recno));
}
inline uint64_t OpenMarkOffset(int file) { return (uint64_t(uint16_t(file)) << 32) | 0xFFFFFFFFu; }

constexpr int kHolderBlocks = 256;
constexpr uint32_t kHolderBlockSize = 4096;
constexpr uint64_t kHolderClaims = 0x40000000; /* claim byte of block b: kHolderClaims + b */
constexpr uint32_t kHolderMagic = 0x484B4C50;  /* "PLKH": a written block header */

/* The header of a holder block: who the claiming session is. */
struct HolderBlockHeader {
  uint32_t magic;          /* kHolderMagic once written */
  uint32_t process;        /* the holder's process id */
  char login[64];          /* suite user logged in, zero-ended */
  char name[64];           /* the user's display name */
  char workstation[64];    /* computer name */
  char windowsUser[64];    /* Windows user name */
  char program[64];        /* program file name */
  int64_t loggedInSince;   /* when the user logged in: seconds since 1970 (UTC), 0 never */
  uint8_t reserved[176];   /* zero */
};
static_assert(offsetof(HolderBlockHeader, process) == 4);
static_assert(offsetof(HolderBlockHeader, login) == 8);
static_assert(offsetof(HolderBlockHeader, name) == 72);
static_assert(offsetof(HolderBlockHeader, workstation) == 136);
static_assert(offsetof(HolderBlockHeader, windowsUser) == 200);
static_assert(offsetof(HolderBlockHeader, program) == 264);
static_assert(offsetof(HolderBlockHeader, loggedInSince) == 328);
static_assert(sizeof(HolderBlockHeader) == 512);

/* One record lock of the block's session; after the header. */
struct HolderEntry {
  uint64_t offset; /* the lock's offset; 0 = a free entry */
  int64_t since;   /* when it was taken: seconds since 1970 (UTC) */
};
static_assert(offsetof(HolderEntry, since) == 8);
static_assert(sizeof(HolderEntry) == 16);

constexpr int kHolderEntries = int((kHolderBlockSize - sizeof(HolderBlockHeader)) / sizeof(HolderEntry));

constexpr uint64_t kEditHoldBase = uint64_t(1) << 48; /* holds lie at kEditHoldBase ... 2^49 - 1 */
inline uint64_t EditHoldOffset(uint64_t hash) { return kEditHoldBase | (hash & (kEditHoldBase - 1)); }
constexpr uint64_t kHoldTable = uint64_t(kHolderBlocks) * kHolderBlockSize;
constexpr int kHoldKeyBytes = 96; /* key bytes an entry keeps; a longer key keeps its first 96 */

/* One editing hold of the block's session, in the hold table. */
struct HoldEntry {
  uint64_t offset;     /* the hold's lock offset; 0 = a free entry */
  int64_t since;       /* when it was taken: seconds since 1970 (UTC) */
  uint64_t hash;       /* the key's hash (edit_hold.h) */
  uint16_t file;       /* the key's data file */
  uint16_t keyLength;  /* the key's length (kept: at most kHoldKeyBytes of it) */
  uint32_t reserved;   /* zero */
  uint8_t key[kHoldKeyBytes];
};
static_assert(offsetof(HoldEntry, hash) == 16);
static_assert(offsetof(HoldEntry, key) == 32);
static_assert(sizeof(HoldEntry) == 128);
constexpr int kHoldEntries = int(kHolderBlockSize / sizeof(HoldEntry));

constexpr int kOpenFiles = 1024;                  /* data files below this have open bytes */
constexpr uint64_t kOpenWords = 2 * kHoldTable;   /* the exclusive opens' words, 8 bytes each */
constexpr uint64_t kOpenFlags = kOpenWords + 65536; /* block b's bytes: + b * kOpenFiles */
inline bool IsOpenMark(uint64_t offset) {
  return (offset & 0xFFFFFFFFu) == 0xFFFFFFFFu && offset < kEditHoldBase;
}

class LockFile final : public RecordLocks, public EditHolds {
 public:
  LockFile() = default;
  ~LockFile();
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  /* Opens (creating it if needed) `path`. False when it cannot be opened. */
  bool Open(const std::string& path);
  /* Takes the one-byte lock at `offset` without waiting; false when another handle holds a
  ** conflicting lock. A record's exclusive lock gets an entry in the session's block (when
  ** one is free: the lock is taken all the same). */
  bool TryLock(uint64_t offset, bool exclusive) override;
  void Unlock(uint64_t offset) override;
  bool FindHolder(uint64_t offset, LockHolder* out) override;
  int ListHolders(std::vector<LockHolder>* out) override;

  int TakeHold(const HoldKey& key) override;
  int ReleaseHold(const HoldKey& key) override;
  bool FindHoldHolder(const HoldKey& key, LockHolder* out) override;
  int ListHolds(std::vector<HeldKey>* out) override;

 private:
  bool LockByte(uint64_t offset, bool exclusive);
  void UnlockByte(uint64_t offset);
  /* Maps the view of the claimed block; false when the file cannot be mapped. */
  bool MapBlock();
  HolderEntry* Entries() { return reinterpret_cast<HolderEntry*>(block_view_ + sizeof(HolderBlockHeader)); }
  /* Claims a block (once) and writes the header again when the identity changed. */
  bool Ready();
  void Publish(uint64_t offset);
  /* Calls `seen` for every entry of every live block, in block order. */
  template <typename F>
  int Walk(F seen);
  /* Maps the claimed block's part of the hold table (once); false when it cannot. */
  bool MapHoldBlock();
  HoldEntry* HoldEntries() { return reinterpret_cast<HoldEntry*>(hold_view_); }
  void PublishHold(uint64_t offset, const HoldKey& key);
  /* Calls `seen` for every hold entry of every live block, with its block's header. */
  template <typename F>
  int WalkHolds(F seen);
  /* Whether block `b` lives: claimed by this session, or its claim byte held by another. */
  bool BlockAlive(int b);
  /* The open marks (see above). */
  bool TakeOpenMark(int file, bool exclusive);
  void ReleaseOpenMark(int file);
  enum MarkKind : uint8_t { kOpenByte, kSharedLock, kExclusive }; /* how a mark was taken */
  void DropOpenMark(int file, MarkKind kind);
  bool TakeSharedMark(int file);
  bool TakeExclusiveMark(int file);
  /* Whether a live block other than this session's has `file` open (its byte set). */
  bool OpenElsewhere(int file);
  /* Maps the open table's words and this session's bytes (once); false when it cannot. */
  bool MapOpenTable();
  volatile LONG64* OpenWord(int file) {
    return reinterpret_cast<volatile LONG64*>(open_view_) + file;
  }

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;                    /* the mapped window that holds the block */
  uint8_t* block_view_ = nullptr;           /* the claimed block in it */
  int block_ = -1;                          /* the claimed block; -1 none yet, -2 none free */
  unsigned identity_ = 0;                   /* identity version the header holds */
  std::vector<int> free_;                   /* free entries of the block */
  std::unordered_map<uint64_t, int> entry_; /* lock offset -> its entry */
  HANDLE hold_mapping_ = nullptr;
  void* hold_window_ = nullptr;             /* the mapped window that holds the hold block */
  uint8_t* hold_view_ = nullptr;            /* the claimed block's hold entries */
  std::vector<int> free_holds_;             /* free hold entries */
  std::unordered_map<std::string, int> hold_entry_; /* file and key bytes -> their entry */
  std::unordered_map<uint64_t, int> hold_count_;    /* hold offset -> keys held on it */
  HANDLE open_mapping_ = nullptr;
  uint8_t* open_view_ = nullptr;            /* the open table from kOpenWords */
  volatile uint8_t* open_bytes_ = nullptr;  /* this session's open bytes, when it has a block */
  int open_state_ = 0;                      /* 0 not mapped yet, 1 mapped, -1 cannot be */
  std::unordered_map<int, MarkKind> marks_; /* data file -> how its mark is held */
  std::unordered_map<int, LONG64> tags_;    /* data file -> this session's exclusive tag */
};

}  // namespace kdb
