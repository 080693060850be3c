/* bench_database.cpp - see bench_database.h. */
#include "bench_database.h"

#include <windows.h>

#include <cstdio>

#include "bench_clock.h"

bool RunTool(const std::string& arguments) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string path = exe;
  path = path.substr(0, path.find_last_of("\\/")) + "\\pelloradb.exe";
  std::string cmd = "\"" + path + "\" " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(path.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return false;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return code == 0;
}

bool MakeHistoryDatabase(const std::string& dir, bool* made) {
  *made = false;
  if (GetFileAttributesA((dir + "\\pellora.db").c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  CreateDirectoryA(dir.c_str(), nullptr);
  std::printf("making the benchmark database in %s (once)...\n", dir.c_str());
  const double started = Now();
  if (!RunTool("create \"" + dir + "\"") ||
      !RunTool("seed-large \"" + dir + "\" --patients 2000 --history 50"))
    return false;
  std::printf("made in %.0f s\n", (Now() - started) / 1e6);
  *made = true;
  return true;
}
