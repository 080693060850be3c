/*
** names.h - display names of people and phone numbers as the suite shows them.
**
** Packed name: "Last, First M" - the last name, then ", " and the first name when there is one,
** then a blank and the middle initial when there is one (a last name alone stays alone; a first
** name without a last name is "First M"). Fields are taken without surrounding blanks.
**
** Unpacking a typed "Last, First M": the last name is the text before the first comma (the
** whole text without a comma); after it, a final word of one letter (optionally followed by
** ".") is the middle initial when a first name precedes it, and the rest is the first name.
** Each part is cut to its field: last 20, first 15 characters, middle 1.
**
** Phone numbers: the digits of the text; 10 digits show as "(999)999-9999", 7 as "999-9999";
** any other text is shown as given (cut to 19 characters).
*/
#pragma once
#include <string>

namespace plr {

std::string PackName(const char* last, const char* first, const char* middle);

struct NameParts {
  std::string last, first, middle;
};
NameParts UnpackName(const char* name);

std::string FormatPhone(const char* text);

}  // namespace plr
