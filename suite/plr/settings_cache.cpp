/* settings_cache.cpp - see settings_cache.h. */
#include "settings_cache.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace plr {
namespace {

/* What the profile API gives for a key the file does not have (no value can be it: a value
** has no control characters, and a hand-written one this odd is read as absent at worst). */
const char kAbsent[] = "\x01\x02plr-absent\x02\x01";

struct FileStamp {
  bool exists = false;
  FILETIME written{};
  uint64_t size = 0;
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && size == o.size && written.dwLowDateTime == o.written.dwLowDateTime &&
           written.dwHighDateTime == o.written.dwHighDateTime;
  }
};

struct CachedFile {
  bool looked = false;  /* stamp holds what the file was at tick `lookedAt` */
  DWORD lookedAt = 0;
  FileStamp stamp;
  std::unordered_map<std::string, std::pair<bool, std::string>> values; /* name -> (present, value) */
};

SRWLOCK lock = SRWLOCK_INIT;
std::unordered_map<std::string, CachedFile>* files = nullptr;

/* The count of settings writes made through this code by any process of the desktop (every
** copy of it, the library's and a program's own), in memory they all map: a write through the
** code is seen by every reader at its next read, not only once the file is looked at again. */
volatile LONG* writes = nullptr;
LONG writesSeen = 0;

volatile LONG* WriteCount() {
  static volatile LONG* count = [] {
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG),
                                        "Local\\PelloraSettingsWrites");
    void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(LONG)) : nullptr;
    static LONG none = 0; /* no shared count: this copy's own writes still show at once */
    return view ? static_cast<volatile LONG*>(view) : &none;
  }();
  return count;
}

/* The profile API compares names without regard to case. */
std::string Folded(const char* a, const char* b = nullptr) {
  std::string s(a);
  if (b) s.append(1, '\0').append(b);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

FileStamp StampOf(const std::string& file) {
  FileStamp s;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data)) return s;
  s.exists = true;
  s.written = data.ftLastWriteTime;
  s.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return s;
}

/* The value as the profile API reads it now; false when absent. */
bool ReadFromFile(const std::string& file, const char* section, const char* key, std::string* value) {
  std::vector<char> buffer(1024);
  for (;;) {
    DWORD n = GetPrivateProfileStringA(section, key, kAbsent, buffer.data(), DWORD(buffer.size()), file.c_str());
    if (n + 1 < buffer.size() || buffer.size() >= 65536) {
      value->assign(buffer.data(), n);
      return *value != kAbsent;
    }
    buffer.resize(buffer.size() * 2); /* cut: read it again whole */
  }
}

struct Exclusive {
  Exclusive() { AcquireSRWLockExclusive(&lock); }
  ~Exclusive() { ReleaseSRWLockExclusive(&lock); }
};

}  // namespace

bool CachedSetting(const std::string& file, const char* section, const char* key, std::string* value) {
  Exclusive held;
  if (!files) {
    files = new std::unordered_map<std::string, CachedFile>();
    writes = WriteCount();
    writesSeen = *writes;
  }
  if (*writes != writesSeen) {
    writesSeen = *writes;
    files->clear();
  }
  CachedFile& f = (*files)[Folded(file.c_str())];
  const DWORD now = GetTickCount();
  if (!f.looked || now - f.lookedAt >= kSettingsCheckMs) {
    const FileStamp stamp = StampOf(file);
    if (!f.looked || !(stamp == f.stamp)) f.values.clear();
    f.stamp = stamp;
    f.looked = true;
    f.lookedAt = now;
  }
  const std::string name = Folded(section, key);
  auto it = f.values.find(name);
  if (it == f.values.end()) {
    std::pair<bool, std::string> read;
    /* No file: every key is absent, without asking the profile API. */
    read.first = f.stamp.exists && ReadFromFile(file, section, key, &read.second);
    it = f.values.emplace(name, std::move(read)).first;
  }
  if (it->second.first) *value = it->second.second;
  return it->second.first;
}

void ForgetSettings(const std::string& file) {
  Exclusive held;
  if (files) files->erase(Folded(file.c_str()));
  InterlockedIncrement(WriteCount());
}

}  // namespace plr
