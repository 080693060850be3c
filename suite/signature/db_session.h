/*
** db_session.h - a database session of the signature component's own, started for one operation
** and ended with it, with the data files it opened (all closed when it goes).
**
** The practice database is the one this process works on (the host's); when none is open yet the
** suite's data directory is opened, as the utility library does.
*/
#pragma once

#include <vector>

#include "kdb.h"

namespace fenwirt {

/* How often an open refused because another session holds the file (error 46) is tried, and
** the pause between tries: about a second in all, so a signature being stored or read on
** another workstation is waited for, while a file held for longer is reported. */
constexpr int kOpenTries = 10;
constexpr DWORD kOpenPauseMs = 100;

class DbSession {
 public:
  DbSession();
  ~DbSession();
  DbSession(const DbSession&) = delete;
  DbSession& operator=(const DbSession&) = delete;

  bool Ready() const { return session_ != 0; }
  /* Opens data file `file` shared or exclusively, trying again while another session holds it;
  ** 0 on failure (Error() and File() say why). */
  KDB_HANDLE Open(short file, bool exclusive);
  /* The library's error number and file number of this session's last call. */
  short Error() const;
  short File() const;

 private:
  KDB_SESSION session_ = 0;
  std::vector<KDB_HANDLE> files_;
};

}  // namespace fenwirt
