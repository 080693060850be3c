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
