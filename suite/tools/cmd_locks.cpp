/*
** cmd_locks.cpp - "pelloradb locks DIR": the record locks held now on the practice database,
** by any workstation and program, each with its holder: user, workstation, part of the suite,
** since when, and for support the login, the Windows user and the program file.
*/
#include "kdb_admin.h"
#include "lock_holder_text.h"
#include "shared/db_texts.h"
#include "tool_command.h"
#include "tool_session.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void CALLBACK KeepLock(void* context, const KDB_LOCK_HOLDER* holder) {
  static_cast<std::vector<KDB_LOCK_HOLDER>*>(context)->push_back(*holder);
}

/* One line: "data file 18 (patient file), record 2: Elena at FRONTDESK since 10:42, clinical
** record (torvane.exe; login elena, Windows user ev)". */
std::string LockLine(const KDB_LOCK_HOLDER& lock, const SYSTEMTIME& now) {
  const char* file = suite_db::DataFileNameOf(lock.file);
  std::string line = "data file " + std::to_string(lock.file) + (file ? std::string(" (") + file + ")" : "") +
                     ", record " + std::to_string(lock.recno) + ": ";
  const plr::LockHolderParts parts = plr::PartsOf(lock);
  if (!lock.program[0] && !lock.workstation[0])
    return line + "holder not known (a program that does not make itself known)";
  line += plr::ExpandHolder(plr::HolderTellable(parts) ? "%N at %W" : "a program at %W", parts, now);
  const std::string part = plr::ProgramPart(parts.program);
  line += " since " + plr::SinceText(parts.since, now) + ", " + part + " (";
  if (part != parts.program) line += parts.program + "; ";
  return line + "login " + (lock.login[0] ? lock.login : "none") + ", Windows user " +
         (lock.windowsUser[0] ? lock.windowsUser : "unknown") + ")";
}

int RunLocks(int argc, char** argv);
const ToolCommand kLocks = {"locks", "DIR",
                            "lists the record locks held now on the practice database in DIR, "
                            "with who holds each and since when",
                            RunLocks};
ToolCommandRegistrar registrar(kLocks);

int RunLocks(int argc, char** argv) {
  if (argc != 2) return ToolUsage(kLocks, "expected the data folder");
  ToolSession db("locks");
  if (const int rc = db.Open(argv[1])) return rc;
  std::vector<KDB_LOCK_HOLDER> locks;
  if (KDBA_ListLocks(db.Session(), KeepLock, &locks) != 0) return db.Fail("reading the record locks");
  SYSTEMTIME now;
  GetLocalTime(&now);
  if (locks.empty()) std::printf("%s: no record is locked\n", argv[1]);
  else std::printf("%s: %zu record lock(s) held\n", argv[1], locks.size());
  for (const KDB_LOCK_HOLDER& lock : locks) std::printf("  %s\n", LockLine(lock, now).c_str());
  return kToolExitOk;
}

}  // namespace
