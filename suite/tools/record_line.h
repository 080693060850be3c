/*
** record_line.h - one record as a readable line for "pelloradb dump": its position, its key in
** every index of its file (decoded by segment type), the printable texts of the record, and the
** text part of a variable-length record.
*/
#pragma once

#include "kdb_admin.h"

#include <cstdint>
#include <string>
#include <vector>

struct DumpIndex {
  KDBA_INDEX index;
  std::vector<KDBA_SEGMENT> segments;
};

struct DumpFile {
  KDBA_FILE file;
  std::vector<DumpIndex> indexes;
};

/* The dictionary entry of data file `number`; false when it is not in the dictionary. */
bool LoadDumpFile(short number, DumpFile* out);

/* The line of a record image of `length` bytes at `position`. */
std::string RecordLine(const DumpFile& file, long position, const uint8_t* record, long length);
