// Shows the provider list dialog over the demo practice, for the screenshot script:
//   listbox_demo.exe [PROVIDER_ID]      (the provider to select when it opens; default DDS1)
// The practice is the data folder's (PELLORA_DATA); without a database there, the demo practice
// is made afresh with pelloradb in %TEMP%\torvane_listbox_demo. Prints what was chosen on OK.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dates.h"
#include "plr.h"
#include "provider_dialog.h"
#include "session.h"

namespace {

std::string ProgramDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir = path;
  return dir.substr(0, dir.find_last_of("\\/"));
}

/* Runs pelloradb with `arguments` and an empty standard input; its exit code, -1 on failure. */
long RunTool(const std::string& arguments) {
  const std::string exe = ProgramDir() + "\\pelloradb.exe";
  std::string cmd = "\"" + exe + "\" " + arguments;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE inRead = nullptr, inWrite = nullptr;
  if (!CreatePipe(&inRead, &inWrite, &sa, 0)) return -1;
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = inRead;
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  const BOOL ok = CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &si, &pi);
  CloseHandle(inRead);
  CloseHandle(inWrite);
  if (!ok) return -1;
  WaitForSingleObject(pi.hProcess, 120000);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return static_cast<long>(code);
}

bool HasDatabase(const std::string& dir) {
  return GetFileAttributesA((dir + "\\pellora.db").c_str()) != INVALID_FILE_ATTRIBUTES;
}

/* Removes the files of a folder (one level, as pelloradb leaves it) and the folder. */
void RemoveFolder(const std::string& dir) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileA((dir + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(h, &found));
    FindClose(h);
  }
  RemoveDirectoryA(dir.c_str());
}

/* Points the suite at a practice with a database: the data folder's, or a demo practice made
** afresh (so that it always holds the demo data of this build). */
bool UseDemoPractice() {
  char dir[MAX_PATH] = {};
  if (GetEnvironmentVariableA("PELLORA_DATA", dir, sizeof dir) && HasDatabase(dir)) return true;
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  const std::string demo = std::string(temp) + "torvane_listbox_demo";
  RemoveFolder(demo);
  if (RunTool("create \"" + demo + "\"") != 0) return false;
  if (RunTool("seed-demo \"" + demo + "\"") != 0) return false;
  return SetEnvironmentVariableA("PELLORA_DATA", demo.c_str()) != 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (!UseDemoPractice() || !DbInitialise()) {
    fprintf(stderr, "no demo practice could be opened\n");
    return 1;
  }
  std::vector<ProviderRow> rows;
  const short loaded = LoadProviders(&rows);
  DbEndSession();
  if (loaded != 0) return 1;
  ProviderListChoice choice{};
  char today[24];
  choice.reportDate = DateToday(0, today);
  std::snprintf(choice.providerId, sizeof choice.providerId, "%s", __argc >= 2 ? __argv[1] : "DDS1");
  ProviderListDialog dialog(rows, &choice);
  if (dialog.Show(nullptr) == IDOK) {
    char date[20];
    printf("provider '%s', name '%s', status %d, report date %s\n", choice.providerId,
           choice.namePrefix, choice.status, DateFormat(date, choice.reportDate));
  }
  return 0;
}
