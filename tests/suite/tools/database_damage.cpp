/* database_damage.cpp - see database_damage.h. */
#include "database_damage.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <vector>

void RemoveIndexEntry(const std::string& db) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr));
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(raw, "DELETE FROM x20 WHERE recno = (SELECT min(recno) FROM "
                                         "x20)", nullptr, nullptr, nullptr));
  EXPECT_EQ(1, sqlite3_changes(raw));
  sqlite3_close(raw);
}
void OverwriteSecondHalf(const std::string& db) {
  HANDLE h = CreateFileA(db.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  const DWORD size = GetFileSize(h, nullptr);
  ASSERT_GT(size, 16384u);
  std::vector<char> junk(size - size / 2, 0x5A);
  SetFilePointer(h, size / 2, nullptr, FILE_BEGIN);
  DWORD written = 0;
  WriteFile(h, junk.data(), static_cast<DWORD>(junk.size()), &written, nullptr);
  CloseHandle(h);
}
void ReplaceWithText(const std::string& db) {
  HANDLE h = CreateFileA(db.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  const char text[] = "These are the minutes of the practice meeting, not a database.\r\n";
  DWORD written = 0;
  WriteFile(h, text, sizeof text - 1, &written, nullptr);
  CloseHandle(h);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FlipBit(const std::string& path, long long offset, int bit) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(f.is_open()) << path;
  f.seekg(offset);
  char byte = 0;
  ASSERT_TRUE(f.get(byte)) << path << " has no byte " << offset;
  byte = static_cast<char>(byte ^ (1 << bit));
  f.seekp(offset);
  f.put(byte);
}

namespace {
uint32_t BigEndian(const std::string& bytes, size_t at, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width && at + i < bytes.size(); ++i)
    v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}
}  // namespace

int HeaderPageSize(const std::string& db) {
  const uint32_t size = BigEndian(ReadBytes(db).substr(0, 100), 16, 2);
  return size == 1 ? 65536 : static_cast<int>(size);
}

int HeaderReservedBytes(const std::string& db) {
  const std::string header = ReadBytes(db).substr(0, 100);
  return header.size() == 100 ? static_cast<uint8_t>(header[20]) : -1;
}

long long LogFrameOffset(int pageSize, int n) {
  return 32 + static_cast<long long>(n - 1) * (pageSize + 24); /* 32-byte log header, 24 per frame */
}

std::vector<int> LogCommitFrames(const std::string& wal) {
  const std::string log = ReadBytes(wal);
  std::vector<int> commits;
  if (log.size() < 32) return commits;
  const int pageSize = static_cast<int>(BigEndian(log, 8, 4));
  const uint32_t salt1 = BigEndian(log, 16, 4), salt2 = BigEndian(log, 20, 4);
  for (int n = 1;; ++n) {
    const size_t at = static_cast<size_t>(LogFrameOffset(pageSize, n));
    if (at + 24 + pageSize > log.size()) break;
    if (BigEndian(log, at + 8, 4) != salt1 || BigEndian(log, at + 12, 4) != salt2) break;
    if (BigEndian(log, at + 4, 4) != 0) commits.push_back(n);
  }
  return commits;
}
