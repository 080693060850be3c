/*
** signature_text.h - the texts the signature dialog shows, made from its string-table templates
** and the stored values: markers %1..%9 filled in, the time of day as the practice reads it.
*/
#pragma once

#include <initializer_list>
#include <string>

namespace fenwirt {

/* `templ` with each %1..%9 replaced by the argument of that number ("" when there is none);
** "%%" is a single "%". */
std::string Fill(const std::string& templ, std::initializer_list<std::string> args);
/* The time `seconds` after midnight as "h:mm AM" / "h:mm PM" (0 = "12:00 AM"); "" outside one
** day (0-86399). */
std::string TimeOfDayText(long seconds);
/* A user as shown: `templ` ("%1 (%2)") filled with display name and login; the login alone when
** there is no display name. */
std::string UserText(const std::string& templ, const std::string& login, const std::string& name);

}  // namespace fenwirt
