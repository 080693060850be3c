/*
** entry_point.cpp - DllMain of PLRDB32.dll: what happens to the library's sessions when it leaves
** the process.
**
** Unloaded by FreeLibrary, the library ends every session in order (its files closed, its locks
** released, its store closed: the SQLite log copied back, the server connection closed) and
** frees its state.
**
** At process exit nothing is ended: the system has already stopped the process's other threads,
** one of which (the snapshot timer, read_snapshot.cpp) may have been stopped holding the engine
** lock or inside the store, and the loader lock is held. The database is left exactly as a
** killed process leaves it, which the stores recover from when it is next opened (the log is
** replayed, the server ends the connection's session and its locks), and the library's state is
** never destroyed by the runtime's exit code (engine_state.cpp).
*/
#include <windows.h>

#include <vector>

#include "engine_state.h"

namespace kdb {
namespace {

void EndLibrary() {
  try {
    std::lock_guard lock(EngineMutex());
    std::vector<int> numbers;
    for (auto& [n, s] : Lib().sessions) numbers.push_back(n);
    for (int n : numbers) EndSession(KDB_SESSION(n));
    ForgetDatabase();
  } catch (...) {
    /* out of memory listing the sessions: what is left goes with the state below */
  }
  DestroyLibrary();
}

}  // namespace
}  // namespace kdb

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  /* `reserved` is null for FreeLibrary (or a failed load), non-null at process exit. */
  if (reason == DLL_PROCESS_DETACH && !reserved) kdb::EndLibrary();
  return TRUE;
}
