/*
** bench_process.h - starting a program that lies beside the benchmark: the database tool, or
** the benchmark itself as a helper process.
*/
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

/* Starts `program` from this program's folder with `arguments`. With `running`, returns at once
** and leaves the process there (true when it started); otherwise waits for it and tells whether
** it ended with exit code 0. */
inline bool RunBeside(const std::string& program, const std::string& arguments,
                      PROCESS_INFORMATION* running = nullptr) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string path = exe;
  path = path.substr(0, path.find_last_of("\\/")) + "\\" + program;
  std::string cmd = "\"" + path + "\" " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(path.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return false;
  if (running) {
    *running = pi;
    return true;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return code == 0;
}

/* Whether `dir` holds a practice: its database file, or a PELLORA.INI naming its server (a
** copy of the large practice that "pelloradb copy" put there). */
inline bool HasPractice(const std::string& dir) {
  return GetFileAttributesA((dir + "\\pellora.db").c_str()) != INVALID_FILE_ATTRIBUTES ||
         GetFileAttributesA((dir + "\\PELLORA.INI").c_str()) != INVALID_FILE_ATTRIBUTES;
}

/* The benchmarks' large practice in `dir` (2,000 patients with 50 history records each), made
** once with "pelloradb create" and "pelloradb seed-large" and kept; false when it could not be
** made. */
inline bool MakeLargePractice(const std::string& dir) {
  if (HasPractice(dir)) return true;
  CreateDirectoryA(dir.c_str(), nullptr);
  std::printf("making the benchmark database in %s (once)...\n", dir.c_str());
  const DWORD started = GetTickCount();
  if (!RunBeside("pelloradb.exe", "create \"" + dir + "\"") ||
      !RunBeside("pelloradb.exe", "seed-large \"" + dir + "\" --patients 2000 --history 50"))
    return false;
  std::printf("made in %lu s\n", (GetTickCount() - started) / 1000);
  return true;
}
