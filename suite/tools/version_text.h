/*
** version_text.h - a kept version of a record (KDBA_VERSION) in words, as the history and the
** verify-signatures commands show it: its change, when, and who made it where with which
** program; and its time on the local calendar, to compare with the local times the suite's
** records hold.
*/
#pragma once

#include "kdb_admin.h"

#include <string>

/* "rewrite", "delete", "restore". */
const char* VersionChangeName(short operation);
/* The commit time as local "YYYY-MM-DD HH:MM:SS". */
std::string VersionTime(LONGLONG seconds);
/* "by LOGIN (NAME), workstation W, Windows user U, program P": the login alone for a user
** without a display name, "by no suite user" when nobody was logged in. */
std::string VersionWho(const KDBA_VERSION& v);
/* The commit time as local day number * 86400 + seconds after midnight (0 when unknown). */
long long VersionLocalSeconds(LONGLONG seconds);
