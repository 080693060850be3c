/* ledger_session.cpp - see ledger_session.h. */
#include "ledger_session.h"

#include "session.h"

namespace {
/* Access mode of a session for which the ledger reads under a session of its own. */
constexpr short kOwnSessionMode = 1;
}  // namespace

LedgerSession::LedgerSession(bool alwaysOwn) {
  const KDB_SESSION current = DbCurrentSession();
  if (alwaysOwn || (current && KDB_GetAccessMode(current) == kOwnSessionMode)) {
    session_ = KDB_StartSession(1);
    own_ = session_ != 0;
  } else {
    session_ = current;
  }
}

LedgerSession::~LedgerSession() {
  if (own_) KDB_EndSession(session_);
}
