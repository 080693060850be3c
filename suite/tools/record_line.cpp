/* record_line.cpp - see record_line.h. */
#include "record_line.h"

#include "dump_signature.h"

#include <cstring>

bool LoadDumpFile(short number, DumpFile* out) {
  const short files = KDBA_FileCount();
  for (short p = 0; p < files; ++p) {
    KDBA_FILE f;
    if (!KDBA_GetFile(p, &f) || f.number != number) continue;
    out->file = f;
    out->indexes.clear();
    for (short i = 0; i < f.indexCount; ++i) {
      DumpIndex x;
      if (!KDBA_GetIndex(number, i, &x.index)) return false;
      for (short s = 0; s < x.index.segmentCount; ++s) {
        KDBA_SEGMENT segment;
        if (!KDBA_GetSegment(x.index.number, s, &segment)) return false;
        x.segments.push_back(segment);
      }
      out->indexes.push_back(x);
    }
    return true;
  }
  return false;
}

namespace {

void AppendQuoted(std::string* out, const uint8_t* p, int n, bool stopAtZero) {
  *out += '"';
  for (int i = 0; i < n; ++i) {
    const uint8_t c = p[i];
    if (stopAtZero && !c) break;
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
      *out += static_cast<char>(c);
    } else if (c == '\r') {
      *out += "\\r";
    } else if (c == '\n') {
      *out += "\\n";
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      *out += hex;
    }
  }
  *out += '"';
}

void AppendSegment(std::string* out, const KDBA_SEGMENT& s, const uint8_t* record) {
  const uint8_t* p = record + s.offset;
  switch (s.type) {
    case KDBA_INT16: {
      int16_t v;
      std::memcpy(&v, p, 2);
      *out += std::to_string(v);
      break;
    }
    case KDBA_INT32: {
      int32_t v;
      std::memcpy(&v, p, 4);
      *out += std::to_string(v);
      break;
    }
    case KDBA_BYTE:
      *out += std::to_string(*p);
      if (*p >= 33 && *p < 127) *out += std::string("'") + static_cast<char>(*p) + "'";
      break;
    case KDBA_TEXT:
      AppendQuoted(out, p, s.width, true);
      break;
    default:
      AppendQuoted(out, p, s.width, false);
      break;
  }
}

}  // namespace

std::string RecordLine(const DumpFile& file, long position, const uint8_t* record, long length) {
  std::string line = "@" + std::to_string(position);
  const long fixed = file.file.fixedSize < length ? file.file.fixedSize : length;
  for (const DumpIndex& x : file.indexes) {
    line += " [" + std::to_string(x.index.number) + "]";
    for (size_t i = 0; i < x.segments.size(); ++i) {
      if (x.segments[i].offset + x.segments[i].width > fixed) continue;
      line += i ? "," : " ";
      AppendSegment(&line, x.segments[i], record);
    }
  }
  // Printable runs of the fixed part (names, codes, texts) with their offsets, except those
  // a text key segment has shown already.
  const long textStart = file.file.variable ? file.file.textOffset : fixed;
  for (long i = 0; i < textStart;) {
    long j = i;
    while (j < textStart && record[j] >= 32 && record[j] < 127) ++j;
    bool shown = false;
    for (const DumpIndex& x : file.indexes)
      for (const KDBA_SEGMENT& s : x.segments)
        shown = shown || (s.type == KDBA_TEXT && s.offset == i);
    if (!shown && j - i >= 3 && (j == textStart || record[j] == 0)) {
      line += " " + std::to_string(i) + ":";
      AppendQuoted(&line, record + i, static_cast<int>(j - i), true);
    }
    i = j + 1;
  }
  line += SignatureDetail(file.file.number, record, length);
  if (file.file.variable) {
    line += " text=";
    AppendQuoted(&line, record + textStart, static_cast<int>(length - textStart), true);
  }
  return line;
}
