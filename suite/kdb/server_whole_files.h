/*
** server_whole_files.h - the small, read-mostly data files the server store keeps whole: the
** procedure codes (1), the resources, providers among them (6), and the definitions (47), read
** by nearly every record window and written by an administrator now and then.
**
** Every write to one of their tables (records and index entries alike, by any program) moves
** the file's row in kdb_changes, by a statement trigger in the writing transaction. A store
** reads the counts once per read snapshot, at the first read of such a file in it, and answers
** the file's reads from its copy while the copy was loaded at the count the snapshot sees;
** otherwise it loads the file again, in that snapshot. So no copy is used past a change the
** snapshot would see, and a chart's thousand code lookups cost no round trip after the first.
** A database made before the counts existed gets them when a store opens it.
*/
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "storage.h"

namespace kdb {

/* Whether data file `file` is kept whole. */
bool KeptWhole(int file);

/* Whether the counts and their triggers stand on every table of the files kept whole: one
** row, true (an error or false: not yet). */
std::string WholeFilesReadySql();
/* Makes them (the table, its function, a trigger per table, a row per file), run in order;
** again harmless. */
std::vector<std::string> WholeFilesSql();
/* The counts: file, count. */
constexpr const char* kChangeCountsSql = "SELECT file, changes FROM kdb_changes";

/* A copy of one such file as one snapshot saw it. */
class WholeFile {
 public:
  /* More records than this and the file is read from the server as any other. */
  static constexpr size_t kMaxRecords = 20000;

  int64_t changes = -1; /* the count the copy was loaded at; -1 none */
  bool tooBig = false;
  std::map<int64_t, Bytes> records;
  /* By index number: its entries in index order (key image bytewise, then record number). */
  std::unordered_map<int, std::vector<std::pair<Bytes, int64_t>>> entries;

  void Clear() {
    changes = -1;
    tooBig = false;
    records.clear();
    entries.clear();
  }
  int Read(int64_t recno, Bytes* record) const;
  int Step(bool next, int64_t from, Found* out) const;
  /* The rows, at most `limit`, that a seek of `kind` from a/recno within b finds first and on
  ** in its direction, with their keys (none when `keys` is null); no rows for a checked kind
  ** whose anchor entry is gone. 0, or 90 when an entry's record is missing. */
  int Seek(const IndexDef& index, SeekKind kind, const uint8_t* a, int aLength, int64_t recno,
           const uint8_t* b, int bLength, size_t limit, std::vector<Found>* rows,
           std::vector<Bytes>* keys) const;
};

}  // namespace kdb
