/*
** bench_raw.h - the raw SQLite side of the benchmark: prepared statements on the practice
** database's own tables (d55 records, x56/x57/x58/x63 key images of the history file, d1/x2 the
** procedure codes) that do what each library call does, and the statements the library itself
** runs, for comparison. Each runs in autocommit (a read transaction per statement) unless the
** caller opened a read transaction with BeginRead: then they all read inside it (the floor).
*/
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "records/history_record.h"
#include "records/procedure_code_record.h"

constexpr short kHistoryFile = history_record::kFile;
constexpr int kHistorySize = history_record::kSize;

/* A history record image with the fields the indexes read. */
std::vector<uint8_t> HistoryImage(int32_t patient, int32_t transaction, int32_t date);

/* A seeded history entry to search for. */
struct HistorySample {
  int32_t patient;
  int32_t transaction;
};

/* Where a raw walk through index 56 stands: the entry's key image and record number. */
struct RawCursor {
  std::vector<uint8_t> key;
  int64_t recno = 0;
};

class RawDatabase {
 public:
  ~RawDatabase();
  /* Opens the database file read-write with the library's settings (WAL, synchronous FULL). */
  bool Open(const std::string& path);
  /* `count` random entries of patients with full histories; returns the number of history
  ** records in the file. */
  long HistorySamples(int count, std::vector<HistorySample>* samples);
  int32_t HighestTransaction();
  /* A read transaction around the reads that follow, until EndRead. */
  bool BeginRead();
  void EndRead();

  /* Each copies the record found into `record`; false when there is none. */
  bool FindTransaction(int32_t transaction, uint8_t* record);
  bool LibraryFindTransaction(int32_t transaction, uint8_t* record);
  bool FindPatientAtOrAfter(int32_t patient, uint8_t* record);
  bool LibraryFindAtOrAfter(int32_t patient, uint8_t* record);
  void PositionAtPatient(int32_t patient, RawCursor* cursor);
  bool Next(RawCursor* cursor, uint8_t* record);
  bool LibraryNext(RawCursor* cursor, uint8_t* record);
  bool FindCode(int32_t code, uint8_t* record);
  /* The number of records of the patient's set read. With `code`, each entry's procedure
  ** code is found too (into `code`), as condition gathering does, and the number is that of
  ** the entries whose code was found; with `findTimes` each code find is timed into it. */
  int WalkPatient(int32_t patient, uint8_t* record, uint8_t* code = nullptr,
                  std::vector<double>* findTimes = nullptr);
  /* The library's cursor statement over the patient's set, stepped to its end. */
  int LibraryWalkPatient(int32_t patient, uint8_t* record);

  /* One transaction each, keeping the four indexes of the history file. */
  bool Add(const uint8_t* record, int64_t* recno);
  bool Rewrite(int64_t recno, const uint8_t* record);
  bool Delete(int64_t recno, const uint8_t* record);

 private:
  sqlite3_stmt* Prepare(const char* sql);
  bool Exec(sqlite3_stmt* st);

  sqlite3* db_ = nullptr;
  bool failed_ = false;
  std::vector<sqlite3_stmt*> all_;
  sqlite3_stmt *find_ = nullptr, *libFind_ = nullptr, *atOrAfter_ = nullptr,
               *libAtOrAfter_ = nullptr, *position_ = nullptr, *next_ = nullptr,
               *libNext_ = nullptr, *walk_ = nullptr, *libWalk_ = nullptr, *code_ = nullptr,
               *begin_ = nullptr, *beginRead_ = nullptr, *commit_ = nullptr,
               *insert_ = nullptr, *update_ = nullptr, *remove_ = nullptr;
  sqlite3_stmt* addKey_[4] = {};
  sqlite3_stmt* removeKey_[4] = {};
};
