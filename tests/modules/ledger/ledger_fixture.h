/*
** ledger_fixture.h - what the ledger's database tests share: a practice database in a fresh data
** folder with the host's session started (DbTest), record images of agreements and ledger
** entries written through the real library, a walk over every record of a data file, and a count
** of the sessions the code under test starts.
*/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "kdb.h"

struct AgreementSeed {
  long number;
  uint8_t state;
  long account;
  const char* date;  // "YYYY-MM-DD" or "0"
  long financed, instalment;
  const char* firstDue;
  uint8_t interval;
  uint16_t count;
  long rate;
};

struct EntrySeed {
  long patient;  // the index-56 key's first part: the agreement's account
  long account;  // the index-58 key's first part
  char kind;
  const char* date;
  uint8_t type;
  long amount;
  uint8_t flags;
  const char* provider = "";  // up to 4 characters, blank-padded
  uint8_t secondType = 0;
};

std::vector<uint8_t> AgreementImage(const AgreementSeed& s);
std::vector<uint8_t> EntryImage(const EntrySeed& s, long transaction);

class LedgerDbTest : public DbTest {
 protected:
  void TearDown() override;
  /* Data file `file` opened under the host's session (once), closed at the end of the test. */
  KDB_HANDLE File(short file);
  void Add(short file, std::vector<uint8_t> image);
  void AddAgreement(const AgreementSeed& s) { Add(124, AgreementImage(s)); }
  /* Adds the entry with the next transaction number and returns that number. */
  long AddEntry(const EntrySeed& s);
  /* Closes the files File opened (another session may then open them exclusively). */
  void CloseFiles();
  /* Deletes every record of data file `file`. */
  void DeleteAll(short file);
  /* Every record of `file` in record order (fixed part, `size` bytes). */
  std::vector<std::vector<uint8_t>> Records(short file, int size);

 private:
  std::vector<std::pair<short, KDB_HANDLE>> files_;
  long nextTransaction_ = 1;
};

/* Counts the sessions started through the binding (each is still started by the library) while
** it lives; `fail` makes every start fail instead. */
class SessionStarts {
 public:
  explicit SessionStarts(bool fail = false);
  ~SessionStarts();
  SessionStarts(const SessionStarts&) = delete;
  SessionStarts& operator=(const SessionStarts&) = delete;
  int count() const;
};
