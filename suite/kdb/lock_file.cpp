/* lock_file.cpp - see lock_file.h. */
#include "lock_file.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "login_identity.h"

namespace kdb {
namespace {

OVERLAPPED At(uint64_t offset) {
  OVERLAPPED o{};
  o.Offset = DWORD(offset);
  o.OffsetHigh = DWORD(offset >> 32);
  return o;
}

uint64_t BlockStart(int block) { return uint64_t(block) * kHolderBlockSize; }

/* An entry's field in one 8-byte store (a plain store of a 64-bit value is two on this
** processor): the fields are 8-byte aligned in the page-aligned view. */
template <typename T>
void Store64(T* field, T value) {
  InterlockedExchange64(reinterpret_cast<volatile LONG64*>(field), LONG64(value));
}

/* Whether an offset read from the table is a whole one. The reader copies the table with
** ReadFile, which may copy an entry in 4-byte pieces while its owner stores it: an entry goes
** from free (0) to an offset and back, so a torn read shows one half as 0, which no lock has
** (data file 0 and record number 0 do not exist). */
bool WholeOffset(uint64_t offset) { return (offset >> 32) != 0 && uint32_t(offset) != 0; }

std::string Text(const char (&in)[64]) { return std::string(in, strnlen(in, sizeof in)); }

uint64_t AllocationGrain() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwAllocationGranularity ? info.dwAllocationGranularity : 65536;
}

/* A holder as a block's header names it. */
LockHolder HolderOf(const HolderBlockHeader& h, uint64_t offset, int64_t since) {
  LockHolder holder;
  holder.offset = offset;
  holder.since = since;
  holder.who.login = Text(h.login);
  holder.who.name = Text(h.name);
  holder.who.workstation = Text(h.workstation);
  holder.who.windowsUser = Text(h.windowsUser);
  holder.who.program = Text(h.program);
  holder.who.since = h.loggedInSince;
  return holder;
}

}  // namespace

LockFile::~LockFile() {
  if (open_view_) UnmapViewOfFile(open_view_);
  if (open_mapping_) CloseHandle(open_mapping_);
  if (hold_window_) UnmapViewOfFile(hold_window_);
  if (hold_mapping_) CloseHandle(hold_mapping_);
  if (view_) UnmapViewOfFile(view_);
  if (mapping_) CloseHandle(mapping_);
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

bool LockFile::Open(const std::string& path) {
  handle_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return handle_ != INVALID_HANDLE_VALUE;
}

bool LockFile::LockByte(uint64_t offset, bool exclusive) {
  OVERLAPPED o = At(offset);
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  return LockFileEx(handle_, flags, 0, 1, 0, &o) != FALSE;
}

void LockFile::UnlockByte(uint64_t offset) {
  OVERLAPPED o = At(offset);
  UnlockFileEx(handle_, 0, 1, 0, &o);
}

bool LockFile::MapBlock() {
  /* Views start at the system's allocation granularity: map the window around the block. */
  const uint64_t grain = AllocationGrain();
  const uint64_t start = BlockStart(block_) / grain * grain;
  const uint64_t end = BlockStart(block_ + 1);
  mapping_ = CreateFileMappingA(handle_, nullptr, PAGE_READWRITE, 0, DWORD(end), nullptr);
  if (!mapping_) return false;
  view_ = MapViewOfFile(mapping_, FILE_MAP_WRITE, DWORD(start >> 32), DWORD(start), SIZE_T(end - start));
  if (!view_) return false;
  block_view_ = static_cast<uint8_t*>(view_) + (BlockStart(block_) - start);
  return true;
}

bool LockFile::TryLock(uint64_t offset, bool exclusive) {
  if (IsOpenMark(offset)) return TakeOpenMark(int(offset >> 32), exclusive);
  if (!LockByte(offset, exclusive)) return false;
  if (KDB_LOCK_HOLDERS && exclusive && IsRecordLock(offset)) Publish(offset);
  return true;
}

void LockFile::Unlock(uint64_t offset) {
  if (IsOpenMark(offset)) return ReleaseOpenMark(int(offset >> 32));
  if (KDB_LOCK_HOLDERS && !entry_.empty()) {
    auto it = entry_.find(offset);
    if (it != entry_.end()) {
      /* Cleared before the lock goes: an entry read while its block lives is a lock held. */
      Store64(&Entries()[it->second].offset, uint64_t(0));
      free_.push_back(it->second);
      entry_.erase(it);
    }
  }
  UnlockByte(offset);
}

bool LockFile::Ready() {
  if (block_ == -2) return false;
  if (block_ == -1) {
    for (int b = 0; b < kHolderBlocks && block_ < 0; ++b)
      if (LockByte(kHolderClaims + uint64_t(b), true)) block_ = b;
    if (block_ >= 0 && !MapBlock()) {
      UnlockByte(kHolderClaims + uint64_t(block_));
      block_ = -1;
    }
    if (block_ < 0) {
      block_ = -2;
      return false;
    }
    /* A block's last owner may have left entries: they go before the header is written. */
    std::memset(block_view_ + sizeof(HolderBlockHeader), 0, kHolderBlockSize - sizeof(HolderBlockHeader));
    free_.clear();
    for (int e = kHolderEntries - 1; e >= 0; --e) free_.push_back(e);
    identity_ = 0;
  }
  const unsigned version = IdentityVersion();
  if (identity_ != version) {
    const LoginIdentity who = CurrentIdentity();
    HolderBlockHeader h{};
    h.magic = kHolderMagic;
    h.process = GetCurrentProcessId();
    CopyText(who.login, h.login);
    CopyText(who.name, h.name);
    CopyText(who.workstation, h.workstation);
    CopyText(who.windowsUser, h.windowsUser);
    CopyText(who.program, h.program);
    h.loggedInSince = who.since;
    std::memcpy(block_view_, &h, offsetof(HolderBlockHeader, loggedInSince));
    Store64(&reinterpret_cast<HolderBlockHeader*>(block_view_)->loggedInSince, h.loggedInSince);
    std::memcpy(block_view_ + offsetof(HolderBlockHeader, reserved), h.reserved, sizeof h.reserved);
    identity_ = version;
  }
  return true;
}

void LockFile::Publish(uint64_t offset) {
  if (!Ready() || free_.empty()) return;
  try {
    /* The entry free longest: one just cleared is written again only after every other free
    ** entry had its turn, so a reader's copy of it does not fall between its clear and its next
    ** lock, where the halves of two locks could meet (see WholeOffset). */
    const int e = free_.front();
    entry_.emplace(offset, e);
    /* The time first: an entry counts once its offset is there. */
    Store64(&Entries()[e].since, int64_t(time(nullptr)));
    Store64(&Entries()[e].offset, offset);
    free_.erase(free_.begin());
  } catch (...) {
    /* no room to remember the entry: the lock stands without its holder */
  }
}

template <typename F>
int LockFile::Walk(F seen) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle_, &size)) return KDB_ERR_IO;
  const uint64_t length = std::min<uint64_t>(uint64_t(size.QuadPart), kHoldTable);
  /* Sessions claim the lowest free block, so the blocks ever written make a run from block 0:
  ** the walk ends with the first piece that holds a block never written (the file reaches past
  ** the table once a session takes an editing hold, and the table is not read whole). */
  constexpr uint64_t kPiece = 16 * kHolderBlockSize;
  std::vector<uint8_t> table(size_t(std::min(length, kPiece)) / kHolderBlockSize * kHolderBlockSize);
  for (uint64_t at = 0; at + kHolderBlockSize <= length; at += kPiece) {
    const DWORD want = DWORD(std::min<uint64_t>(length - at, kPiece) / kHolderBlockSize * kHolderBlockSize);
    OVERLAPPED o = At(at);
    DWORD read = 0;
    if (!ReadFile(handle_, table.data(), want, &read, &o)) return KDB_ERR_IO;
    bool unwritten = read < want;
    for (DWORD in = 0; in + kHolderBlockSize <= read; in += kHolderBlockSize) {
      const int b = int((at + in) / kHolderBlockSize);
      const uint8_t* block = table.data() + in;
      HolderBlockHeader h;
      std::memcpy(&h, block, sizeof h);
      if (h.magic != kHolderMagic) {
        unwritten = true;
        continue;
      }
      bool checked = false, alive = false;
      for (int e = 0; e < kHolderEntries; ++e) {
        HolderEntry entry;
        std::memcpy(&entry, block + sizeof h + size_t(e) * sizeof entry, sizeof entry);
        if (!WholeOffset(entry.offset) || !IsRecordLock(entry.offset)) continue;
        if (!checked) {
          checked = true;
          alive = BlockAlive(b);
        }
        if (!alive) break;
        if (!seen(HolderOf(h, entry.offset, entry.since))) return 0;
      }
    }
    if (unwritten) break;
  }
  return 0;
}

bool LockFile::MapOpenTable() {
  if (open_state_) return open_state_ > 0;
  open_state_ = -1;
  /* With a block of its own the session marks its shared opens in memory; without one it
  ** still tells shared openers of its exclusive opens through the words. */
  const bool block = Ready();
  const uint64_t end = block ? kOpenFlags + uint64_t(block_ + 1) * kOpenFiles
                             : kOpenWords + uint64_t(kOpenFiles) * sizeof(LONG64);
  open_mapping_ = CreateFileMappingA(handle_, nullptr, PAGE_READWRITE, DWORD(end >> 32), DWORD(end), nullptr);
  if (!open_mapping_) return false;
  open_view_ = static_cast<uint8_t*>(MapViewOfFile(open_mapping_, FILE_MAP_WRITE, DWORD(kOpenWords >> 32),
                                                   DWORD(kOpenWords), SIZE_T(end - kOpenWords)));
  if (!open_view_) {
    CloseHandle(open_mapping_);
    open_mapping_ = nullptr;
    return false;
  }
  if (block) {
    open_bytes_ = open_view_ + (kOpenFlags - kOpenWords) + uint64_t(block_) * kOpenFiles;
    /* The block's last owner may have ended with files open. */
    std::memset(const_cast<uint8_t*>(open_bytes_), 0, kOpenFiles);
    MemoryBarrier();
  }
  open_state_ = 1;
  return true;
}

bool LockFile::TakeOpenMark(int file, bool exclusive) {
  const bool taken = exclusive ? TakeExclusiveMark(file) : TakeSharedMark(file);
  if (!taken) return false;
  const MarkKind kind = exclusive ? kExclusive : (open_bytes_ && file < kOpenFiles ? kOpenByte : kSharedLock);
  try {
    marks_[file] = kind;
  } catch (...) {
    DropOpenMark(file, kind);
    throw;
  }
  return true;
}

bool LockFile::TakeSharedMark(int file) {
  const uint64_t mark = OpenMarkOffset(file);
  if (file >= kOpenFiles || !MapOpenTable() || !open_bytes_) return LockByte(mark, false);
  open_bytes_[file] = 1;
  MemoryBarrier(); /* the byte is seen before the word is read */
  const LONG64 word = *OpenWord(file);
  if (!word) return true;
  /* An exclusive open wrote the word: it holds the byte lock while it lives. One that is only
  ** looking sees this byte and lets go within moments, so ask again a few times. */
  for (int tries = 0; tries < 3; ++tries) {
    if (LockByte(mark, false)) {
      UnlockByte(mark);
      /* Nobody holds it exclusively: the word is one its writer left when it ended. */
      InterlockedCompareExchange64(OpenWord(file), 0, word);
      return true;
    }
    Sleep(1);
  }
  open_bytes_[file] = 0;
  return false;
}

bool LockFile::TakeExclusiveMark(int file) {
  const uint64_t mark = OpenMarkOffset(file);
  if (!LockByte(mark, true)) return false;
  if (file >= kOpenFiles) return true; /* every shared open of it takes the byte lock */
  if (!MapOpenTable()) {
    UnlockByte(mark); /* shared openers could not be told */
    return false;
  }
  static volatile LONG sequence = 0;
  const LONG64 tag = (LONG64(GetCurrentProcessId()) << 32) | uint32_t(InterlockedIncrement(&sequence));
  InterlockedExchange64(OpenWord(file), tag); /* a full barrier: written before the bytes are read */
  if (OpenElsewhere(file)) {
    InterlockedCompareExchange64(OpenWord(file), 0, tag);
    UnlockByte(mark);
    return false;
  }
  try {
    tags_[file] = tag;
  } catch (...) {
    InterlockedCompareExchange64(OpenWord(file), 0, tag);
    UnlockByte(mark);
    throw;
  }
  return true;
}

bool LockFile::OpenElsewhere(int file) {
  std::vector<uint8_t> bytes(size_t(kHolderBlocks) * kOpenFiles);
  OVERLAPPED o = At(kOpenFlags);
  DWORD read = 0;
  /* Unreadable: as good as open, the exclusive open is refused. */
  if (!ReadFile(handle_, bytes.data(), DWORD(bytes.size()), &read, &o)) return true;
  for (int b = 0; uint64_t(b + 1) * kOpenFiles <= read; ++b)
    if (b != block_ && bytes[size_t(b) * kOpenFiles + size_t(file)] && BlockAlive(b)) return true;
  return false;
}

void LockFile::ReleaseOpenMark(int file) {
  auto it = marks_.find(file);
  if (it == marks_.end()) return;
  const MarkKind kind = it->second;
  marks_.erase(it);
  DropOpenMark(file, kind);
}

void LockFile::DropOpenMark(int file, MarkKind kind) {
  const uint64_t mark = OpenMarkOffset(file);
  if (kind == kOpenByte) {
    open_bytes_[file] = 0;
    return;
  }
  if (kind == kExclusive) {
    auto tag = tags_.find(file);
    if (tag != tags_.end()) {
      /* The word goes before the byte lock: a word without the lock is one left behind. */
      InterlockedCompareExchange64(OpenWord(file), 0, tag->second);
      tags_.erase(tag);
    }
  }
  UnlockByte(mark);
}

bool LockFile::BlockAlive(int b) {
  /* Alive while its claim byte is held: by this session, or by another handle. */
  if (b == block_) return true;
  if (!LockByte(kHolderClaims + uint64_t(b), true)) return true;
  UnlockByte(kHolderClaims + uint64_t(b));
  return false;
}

bool LockFile::FindHolder(uint64_t offset, LockHolder* out) {
  bool found = false;
  Walk([&](const LockHolder& h) {
    if (h.offset != offset) return true;
    *out = h;
    found = true;
    return false;
  });
  return found;
}

int LockFile::ListHolders(std::vector<LockHolder>* out) {
  out->clear();
  int e = Walk([&](const LockHolder& h) {
    out->push_back(h);
    return true;
  });
  std::sort(out->begin(), out->end(),
            [](const LockHolder& a, const LockHolder& b) { return a.offset < b.offset; });
  return e;
}

bool LockFile::MapHoldBlock() {
  if (hold_view_) return true;
  if (!Ready()) return false;
  const uint64_t grain = AllocationGrain();
  const uint64_t at = kHoldTable + uint64_t(block_) * kHolderBlockSize;
  const uint64_t start = at / grain * grain, end = at + kHolderBlockSize;
  hold_mapping_ = CreateFileMappingA(handle_, nullptr, PAGE_READWRITE, DWORD(end >> 32), DWORD(end), nullptr);
  if (!hold_mapping_) return false;
  hold_window_ = MapViewOfFile(hold_mapping_, FILE_MAP_WRITE, DWORD(start >> 32), DWORD(start), SIZE_T(end - start));
  if (!hold_window_) {
    CloseHandle(hold_mapping_);
    hold_mapping_ = nullptr;
    return false;
  }
  hold_view_ = static_cast<uint8_t*>(hold_window_) + (at - start);
  /* The block's last owner may have left entries; none of this session's are there yet. */
  std::memset(hold_view_, 0, kHolderBlockSize);
  free_holds_.clear();
  for (int e = kHoldEntries - 1; e >= 0; --e) free_holds_.push_back(e);
  return true;
}

int LockFile::TakeHold(const HoldKey& key) {
  const uint64_t offset = EditHoldOffset(key.hash);
  auto counted = hold_count_.find(offset);
  if (counted != hold_count_.end()) {
    /* Another key of this session folds to the same offset: the byte is held already. */
    ++counted->second;
  } else {
    if (!LockByte(offset, true)) return GetLastError() == ERROR_LOCK_VIOLATION ? KDB_ERR_LOCKED : KDB_ERR_IO;
    try {
      hold_count_.emplace(offset, 1);
    } catch (...) {
      UnlockByte(offset);
      throw;
    }
  }
  if (KDB_LOCK_HOLDERS) PublishHold(offset, key);
  return 0;
}

void LockFile::PublishHold(uint64_t offset, const HoldKey& key) {
  if (!MapHoldBlock() || free_holds_.empty()) return;
  try {
    const int e = free_holds_.back();
    hold_entry_.emplace(HoldName(key), e);
    free_holds_.pop_back();
    HoldEntry& entry = HoldEntries()[e];
    entry.since = int64_t(time(nullptr));
    entry.hash = key.hash;
    entry.file = uint16_t(key.file);
    entry.keyLength = uint16_t(key.bytes.size());
    entry.reserved = 0;
    std::memset(entry.key, 0, sizeof entry.key);
    std::memcpy(entry.key, key.bytes.data(), std::min<size_t>(key.bytes.size(), sizeof entry.key));
    /* The offset last: an entry counts once its offset is there. */
    Store64(&entry.offset, offset);
  } catch (...) {
    /* no room to remember the entry: the hold stands without its holder */
  }
}

int LockFile::ReleaseHold(const HoldKey& key) {
  const uint64_t offset = EditHoldOffset(key.hash);
  auto counted = hold_count_.find(offset);
  if (counted == hold_count_.end()) return 0;
  auto it = hold_entry_.find(HoldName(key));
  if (it != hold_entry_.end()) {
    /* Cleared before the lock goes: an entry read while its block lives is a hold held. */
    Store64(&HoldEntries()[it->second].offset, uint64_t(0));
    free_holds_.push_back(it->second);
    hold_entry_.erase(it);
  }
  if (--counted->second > 0) return 0;
  hold_count_.erase(counted);
  UnlockByte(offset);
  return 0;
}

template <typename F>
int LockFile::WalkHolds(F seen) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle_, &size)) return KDB_ERR_IO;
  if (uint64_t(size.QuadPart) <= kHoldTable) return 0;
  const uint64_t length = std::min<uint64_t>(uint64_t(size.QuadPart) - kHoldTable, kHoldTable);
  std::vector<uint8_t> table(size_t(length / kHolderBlockSize) * kHolderBlockSize);
  if (table.empty()) return 0;
  OVERLAPPED o = At(kHoldTable);
  DWORD read = 0;
  if (!ReadFile(handle_, table.data(), DWORD(table.size()), &read, &o)) return KDB_ERR_IO;
  for (int b = 0; uint64_t(b + 1) * kHolderBlockSize <= read; ++b) {
    const uint8_t* block = table.data() + BlockStart(b);
    bool checked = false;
    HolderBlockHeader h{};
    for (int e = 0; e < kHoldEntries; ++e) {
      HoldEntry entry;
      std::memcpy(&entry, block + size_t(e) * sizeof entry, sizeof entry);
      if (entry.offset < kEditHoldBase) continue;
      if (!checked) {
        checked = true;
        OVERLAPPED at = At(BlockStart(b));
        DWORD got = 0;
        if (!ReadFile(handle_, &h, sizeof h, &got, &at) || got != sizeof h || h.magic != kHolderMagic ||
            !BlockAlive(b))
          break;
      }
      if (!seen(entry, h)) return 0;
    }
  }
  return 0;
}

bool LockFile::FindHoldHolder(const HoldKey& key, LockHolder* out) {
  const uint64_t offset = EditHoldOffset(key.hash);
  const size_t kept = std::min<size_t>(key.bytes.size(), kHoldKeyBytes);
  /* The key's own holder; failing that, the holder of another key that folds to its offset. */
  int found = 0;
  WalkHolds([&](const HoldEntry& e, const HolderBlockHeader& h) {
    if (e.offset != offset) return true;
    const bool same = e.hash == key.hash && e.file == uint16_t(key.file) &&
                      e.keyLength == key.bytes.size() && std::memcmp(e.key, key.bytes.data(), kept) == 0;
    if (found && !same) return true;
    *out = HolderOf(h, uint64_t(uint16_t(key.file)) << 32, e.since);
    found = same ? 2 : 1;
    return !same;
  });
  return found != 0;
}

int LockFile::ListHolds(std::vector<HeldKey>* out) {
  out->clear();
  int e = WalkHolds([&](const HoldEntry& entry, const HolderBlockHeader& h) {
    HeldKey held;
    held.key.file = entry.file;
    held.key.hash = entry.hash;
    held.key.bytes.assign(reinterpret_cast<const char*>(entry.key),
                          std::min<size_t>(entry.keyLength, kHoldKeyBytes));
    held.holder = HolderOf(h, uint64_t(entry.file) << 32, entry.since);
    out->push_back(std::move(held));
    return true;
  });
  std::sort(out->begin(), out->end(), [](const HeldKey& a, const HeldKey& b) {
    return a.key.file != b.key.file ? a.key.file < b.key.file : a.key.bytes < b.key.bytes;
  });
  return e;
}

}  // namespace kdb
