/*
** process_exports.cpp - the exported process and window helpers of plr32.dll: the
** single-instance claim (ExistsPreviousInstance), program start (ordinal 53) and dialog placement
** (ordinal 11).
**
** The instance claim is a named mutex created by the first caller and held until the process
** ends (the handle is never closed, so the system releases it with the process, also after a
** crash). A name this process already claims counts as its own, not as another copy.
**
** Program start runs the command line with CreateProcess and reports as WinExec does: 33 on
** success; on failure 2 (file not found), 3 (path not found), 11 (not a program) or 0 (any
** other failure, out of resources included). Both process handles are closed at once.
*/
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "placement.h"
#include "plr.h"

namespace {

std::set<std::string>* ClaimedNames() {
  static std::set<std::string> names;  // names whose mutex this process holds
  return &names;
}

UINT StartFailure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return 2;
    case ERROR_PATH_NOT_FOUND: return 3;
    case ERROR_BAD_EXE_FORMAT: return 11;
    default: return 0;
  }
}

}  // namespace

extern "C" {

BOOL WINAPI ExistsPreviousInstance(const char* name) {
  if (!name || !*name) return FALSE;
  try {
    if (ClaimedNames()->count(name)) return FALSE;
    HANDLE mutex = CreateMutexA(nullptr, TRUE, name);
    const DWORD error = GetLastError();
    if (mutex && error != ERROR_ALREADY_EXISTS) {
      ClaimedNames()->insert(name);  // the handle stays open for the life of the process
      return FALSE;
    }
    if (mutex) CloseHandle(mutex);
    // Already there, or present in a form this process may not open: another copy has it.
    return error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
  } catch (...) {
    return FALSE;
  }
}

UINT WINAPI PlrStartProgram(const char* commandLine, short show) {
  if (!commandLine || !*commandLine) return 2;
  try {
    std::vector<char> line(commandLine, commandLine + strlen(commandLine) + 1);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = (WORD)show;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
      return StartFailure(GetLastError());
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 33;
  } catch (...) {
    return 0;
  }
}

short WINAPI PlrPlaceDialog(HWND dialog, HWND owner, short code) {
  if (!IsWindow(dialog)) return 0;
  if (code != plr::kPlaceCentreOnOwner) return 1;  // other codes leave the dialog where it is
  return plr::CentreOnOwner(dialog, owner) ? 1 : 0;
}

}  // extern "C"
