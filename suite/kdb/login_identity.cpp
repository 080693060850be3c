/*
** login_identity.cpp - the process's identity (see login_identity.h).
*/
#include "login_identity.h"

#include <windows.h>

#include <atomic>
#include <ctime>
#include <mutex>

namespace kdb {
namespace {

// Holds one identity record for the process and hands out copies of it. The record is built on
// first use and is read or changed under a single mutex. A counter beside it can be read without
// that mutex, to learn whether a copy taken earlier is out of date.
constexpr size_t kMaxText = 63;

std::mutex& IdentityMutex() {
  static std::mutex m;
  return m;
}

std::atomic<unsigned> g_version{1};

std::string Cut(const std::string& text) { return text.substr(0, kMaxText); }

/* The parts that do not change while the process runs, read on first use. */
LoginIdentity& Identity() {
  static LoginIdentity id = [] {
    LoginIdentity d;
    char buffer[MAX_PATH + 1];
    DWORD size = sizeof buffer;
    if (GetComputerNameA(buffer, &size)) d.workstation = Cut(std::string(buffer, size));
    size = sizeof buffer;
    // Unlike GetComputerNameA, the size returned here counts the terminating zero, so the buffer
    // is read as a C string.
    if (GetUserNameA(buffer, &size) && size > 0) d.windowsUser = Cut(buffer);
    const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    // A result of MAX_PATH means the path was truncated; program then stays empty.
    if (n > 0 && n < MAX_PATH) {
      std::string path(buffer, n);
      const size_t slash = path.find_last_of("\\/");
      d.program = Cut(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    return d;
  }();
  return id;
}

}  // namespace

void SetLoggedInUser(const std::string& login, const std::string& name) {
  std::lock_guard<std::mutex> lock(IdentityMutex());
  LoginIdentity& id = Identity();
  id.login = Cut(login);
  id.name = Cut(name);
  id.since = id.login.empty() ? 0 : int64_t(time(nullptr));
  // Raised after the texts are stored, so whoever sees the new number gets these texts or later
  // ones from CurrentIdentity.
  g_version.fetch_add(1, std::memory_order_release);
}

LoginIdentity CurrentIdentity() {
  std::lock_guard<std::mutex> lock(IdentityMutex());
  return Identity();
}

unsigned IdentityVersion() { return g_version.load(std::memory_order_acquire); }

}  // namespace kdb
