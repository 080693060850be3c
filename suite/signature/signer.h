/*
** signer.h - who signs, where and when: the user logged in to the utility library, the
** workstation's computer name and the local date and time.
*/
#pragma once

#include <string>

namespace fenwirt {

struct Signer {
  long user = 0; /* > 0 the user's number; 0 nobody logged in; -1 the user cannot be read */
  std::string login, name;
};
Signer CurrentSigner();

/* The workstation's computer name ("" when the system does not say). */
std::string Workstation();

/* Now, local time: the day number and the seconds after midnight. */
void LocalNow(long* date, long* seconds);

/* A day number as the suite shows it ("MM/DD/YYYY"); `none` for 0. */
std::string DateText(long date, const std::string& none);

}  // namespace fenwirt
