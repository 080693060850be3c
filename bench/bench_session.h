/*
** bench_session.h - the host's session on a benchmark's practice, started without the host's
** error dialogs: a benchmark runs unattended, so a practice that does not open (its server
** database missing, the server away) ends it at once with the reason on stderr instead of a
** message box that nobody answers.
*/
#pragma once
#include <cstdio>
#include <string>

#include "kdb.h"
#include "session.h"
#include "session_context.h"

/* What DbInitialise does for the practice in `dir` (the host's data folder), minus its dialogs.
** True with the host's current session started; false, said on stderr with `program`'s name,
** when the database does not open or no session starts on it. */
inline bool StartBenchSession(const char* program, const std::string& dir) {
  const short opened = KDB_InitDataBase(dir.c_str());
  if (opened != 1) {
    std::fprintf(stderr,
                 "%s: the practice in %s does not open (result %d%s)\n", program, dir.c_str(), opened,
                 opened == 8 ? ": its server or its server database is not there" : "");
    return false;
  }
  if (DbStartSession() != 0 || DbCurrentSession() == 0) {
    const short error = KDB_GetLastErrorNum(0);
    std::fprintf(stderr, "%s: no session starts on the practice in %s (error %d%s)\n", program,
                 dir.c_str(), error, error == 8 ? ": its server or its server database is not there" : "");
    return false;
  }
  return true;
}
