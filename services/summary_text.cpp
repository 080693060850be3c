/* summary_text.cpp - see summary_text.h. */
#include "summary_text.h"

#include <cstring>

std::string TextCut(const uint8_t* record, RecordField f, size_t most) {
  return GetText(record, f).substr(0, most);
}

std::string UpToBlank(const std::string& text, size_t most) {
  return text.substr(0, text.find(' ')).substr(0, most);
}

void PutSummaryText(uint8_t* summary, RecordField f, const std::string& text) {
  const size_t n = text.size() < static_cast<size_t>(f.width) ? text.size() : f.width - 1;
  std::memcpy(summary + f.offset, text.data(), n);
}
