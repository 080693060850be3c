/* foreign_window.cpp - see foreign_window.h. */
#include "foreign_window.h"

#include <tlhelp32.h>

#include <algorithm>

#include "process.h"

namespace {

struct Search {
  DWORD pid;
  const char* className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM lp) {
  Search* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (pid == s->pid && IsWindowVisible(window) && lstrcmpiA(cls, s->className) == 0)
    s->found.push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(window);
  return TRUE;
}

std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> all;
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&all));
  return all;
}

bool SetForeignText(HWND window, const std::string& text) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

}  // namespace

std::vector<HWND> TopLevelWindowsOf(DWORD pid, const char* className) {
  Search s{pid, className, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

std::vector<DWORD> ProcessesNamed(const char* exeName) {
  std::vector<DWORD> pids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return pids;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (lstrcmpiA(entry.szExeFile, exeName) == 0) pids.push_back(entry.th32ProcessID);
  CloseHandle(snapshot);
  return pids;
}

int EndProcessesStartedHere(const char* exeName) {
  struct Entry {
    DWORD pid, parent;
    bool named;
  };
  std::vector<Entry> all;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    all.push_back({entry.th32ProcessID, entry.th32ParentProcessID,
                   lstrcmpiA(entry.szExeFile, exeName) == 0});
  CloseHandle(snapshot);
  // This program and what it started, then their descendants among the running processes.
  std::vector<DWORD> ours = StartedProcessIds();
  ours.push_back(GetCurrentProcessId());
  auto isOurs = [&](DWORD pid) { return std::find(ours.begin(), ours.end(), pid) != ours.end(); };
  for (bool grew = true; grew;) {
    grew = false;
    for (const Entry& e : all)
      if (!isOurs(e.pid) && isOurs(e.parent)) {
        ours.push_back(e.pid);
        grew = true;
      }
  }
  int ended = 0;
  for (const Entry& e : all) {
    if (!e.named || e.pid == GetCurrentProcessId() || !isOurs(e.pid)) continue;
    HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, e.pid);
    if (!p) continue;
    if (TerminateProcess(p, 99)) ++ended;
    WaitForSingleObject(p, 10000);
    CloseHandle(p);
  }
  return ended;
}

HWND WaitForDialogOfProgram(const char* exeName, DWORD ms) {
  for (DWORD waited = 0;; waited += 50) {
    for (DWORD pid : ProcessesNamed(exeName)) {
      std::vector<HWND> dialogs = TopLevelWindowsOf(pid, "#32770");
      if (!dialogs.empty()) return dialogs.front();
    }
    if (waited >= ms) return nullptr;
    Sleep(50);
  }
}

HWND WaitForDialogOf(DWORD pid, DWORD ms) {
  for (DWORD waited = 0;; waited += 50) {
    std::vector<HWND> dialogs = TopLevelWindowsOf(pid, "#32770");
    if (!dialogs.empty()) return dialogs.front();
    if (waited >= ms) return nullptr;
    Sleep(50);
  }
}

std::string ForeignText(HWND window) {
  char buffer[4096] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                           SMTO_ABORTIFHUNG, 5000, &copied))
    return "";
  return std::string(buffer, copied < sizeof buffer ? copied : sizeof buffer - 1);
}

std::string ForeignTexts(HWND window) {
  std::string all;
  for (HWND child : Descendants(window)) all += ForeignText(child) + "\n";
  return all;
}

bool SetForeignItemText(HWND dialog, int id, const std::string& text) {
  HWND item = GetDlgItem(dialog, id);
  return item && SetForeignText(item, text);
}

std::vector<std::string> ForeignListLines(HWND list) {
  std::vector<std::string> lines;
  DWORD_PTR count = 0;
  if (!SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count)) return lines;
  for (DWORD_PTR i = 0; i < count && i < 1000; ++i) {
    // Asked in its wide form: wine hands the ANSI form of LB_GETTEXT to another process's list
    // without converting it back, which ends the text after its first character.
    wchar_t wide[512] = {};
    DWORD_PTR n = 0;
    SendMessageTimeoutW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide), SMTO_ABORTIFHUNG,
                        5000, &n);
    char text[512] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    lines.push_back(text);
  }
  return lines;
}

void PressForeignButton(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool AnswerLogin(HWND dialog, const std::string& user, const std::string& password) {
  HWND userEdit = nullptr, passwordEdit = nullptr;
  // The dialog's window can be seen before its controls exist: wait for them a little.
  for (DWORD waited = 0; (!userEdit || !passwordEdit) && waited < 10000; waited += 50) {
    if (waited) Sleep(50);
    for (HWND child : Descendants(dialog)) {
      char cls[32] = {};
      GetClassNameA(child, cls, sizeof cls);
      if (lstrcmpiA(cls, "Edit") != 0) continue;
      if (GetWindowLongA(child, GWL_STYLE) & ES_PASSWORD) {
        if (!passwordEdit) passwordEdit = child;
      } else if (!userEdit) {
        userEdit = child;
      }
    }
  }
  if (!userEdit || !passwordEdit) return false;
  if (!SetForeignText(userEdit, user) || !SetForeignText(passwordEdit, password)) return false;
  PressForeignButton(dialog, IDOK);
  return true;
}
