/*
** login_identity.h - who this process is, as the library records it for its writers and lock
** holders: the suite user the utility library last logged in, and the workstation, the Windows
** user and the program, read once.
*/
#pragma once

#include <cstdint>
#include <string>

namespace kdb {

struct LoginIdentity {
  std::string login;         // suite user's login name; empty when nobody is logged in
  std::string name;          // suite user's display name
  std::string workstation;   // computer name
  std::string windowsUser;   // Windows user name
  std::string program;       // file name of the program, without its folder
  int64_t since = 0;         // when the suite user logged in: seconds since 1970 (UTC), 0 = never
};

/* Records the suite user logged in now (empty texts: nobody). Texts are cut at 63 bytes. */
void SetLoggedInUser(const std::string& login, const std::string& name);

/* A copy of the identity as it stands; safe from any thread. */
LoginIdentity CurrentIdentity();

/* A number that changes whenever SetLoggedInUser does (1 before the first call), so a lock
** holder can tell cheaply whether what it made known of itself is still right. */
unsigned IdentityVersion();

}  // namespace kdb
