// Opens the select-resource dialog on a fresh copy of the demo practice, for the screenshot
// script (scenes "select-provider" and "select-operatory"). Not a test.
//   select_resource_demo.exe [KIND [DEFAULT]]     (default: kind 10, no default provider)
// The practice is made in %TEMP%\select_resource_demo by pelloradb (create, seed-demo, and
// "setting set DIR GENERAL def_prov DEFAULT"); the picked ID is printed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kdb.h"
#include "select_resource.h"

namespace {

std::string ProgramDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir = path;
  return dir.substr(0, dir.find_last_of("\\/"));
}

/* Runs pelloradb.exe with `arguments` (standard input empty); its exit code, -1 if it did not
** run. */
long Tool(const std::string& arguments) {
  const std::string exe = ProgramDir() + "\\pelloradb.exe";
  std::string cmd = "\"" + exe + "\" " + arguments;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE nul = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                           OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nul;
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  const BOOL ok =
      CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  CloseHandle(nul);
  if (!ok) return -1;
  WaitForSingleObject(pi.hProcess, 120000);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return static_cast<long>(code);
}

/* A fresh, empty practice folder. */
std::string FreshDataDir() {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  const std::string dir = std::string(temp) + "select_resource_demo";
  for (const char* name : {"pellora.db", "pellora.db-wal", "pellora.db-shm", "pellora.lck",
                           "PELLORA.INI"})
    DeleteFileA((dir + "\\" + name).c_str());
  RemoveDirectoryA(dir.c_str());
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  const short kind = static_cast<short>(argc > 1 ? atoi(argv[1]) : 10);
  const std::string dir = FreshDataDir();
  SetEnvironmentVariableA("PELLORA_DATA", dir.c_str());
  const std::string quoted = "\"" + dir + "\"";
  if (Tool("create " + quoted) || Tool("seed-demo " + quoted) ||
      (argc > 2 && Tool("setting set " + quoted + " GENERAL def_prov " + argv[2]))) {
    fprintf(stderr, "the demo practice could not be made in %s\n", dir.c_str());
    return 1;
  }
  if (KDB_InitDataBase(dir.c_str()) != 1) {
    fprintf(stderr, "the demo practice in %s cannot be opened\n", dir.c_str());
    return 1;
  }
  HWND owner = CreateWindowExA(0, "STATIC", "Select resource demo",
                               WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 520, 380, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  char text[64] = {};
  const uint32_t picked = SelectResource(owner, GetModuleHandleA(nullptr), kind, text, 0,
                                         sizeof text);
  printf("picked %.4s: %s\n", picked ? reinterpret_cast<const char*>(&picked) : "", text);
  DestroyWindow(owner);
  return picked ? 0 : 1;
}
