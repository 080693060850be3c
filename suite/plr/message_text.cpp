/*
** message_text.cpp - loading message texts and expanding their markers (see message_text.h).
*/
#include "message_text.h"

#include "shared/db_texts.h"

namespace plr {
namespace {

/* A data file's name for a message; "data file N" for one without a name. */
std::string FileName(long file) {
  const char* name = suite_db::DataFileNameOf(file);
  return name ? name : "data file " + std::to_string(file);
}

}  // namespace

std::string ExpandMessage(const std::string& text, const long* numbers, int count,
                          const std::string& dataDirectory) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[i + 1];
    const char kind = (c == 'E' || c == 'F') ? c : 0;
    const size_t digitAt = kind ? i + 2 : i + 1;
    if (c == '%') {
      out += '%';
      ++i;
    } else if (c == 'D') {
      out += dataDirectory;
      ++i;
    } else if (digitAt < text.size() && text[digitAt] >= '1' && text[digitAt] < '1' + count) {
      const long n = numbers[text[digitAt] - '1'];
      out += kind == 'E'   ? suite_db::DbErrorText(n)
             : kind == 'F' ? FileName(n)
                           : std::to_string(n);
      i = digitAt;
    } else {
      out += '%';  // not a marker: shown as written
    }
  }
  return out;
}

std::string MessageCaption(int kind, int number) {
  const char* prefix = kind == 6 ? "Pellora error" : kind == 5 ? "Pellora warning" : "Pellora";
  return std::string(prefix) + " - message " + std::to_string(number);
}

UINT MessageIcon(int kind) {
  return kind == 6 ? MB_ICONERROR : kind == 5 ? MB_ICONWARNING : MB_ICONINFORMATION;
}

std::string LoadMessageText(HMODULE module, int number) {
  char text[1024];
  int n = number > 0 && number < 65536 ? LoadStringA(module, (UINT)number, text, sizeof text) : 0;
  if (n > 0) return std::string(text, n);
  n = LoadStringA(module, kMsgNoText, text, sizeof text);
  const long shown = number;
  return ExpandMessage(n > 0 ? std::string(text, n) : "Message %1.", &shown, 1, "");
}

}  // namespace plr
