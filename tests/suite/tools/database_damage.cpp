/* database_damage.cpp - see database_damage.h. */
#include "database_damage.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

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
