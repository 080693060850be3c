/*
** stored_user.h - a user's record as the practice database holds it, read and rewritten
** through the record-database library directly (not the account code under test): what the
** tests check of stored hashes and wrong-password counts, and how they make time pass for a
** wait without waiting.
*/
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "kdb.h"
#include "record_fields.h"
#include "user_record.h"

struct StoredUser {
  uint8_t image[plr::user_record::kSize] = {};
  int32_t Iterations() const { return plr::GetI32(image + plr::user_record::kIterations); }
  int Failures() const { return plr::GetI16(image + plr::user_record::kFailures); }
  uint32_t LastFailure() const {
    return (uint32_t)plr::GetI32(image + plr::user_record::kLastFailure);
  }
};

/* Reads the user `login` of the database in `dir` and, when `change` is given, rewrites it
** with what `change` did to the image. False when the user cannot be read or written. */
template <class Change>
bool ChangeStoredUser(const std::string& dir, const std::string& login, StoredUser* user,
                      Change change) {
  namespace u = plr::user_record;
  if (KDB_InitDataBase(dir.c_str()) != 1) return false;
  const KDB_SESSION s = KDB_StartSession(1);
  const KDB_HANDLE users = s ? KDB_OpenFile(s, u::kFile) : 0;
  uint8_t key[u::kLoginWidth] = {};
  plr::PutText(key, u::kLoginWidth, login.c_str());
  bool ok = users && KDB_FindRec(users, u::kByLogin, key, user->image);
  if (ok && change(user->image)) ok = KDB_WriteRec(users, user->image) != 0;
  if (users) KDB_CloseFile(users);
  if (s) KDB_EndSession(s);
  return ok;
}

inline bool ReadStoredUser(const std::string& dir, const std::string& login, StoredUser* user) {
  return ChangeStoredUser(dir, login, user, [](uint8_t*) { return false; });
}

/* Moves the user's last wrong password `seconds` into the past, as if that time had gone by. */
inline bool AgeLastFailure(const std::string& dir, const std::string& login, uint32_t seconds) {
  StoredUser user;
  return ChangeStoredUser(dir, login, &user, [seconds](uint8_t* r) {
    const uint32_t last = (uint32_t)plr::GetI32(r + plr::user_record::kLastFailure);
    plr::PutI32(r + plr::user_record::kLastFailure, (int32_t)(last - seconds));
    return true;
  });
}

/* Stores `failures` wrong passwords, the last at `last` (seconds since 1970). */
inline bool StoreFailures(const std::string& dir, const std::string& login, int failures,
                          uint32_t last) {
  StoredUser user;
  return ChangeStoredUser(dir, login, &user, [=](uint8_t* r) {
    plr::PutI16(r + plr::user_record::kFailures, (int16_t)failures);
    plr::PutI32(r + plr::user_record::kLastFailure, (int32_t)last);
    return true;
  });
}
