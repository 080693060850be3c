/* data_dir.cpp - see data_dir.h. */
#include "data_dir.h"

#include <atomic>

static std::atomic<unsigned> g_counter{0};

TempDataDir::TempDataDir() {
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  for (;;) {
    path_ = std::string(tmp) + "torvane_" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(GetTickCount()) + "_" + std::to_string(g_counter++);
    if (CreateDirectoryA(path_.c_str(), nullptr)) break;
  }
  char old[1024];
  DWORD n = GetEnvironmentVariableA("PELLORA_DATA", old, sizeof old);
  hadPrevious_ = n > 0 && n < sizeof old;
  if (hadPrevious_) previous_ = old;
  SetEnvironmentVariableA("PELLORA_DATA", path_.c_str());
}

TempDataDir::~TempDataDir() {
  SetEnvironmentVariableA("PELLORA_DATA", hadPrevious_ ? previous_.c_str() : nullptr);
  RemoveTree(path_);
}

std::string TempDataDir::File(const std::string& name) const { return path_ + "\\" + name; }

void RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      std::string full = path + "\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(full);
      else {
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(full.c_str());
      }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(path.c_str());
}

std::string BinaryDir() {
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  std::string p(buf, n);
  return p.substr(0, p.find_last_of("\\/"));
}
