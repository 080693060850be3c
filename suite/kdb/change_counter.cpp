/* change_counter.cpp - see change_counter.h. */
#include "change_counter.h"

#include <cstdio>

#include "sqlite_connection.h"

namespace kdb {
namespace {

/* The name of the shared memory of a database file. */
std::string CounterName(const std::string& path) {
  char name[80];
  std::wstring wide = Wide(path);
  HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info) &&
               (info.nFileIndexHigh || info.nFileIndexLow);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (known) {
    std::snprintf(name, sizeof name, "Local\\PelloraKdbChanges-%08lX%08lX",
                  static_cast<unsigned long>(info.nFileIndexHigh),
                  static_cast<unsigned long>(info.nFileIndexLow));
    return name;
  }
  /* No file index: the full path without regard to case (FNV-1a of its wide characters). */
  wchar_t full[MAX_PATH * 2];
  DWORD n = GetFullPathNameW(wide.c_str(), MAX_PATH * 2, full, nullptr);
  if (n == 0 || n >= MAX_PATH * 2) lstrcpynW(full, wide.c_str(), MAX_PATH * 2);
  CharLowerW(full);
  uint64_t hash = 1469598103934665603ull;
  for (const wchar_t* p = full; *p; ++p) hash = (hash ^ uint16_t(*p)) * 1099511628211ull;
  std::snprintf(name, sizeof name, "Local\\PelloraKdbChanges-P%016llX",
                static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace

ChangeCounter::~ChangeCounter() { Close(); }

void ChangeCounter::Open(const std::string& path) {
  Close();
  std::string name = CounterName(path);
  mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                name.c_str());
  if (!mapping_) return;
  count_ = static_cast<volatile LONG*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 4096));
  if (!count_) Close();
}

void ChangeCounter::Close() {
  if (count_) UnmapViewOfFile(const_cast<LONG*>(count_));
  if (mapping_) CloseHandle(mapping_);
  count_ = nullptr;
  mapping_ = nullptr;
}

}  // namespace kdb
