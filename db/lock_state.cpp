/*
** lock_state.cpp - lock commands and the lock-state operations, each a table from the state it
** finds (or is given) to the commands it issues.
*/
#include "lock_state.h"

#include "error_state.h"
#include "kdb.h"
#include "session_context.h"

namespace {

/* Up to two lock commands issued for one state; -1 ends the list. */
struct StateCommands {
  short state;
  short commands[2];
};

const StateCommands kSuspend[] = {
    {KDB_LOCK_PLAIN, {KDB_LOCK_SUSPEND, -1}},
    {KDB_LOCK_KEEP, {KDB_LOCK_SUSPEND, -1}},
    {KDB_LOCK_ONE_PER_FILE, {KDB_LOCK_SUSPEND, -1}},
    {KDB_LOCK_ONE_PER_FILE_RELEASE, {KDB_LOCK_SUSPEND, -1}},
};

const StateCommands kResume[] = {
    {KDB_LOCK_PLAIN, {KDB_LOCK_RESUME_PLAIN, -1}},
    {KDB_LOCK_KEEP, {KDB_LOCK_RESUME_KEEP, -1}},
    {KDB_LOCK_ONE_PER_FILE, {KDB_LOCK_RESUME_ONE_PER_FILE, -1}},
    {KDB_LOCK_ONE_PER_FILE_RELEASE, {KDB_LOCK_RESUME_ONE_PER_FILE_RELEASE, -1}},
};

/* Into plain locking for a write: suspended first where another locking state is in force. */
const StateCommands kBeginUpdate[] = {
    {KDB_LOCK_END, {KDB_LOCK_PLAIN, -1}},
    {KDB_LOCK_KEEP, {KDB_LOCK_SUSPEND, KDB_LOCK_RESUME_PLAIN}},
    {KDB_LOCK_ONE_PER_FILE, {KDB_LOCK_SUSPEND, KDB_LOCK_RESUME_PLAIN}},
    {KDB_LOCK_ONE_PER_FILE_RELEASE, {KDB_LOCK_SUSPEND, KDB_LOCK_RESUME_PLAIN}},
    {KDB_LOCK_SUSPEND, {KDB_LOCK_RESUME_PLAIN, -1}},
};

/* Back from plain locking to the state BeginUpdate found. */
const StateCommands kEndUpdate[] = {
    {KDB_LOCK_END, {KDB_LOCK_END, -1}},
    {KDB_LOCK_KEEP, {KDB_LOCK_SUSPEND, KDB_LOCK_RESUME_KEEP}},
    {KDB_LOCK_ONE_PER_FILE, {KDB_LOCK_SUSPEND, KDB_LOCK_RESUME_ONE_PER_FILE}},
    {KDB_LOCK_SUSPEND, {KDB_LOCK_SUSPEND, -1}},
    {KDB_LOCK_ONE_PER_FILE_RELEASE, {KDB_LOCK_SUSPEND, KDB_LOCK_RESUME_ONE_PER_FILE_RELEASE}},
};

template <size_t N>
void IssueFor(const StateCommands (&table)[N], short state) {
  for (const StateCommands& row : table) {
    if (row.state != state) continue;
    for (short command : row.commands)
      if (command >= 0) DbSetLockMode(command);
    return;
  }
}

}  // namespace

short DbSetLockMode(short command) {
  KDB_SESSION s = DbCurrentSession();
  if (s == 0) return DbFailNoSession();
  KDB_LKISAM(s, command);
  return DbTakeLibraryState();
}

short DbReadLockState() {
  short state = KDB_GetLockMode(DbCurrentSession());
  DbTakeLibraryState();
  return state;
}

short SuspendLocking() {
  short state = DbReadLockState();
  IssueFor(kSuspend, state);
  return state;
}

void ResumeLocking(short state) { IssueFor(kResume, state); }

short BeginUpdate() {
  short state = DbReadLockState();
  IssueFor(kBeginUpdate, state);
  return state;
}

void EndUpdate(short state) { IssueFor(kEndUpdate, state); }
