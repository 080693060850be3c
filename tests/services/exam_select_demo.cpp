// Shows the exam selection dialog on the demo practice, for the screenshot script:
//   exam_select_demo.exe [PATIENT]      (default 1001, the demo's patient with a full record)
// Makes the demo practice anew in %TEMP%\exam_select_demo with pelloradb (create, seed-demo, no
// user), opens the dialog over a small owner window and prints the chosen exam's module date.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "exam_select.h"
#include "lock_state.h"
#include "session.h"

namespace {

/* Runs "pelloradb.exe ARGUMENTS" beside this program with nothing on standard input. */
bool RunTool(const std::string& arguments) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string dir(self);
  dir.resize(dir.find_last_of('\\') + 1);
  std::string command = "\"" + dir + "pelloradb.exe\" " + arguments;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE none = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = si.hStdOutput = si.hStdError = none;
  PROCESS_INFORMATION pi{};
  const BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
  DWORD code = 1;
  if (started) {
    WaitForSingleObject(pi.hProcess, 120000);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(none);
  return started && code == 0;
}

/* A new demo practice in a folder of its own under %TEMP%. */
bool MakeDemo(std::string* dir) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  *dir = std::string(temp) + "exam_select_demo";
  CreateDirectoryA(dir->c_str(), nullptr);
  for (const char* name : {"pellora.db", "pellora.db-wal", "pellora.db-shm", "pellora.lck", "PELLORA.INI"})
    DeleteFileA((*dir + "\\" + name).c_str());
  return RunTool("create \"" + *dir + "\"") && RunTool("seed-demo \"" + *dir + "\"");
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const long patient = __argc >= 2 ? std::atol(__argv[1]) : 1001;
  std::string dir;
  if (!MakeDemo(&dir)) {
    std::fprintf(stderr, "the demo practice could not be made in %s\n", dir.c_str());
    return 1;
  }
  SetEnvironmentVariableA("PELLORA_DATA", dir.c_str());
  if (!DbInitialise()) return 1;
  DbSetLockMode(2);
  DbSetLockMode(5);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "ExamSelectDemoOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, wc.lpszClassName, "Clinical record", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               120, 80, 640, 480, nullptr, nullptr, instance, nullptr);
  const long chosen = SelectExam(owner, patient);
  std::printf("chosen %ld\n", chosen);
  DestroyWindow(owner);
  DbSetLockMode(0);
  DbEndSession();
  return 0;
}
