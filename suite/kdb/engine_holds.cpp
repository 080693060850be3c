/*
** engine_holds.cpp - editing holds of sessions (engine.h, edit_hold.h): taken, released, their
** holders found and listed. The engine remembers which keys each session holds, so taking a
** held key again changes nothing and a session's end releases them all.
**
** A hold is looked up and written with no read snapshot open (the server's holder rows are
** written in the statement that takes the lock, which a read-only snapshot would refuse, and a
** holder row is looked for as it stands, not as a snapshot saw it).
*/
#include "engine_state.h"

namespace kdb {
namespace {

/* Whether the hold's arguments name a data file of the dictionary and a key of 1 ... 256
** bytes; records the error otherwise. */
bool CheckHoldArguments(Session& s, short file, const void* key, short keyLength) {
  const FileDef* def = Lib().dict.FileForNumber(file);
  if (!def || def->number != file) return s.Record(KDB_ERR_NO_FILE, file), false;
  if (!key || keyLength < 1 || keyLength > kMaxHoldKey) return s.Record(KDB_ERR_ARGUMENT, file), false;
  return true;
}

}  // namespace

short TakeEditHold(KDB_SESSION number, short file, const void* key, short keyLength) {
  Session* s = FindSession(number);
  if (!s) return 0;
  if (!CheckHoldArguments(*s, file, key, keyLength)) return 0;
  HoldKey k = MakeHoldKey(file, key, keyLength);
  std::string name = HoldName(k);
  auto mine = s->held.find(name);
  if (mine != s->held.end()) {
    if (s->holds->StillHeld(k)) return s->Record(0, file), 1;
    s->held.erase(mine); /* lost with a connection: taken again, or another has it (42) */
  }
  EndSnapshot(*s);
  if (int e = s->holds->TakeHold(k)) return s->Record(short(e), file), 0;
  try {
    s->held.emplace(std::move(name), k);
  } catch (...) {
    s->holds->ReleaseHold(k);
    throw;
  }
  s->Record(0, file);
  return 1;
}

short ReleaseEditHold(KDB_SESSION number, short file, const void* key, short keyLength) {
  Session* s = FindSession(number);
  if (!s) return 0;
  if (!key || keyLength < 1 || keyLength > kMaxHoldKey) return s->Record(KDB_ERR_ARGUMENT, file), 0;
  auto it = s->held.find(HoldName(MakeHoldKey(file, key, keyLength)));
  if (it != s->held.end()) {
    EndSnapshot(*s);
    /* A release that failed leaves the hold held: it stays the session's, to release again. */
    if (int e = s->holds->ReleaseHold(it->second)) return s->Record(short(e), file), 0;
    s->held.erase(it);
  }
  s->Record(0, file);
  return 1;
}

void ReleaseHolds(Session& s) {
  if (s.held.empty()) return;
  EndSnapshot(s);
  for (auto& [name, k] : s.held) s.holds->ReleaseHold(k);
  s.held.clear();
}

bool EditHolder(short file, const void* key, short keyLength, LockHolder* out) {
  if (!key || keyLength < 1 || keyLength > kMaxHoldKey) return false;
  auto& sessions = Lib().sessions;
  if (sessions.empty()) return false;
  Session& s = *sessions.begin()->second;
  EndSnapshot(s);
  return s.holds->FindHoldHolder(MakeHoldKey(file, key, keyLength), out);
}

int ListEditHolds(KDB_SESSION number, std::vector<HeldKey>* out) {
  Session* s = FindSession(number);
  if (!s) return KDB_ERR_NO_SESSION;
  EndSnapshot(*s);
  int e = s->holds->ListHolds(out);
  s->Record(short(e), 0);
  return e;
}

}  // namespace kdb
