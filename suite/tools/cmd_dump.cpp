/*
** cmd_dump.cpp - "pelloradb dump DIR FILE [--index N]": every record of a data file as a
** readable line, in record-number order, or in the order of index N of that file.
*/
#include "dump_clinical.h"
#include "record_line.h"
#include "tool_command.h"
#include "tool_session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool ParseNumber(const char* text, short* value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end || v <= 0 || v > 32767) return false;
  *value = static_cast<short>(v);
  return true;
}

int RunDump(int argc, char** argv);
const ToolCommand kDump = {"dump", "DIR FILE [--index N]",
                           "prints every record of data file FILE, in record order or in the "
                           "order of its index N",
                           RunDump};
ToolCommandRegistrar registrar(kDump);

int RunDump(int argc, char** argv) {
  short number = 0, order = 0;
  if (argc != 3 && argc != 5) return ToolUsage(kDump, "expected the data folder and a file number");
  if (!ParseNumber(argv[2], &number)) return ToolUsage(kDump, "FILE must be a data file number");
  if (argc == 5 && (std::strcmp(argv[3], "--index") || !ParseNumber(argv[4], &order)))
    return ToolUsage(kDump, "expected --index and an index number");
  DumpFile file;
  if (!LoadDumpFile(number, &file)) {
    std::fprintf(stderr, "pelloradb dump: %d is not a data file of the dictionary "
                         "(docs/data-dictionary.md lists them)\n", number);
    return kToolExitUsage;
  }
  if (order) {
    bool known = false;
    for (const DumpIndex& x : file.indexes) known = known || x.index.number == order;
    if (!known) {
      std::string list;
      for (const DumpIndex& x : file.indexes) list += " " + std::to_string(x.index.number);
      std::fprintf(stderr, "pelloradb dump: data file %d has no index %d; its indexes are:%s\n",
                   number, order, list.empty() ? " none" : list.c_str());
      return kToolExitUsage;
    }
  }
  ToolSession db("dump");
  if (const int rc = db.Open(argv[1])) return rc;
  const KDB_HANDLE handle = db.OpenFile(number);
  if (!handle) return kToolExitFailure;
  const short walk = order ? order : number;
  std::printf("# data file %d (%s), %s\n", number, file.file.name,
              order ? ("index " + std::to_string(order) + " order").c_str() : "record order");
  std::vector<uint8_t> fixed(file.file.fixedSize + 1), whole;
  long count = 0;
  while (KDB_NextRec(handle, walk, fixed.data())) {
    const long length = KDB_GetVarRecLength(handle);
    const uint8_t* record = fixed.data();
    long shown = file.file.fixedSize;
    if (file.file.variable && length > file.file.fixedSize) {
      whole.assign(length + 1, 0);
      if (!KDB_ReadEntireVarRec(handle, whole.data())) break;
      record = whole.data();
      shown = length;
    } else if (file.file.variable) {
      shown = length;
    }
    std::printf("%s%s\n", RecordLine(file, KDB_GetFilePos(handle), record, shown).c_str(),
                ClinicalDetail(number, record, shown).c_str());
    ++count;
  }
  const short error = db.LastError(); /* closing the file sets the session's last error */
  KDB_CloseFile(handle);
  if (error != KDB_ERR_NOT_FOUND) return db.Fail("reading data file " + std::to_string(number), error);
  std::printf("# %ld record(s)\n", count);
  return kToolExitOk;
}

}  // namespace
