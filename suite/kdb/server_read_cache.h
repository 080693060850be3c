/*
** server_read_cache.h - what the server store's open read transaction has read: a repeatable-
** read snapshot gives the same rows for the same statement until it ends, so a record read by
** number, and the rows of a seek or of a walk's batch, are asked of the server once per
** snapshot. The store empties the cache whenever its read transaction ends or begins anew, and
** never consults it outside one (writes and locked reads always go to the server).
*/
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage.h"

namespace kdb {

class ServerReadCache {
 public:
  /* The rows a statement gave in this snapshot, with their index keys when it read any. */
  struct Rows {
    std::vector<Found> rows;
    std::vector<Bytes> keys;
  };

  /* The key of one statement with its parameters: the operation, file, index, then the
  ** parameters' bytes, each with its length. */
  static std::string Key(uint32_t op, int file, int index, const uint8_t* a, int aLength,
                         int64_t number, const uint8_t* b, int bLength) {
    std::string k;
    k.reserve(24 + size_t(aLength) + size_t(bLength));
    auto put = [&k](const void* p, size_t n) { k.append(static_cast<const char*>(p), n); };
    put(&op, sizeof op);
    put(&file, sizeof file);
    put(&index, sizeof index);
    put(&number, sizeof number);
    put(&aLength, sizeof aLength);
    if (aLength) put(a, size_t(aLength));
    if (bLength) put(b, size_t(bLength));
    return k;
  }

  const Bytes* Record(int file, int64_t recno) const {
    auto it = records_.find(RecordKey(file, recno));
    return it == records_.end() ? nullptr : &it->second;
  }
  void KeepRecord(int file, int64_t recno, const Bytes& record) {
    if (!Room(record.size())) return;
    auto [it, added] = records_.try_emplace(RecordKey(file, recno), record);
    if (added) bytes_ += record.size() + kOverhead;
  }

  const Rows* Query(const std::string& key) const {
    auto it = queries_.find(key);
    return it == queries_.end() ? nullptr : &it->second;
  }
  /* Keeps a statement's rows, and each row's record by its number. */
  void KeepQuery(const std::string& key, int file, const std::vector<Found>& rows,
                 const std::vector<Bytes>* keys) {
    size_t size = key.size() + kOverhead;
    for (const Found& r : rows) size += r.record.size() + kOverhead;
    if (keys)
      for (const Bytes& k : *keys) size += k.size();
    if (!Room(size)) return;
    /* Built whole before it is kept: a copy that runs out of memory leaves no entry behind that
    ** would answer the statement with fewer rows than the server has. */
    Rows kept;
    kept.rows = rows;
    if (keys) kept.keys = *keys;
    queries_.insert_or_assign(key, std::move(kept));
    bytes_ += size;
    for (const Found& r : rows) KeepRecord(file, r.recno, r.record);
  }

  void Clear() {
    if (!bytes_) return;
    records_.clear();
    queries_.clear();
    bytes_ = 0;
  }

 private:
  /* A snapshot keeps at most this much; past it, reads go to the server again. */
  static constexpr size_t kMaxBytes = size_t(16) << 20;
  static constexpr size_t kOverhead = 64; /* a rough cost of an entry's own bookkeeping */

  static uint64_t RecordKey(int file, int64_t recno) {
    return uint64_t(uint16_t(file)) << 48 | (uint64_t(recno) & ((uint64_t(1) << 48) - 1));
  }
  bool Room(size_t size) const { return bytes_ + size <= kMaxBytes; }

  std::unordered_map<uint64_t, Bytes> records_;
  std::unordered_map<std::string, Rows> queries_;
  size_t bytes_ = 0;
};

}  // namespace kdb
