/*
** bench_raw.h - the raw SQLite side of the benchmark: prepared statements on the practice
** database's own tables (d55 records, x56/x57/x58/x63 key images of the history file) that do
** what each library call does, and the statements the library itself runs, for comparison.
*/
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr short kHistoryFile = 55;
constexpr int kHistorySize = 154;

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

  /* Each copies the record found into `record`; false when there is none. */
  bool FindTransaction(int32_t transaction, uint8_t* record);
  bool LibraryFindTransaction(int32_t transaction, uint8_t* record);
  bool FindPatientAtOrAfter(int32_t patient, uint8_t* record);
  bool LibraryFindAtOrAfter(int32_t patient, uint8_t* record);
  void PositionAtPatient(int32_t patient, RawCursor* cursor);
  bool Next(RawCursor* cursor, uint8_t* record);
  bool LibraryNext(RawCursor* cursor, uint8_t* record);
  /* The number of records of the patient's set read. */
  int WalkPatient(int32_t patient, uint8_t* record);
  int LibraryWalkPatient(int32_t patient, uint8_t* record);
  /* The library's statements of a set walk, all inside one read transaction: what a walk costs
  ** when each member does not open and close a read transaction of its own. */
  int LibraryWalkPatientInOneRead(int32_t patient, uint8_t* record);
  /* PRAGMA data_version: whether another connection changed the database since the last call. */
  int DataVersion();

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
               *libNext_ = nullptr, *walk_ = nullptr, *libWalkFirst_ = nullptr,
               *libWalkAfter_ = nullptr, *begin_ = nullptr, *beginRead_ = nullptr, *dataVersion_ = nullptr, *commit_ = nullptr,
               *insert_ = nullptr, *update_ = nullptr, *remove_ = nullptr;
  sqlite3_stmt* addKey_[4] = {};
  sqlite3_stmt* removeKey_[4] = {};
};
