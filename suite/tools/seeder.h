/*
** seeder.h - writes the practice's records for the seeding commands: one function per record
** kind, each building the record image from its layout header and adding it through the
** library. A Seeder opens each data file on first use and keeps it open until it is destroyed.
*/
#pragma once

#include "records/record_field.h"
#include "tool_session.h"

#include <cstdint>
#include <map>

struct ResourceSeed {
  uint8_t type;           /* resource_record::Type */
  const char* id;         /* up to 4 characters */
  const char* last;       /* last name, or the operatory title for operatories */
  const char* first;
  const char* middle;
  const char* title;      /* degree or operatory title */
  uint8_t secondary;      /* providers: 1 = secondary */
  uint8_t inactive;
};

struct PatientSeed {
  int32_t id, familyId, guarantorId, addressId;
  const char *last, *first, *middle, *preferred, *chart, *identity, *provider;
  int32_t birthDate;
  uint8_t relation, status;
  uint64_t definitionFlags; /* bit n marks definition n + 1 of type 2 */
  uint8_t mark = 0;         /* a marked patient */
};

struct HistorySeed {
  int32_t patient, account, date, codeId;
  uint8_t kind, tooth;
  const char* surfaces; /* e.g. "10100": a non-zero byte per involved surface */
  int32_t endDate;
  const char* provider;
  int32_t fee;
};

struct AddressSeed {
  int32_t id;
  const char *street, *city, *state, *zip, *phone;
};

class Seeder {
 public:
  explicit Seeder(ToolSession& db) : db_(db) {}
  ~Seeder();
  Seeder(const Seeder&) = delete;
  Seeder& operator=(const Seeder&) = delete;

  /* Each returns false after the failure has been reported. */
  bool Resource(const ResourceSeed& seed);
  bool ProcedureCode(int32_t id, const char* code, const char* description, int32_t fee,
                     uint8_t dentitionSwitch);
  bool Address(const AddressSeed& seed);
  bool Patient(const PatientSeed& seed);
  /* Numbers the entry with the next transaction number. */
  bool History(const HistorySeed& seed);
  /* A note of `type` (note_record::Type) with the whole text. */
  bool Note(uint8_t type, int32_t patient, int32_t date, const char* text);
  bool Definition(uint8_t type, uint8_t number, const char* text);
  bool MonthEnd(int year, int month, int32_t closedOn);
  /* An exam and its index record of the same patient and date. */
  bool Exam(int32_t patient, int32_t date, const char* provider, double firstValue,
            double secondValue);
  /* A periodontal exam; `depth(tooth, site)` gives the probing depths (sites 0-5) and
  ** `bleeding(tooth)` whether the tooth bled. */
  bool PerioExam(int32_t patient, int32_t date, const char* provider,
                 uint8_t (*depth)(int tooth, int site), bool (*bleeding)(int tooth));

  /* The number of records added so far. */
  long Added() const { return added_; }
  /* The highest key of `index`, an index on the single 32-bit field `keyField` of `file`
  ** (0 when the file is empty); false after a reported failure. */
  bool HighestKey(short file, short index, RecordField keyField, int32_t* highest);
  /* Adds a record image that a demo file built itself; numbers the library gives are written
  ** into the image. */
  bool Record(short file, void* record, const char* what) { return Add(file, record, what); }
  /* Hands out the next transaction number of the procedure history (the one History uses). */
  bool NextTransaction(int32_t* number);

 private:
  KDB_HANDLE File(short file);
  bool Add(short file, void* record, const char* what);

  ToolSession& db_;
  std::map<short, KDB_HANDLE> files_;
  int32_t nextTransaction_ = 0;
  long added_ = 0;
};
