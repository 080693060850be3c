/*
** names.cpp - packing and unpacking display names, formatting phone numbers (rules in
** names.h).
*/
#include "names.h"

#include <cctype>
#include <cstring>

namespace plr {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::string Field(const char* p) { return p ? Trim(p) : ""; }

}  // namespace

std::string PackName(const char* last, const char* first, const char* middle) {
  const std::string l = Field(last), f = Field(first);
  const std::string m = Field(middle).substr(0, 1);
  std::string out = l;
  if (!f.empty()) out += (out.empty() ? "" : ", ") + f;
  if (!m.empty()) out += (out.empty() ? "" : " ") + m;
  return out;
}

NameParts UnpackName(const char* name) {
  NameParts parts;
  const std::string text = name ? name : "";
  const size_t comma = text.find(',');
  parts.last = Trim(text.substr(0, comma));
  std::string rest = comma == std::string::npos ? "" : Trim(text.substr(comma + 1));
  const size_t blank = rest.find_last_of(" \t");
  if (blank != std::string::npos) {
    std::string word = rest.substr(blank + 1);
    if (word.size() == 2 && word[1] == '.') word.pop_back();
    if (word.size() == 1 && isalpha((unsigned char)word[0])) {
      parts.middle = word;
      rest = Trim(rest.substr(0, blank));
    }
  }
  parts.first = rest;
  parts.last = parts.last.substr(0, 20);
  parts.first = parts.first.substr(0, 15);
  return parts;
}

std::string FormatPhone(const char* text) {
  const std::string given = text ? text : "";
  std::string digits;
  for (char c : given)
    if (isdigit((unsigned char)c)) digits += c;
  if (digits.size() == 10)
    return "(" + digits.substr(0, 3) + ")" + digits.substr(3, 3) + "-" + digits.substr(6);
  if (digits.size() == 7) return digits.substr(0, 3) + "-" + digits.substr(3);
  return given.substr(0, 19);
}

}  // namespace plr
