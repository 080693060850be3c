/* dictionary_doc.cpp - see dictionary_doc.h. */
#include "dictionary_doc.h"

#include "kdb_admin.h"

namespace {

const char* TypeName(short type) {
  switch (type) {
    case KDBA_INT16: return "int16 LE, signed";
    case KDBA_INT32: return "int32 LE, signed";
    case KDBA_BYTE: return "unsigned byte";
    case KDBA_TEXT: return "text, case-insensitive";
    case KDBA_RAW: return "raw bytes";
  }
  return "?";
}

}  // namespace

std::string DictionaryMarkdown() {
  std::string md =
      "# Data dictionary of the practice database\n\n"
      "Generated from the dictionary defined in `suite/kdb/dictionary.cpp` by `kdb_docgen`; do "
      "not edit by hand.\n\n"
      "A key is its segments' bytes packed one after another in the order listed; keys order "
      "segment by segment by type (signed integers numerically, text without regard to case and "
      "up to its first zero byte, bytes and raw fields byte by byte). Duplicate keys keep the "
      "order in which their records were added. A set prefix counts leading bytes of the packed "
      "key and may not end inside an integer segment. Index numbers are resolved among the "
      "indexes of the open data file; opening by a number opens the data file of that number "
      "when there is one, else the data file owning the index.\n\n"
      "| Data file | Name | Record bytes | Kind | Record number given at | Indexes |\n"
      "|---|---|---|---|---|---|\n";
  std::string details;
  short count = KDBA_FileCount();
  for (short i = 0; i < count; ++i) {
    KDBA_FILE f;
    if (!KDBA_GetFile(i, &f)) continue;
    std::string kind = f.variable ? "variable, text from offset " + std::to_string(f.textOffset)
                                  : "fixed";
    std::string recno = f.recnoOffset >= 0 ? "offset " + std::to_string(f.recnoOffset) + " (int32)"
                                           : "-";
    std::string indexes;
    for (short j = 0; j < f.indexCount; ++j) {
      KDBA_INDEX x;
      if (!KDBA_GetIndex(f.number, j, &x)) continue;
      indexes += (indexes.empty() ? "" : ", ") + std::to_string(x.number);
      details += "| " + std::to_string(x.number) + " | " + std::to_string(f.number) + " | " +
                 x.name + " | " + (x.unique ? "unique" : "duplicates") + " | " +
                 std::to_string(x.keyLength) + " | ";
      for (short k = 0; k < x.segmentCount; ++k) {
        KDBA_SEGMENT s;
        if (!KDBA_GetSegment(x.number, k, &s)) continue;
        details += std::string(k ? "; " : "") + "offset " + std::to_string(s.offset) + ", " +
                   std::to_string(s.width) + (s.width == 1 ? " byte, " : " bytes, ") +
                   TypeName(s.type);
      }
      details += " |\n";
    }
    md += "| " + std::to_string(f.number) + " | " + f.name + " | " + std::to_string(f.fixedSize) +
          " | " + kind + " | " + recno + " | " + (indexes.empty() ? "-" : indexes) + " |\n";
  }
  md += "\n## Indexes\n\n"
        "| Index | Data file | Name | Keys | Key bytes | Segments |\n"
        "|---|---|---|---|---|---|\n" +
        details;
  return md;
}
