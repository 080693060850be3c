/*
** lock_holder_text.h - the words of the record-locked prompt for a known holder: who ("Elena at
** FRONTDESK"), since when ("10:42", or "03/14/2024 10:42" on another day) and in which part of
** the suite ("clinical record").
**
** The user is named by display name, else login, else the Windows user the holder runs as; a
** holder is told only with a user and a workstation, otherwise the prompt keeps its text
** without a holder. The part of the suite comes from the holder's program file name: torvane.exe
** is the clinical record, pelloradb.exe the database tool, any other program its file name.
*/
#pragma once
#include <windows.h>

#include <string>

#include "kdb.h"

namespace plr {

struct LockHolderParts {
  std::string name, login, windowsUser; /* who, best first */
  std::string workstation;
  std::string program;                  /* program file name, e.g. "torvane.exe" */
  SYSTEMTIME since;                     /* when the lock was taken, local time */
};

/* The parts of a holder as the record database gives it (its time made local). */
LockHolderParts PartsOf(const KDB_LOCK_HOLDER& holder);
/* Whether the parts are enough to name the holder. */
bool HolderTellable(const LockHolderParts& holder);
/* The part of the suite that `program` is, for the prompt. */
std::string ProgramPart(const std::string& program);
/* "10:42" when `since` falls on the day of `now`, else "MM/DD/YYYY 10:42" (24-hour clock). */
std::string SinceText(const SYSTEMTIME& since, const SYSTEMTIME& now);
/* `text` (the prompt's string-table text, its number markers already expanded) with the
** holder's markers replaced: %N the user, %W the workstation, %T since when, %P the part of
** the suite. Other text, replaced values included, stays as it is. */
std::string ExpandHolder(const std::string& text, const LockHolderParts& holder,
                         const SYSTEMTIME& now);

}  // namespace plr
