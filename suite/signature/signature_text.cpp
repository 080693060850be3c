/* signature_text.cpp - see signature_text.h. */
#include "signature_text.h"

#include <cstdio>
#include <vector>

namespace fenwirt {

std::string Fill(const std::string& templ, std::initializer_list<std::string> args) {
  const std::vector<std::string> values(args);
  std::string out;
  for (size_t i = 0; i < templ.size(); ++i) {
    const char next = i + 1 < templ.size() ? templ[i + 1] : 0;
    if (templ[i] == '%' && next >= '1' && next <= '9') {
      const size_t n = size_t(next - '1');
      if (n < values.size()) out += values[n];
      ++i;
    } else if (templ[i] == '%' && next == '%') {
      out += '%';
      ++i;
    } else {
      out += templ[i];
    }
  }
  return out;
}

std::string TimeOfDayText(long seconds) {
  if (seconds < 0 || seconds >= 86400) return "";
  const long hour = seconds / 3600, minute = seconds / 60 % 60;
  char text[16];
  std::snprintf(text, sizeof text, "%ld:%02ld %s", hour % 12 ? hour % 12 : 12, minute,
                hour < 12 ? "AM" : "PM");
  return text;
}

std::string UserText(const std::string& templ, const std::string& login, const std::string& name) {
  return name.empty() ? login : Fill(templ, {name, login});
}

}  // namespace fenwirt
