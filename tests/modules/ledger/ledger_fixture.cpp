/* ledger_fixture.cpp - see ledger_fixture.h. */
#include "ledger_fixture.h"

#include <cstring>

#include "binding.h"
#include "ledger_test_dates.h"
#include "records/agreement_record.h"
#include "records/ledger_entry_record.h"
#include "session.h"

namespace agr = agreement_record;
namespace led = ledger_entry_record;

std::vector<uint8_t> AgreementImage(const AgreementSeed& s) {
  std::vector<uint8_t> r(agr::kSize, 0);
  uint8_t* p = r.data();
  PutU8(p, agr::kState, s.state);
  PutI32(p, agr::kNumber, s.number);
  PutI32(p, agr::kAccount, s.account);
  PutI32(p, agr::kDate, Day(s.date));
  PutI32(p, agr::kFinanced, s.financed);
  PutI32(p, agr::kInstalment, s.instalment);
  PutI32(p, agr::kFirstDue, Day(s.firstDue));
  PutU8(p, agr::kInterval, s.interval);
  PutI16(p, agr::kCount, static_cast<int16_t>(s.count));
  PutI32(p, agr::kRate, s.rate);
  return r;
}

std::vector<uint8_t> EntryImage(const EntrySeed& s, long transaction) {
  std::vector<uint8_t> r(led::kSize, 0);
  uint8_t* p = r.data();
  PutI32(p, led::kPatient, s.patient);
  PutI32(p, led::kTransaction, transaction);
  PutI32(p, led::kAccount, s.account);
  PutU8(p, led::kKind, static_cast<uint8_t>(s.kind));
  PutI32(p, led::kDate, Day(s.date));
  PutU8(p, led::kEntryType, s.type);
  PutU8(p, led::kSecondType, s.secondType);
  PutPadded(p, led::kProvider, s.provider);
  PutI32(p, led::kAmount, s.amount);
  PutU8(p, led::kFlags, s.flags);
  return r;
}

void LedgerDbTest::TearDown() {
  CloseFiles();
  DbTest::TearDown();
}

void LedgerDbTest::CloseFiles() {
  for (const auto& f : files_) KDB_CloseFile(f.second);
  files_.clear();
}

void LedgerDbTest::DeleteAll(short file) {
  const KDB_SESSION session = KDB_StartSession(1);  // a fresh handle walks from the first record
  const KDB_HANDLE h = session ? KDB_OpenFile(session, file) : 0;
  std::vector<uint8_t> r(8192, 0);
  while (h && KDB_NextRec(h, file, r.data())) ASSERT_TRUE(KDB_DeleteCurRec(h));
  if (h) KDB_CloseFile(h);
  if (session) KDB_EndSession(session);
}

KDB_HANDLE LedgerDbTest::File(short file) {
  for (const auto& f : files_)
    if (f.first == file) return f.second;
  const KDB_HANDLE h = KDB_OpenFile(DbCurrentSession(), file);
  EXPECT_NE(h, 0) << "open " << file;
  if (h) files_.emplace_back(file, h);
  return h;
}

void LedgerDbTest::Add(short file, std::vector<uint8_t> image) {
  const KDB_HANDLE h = File(file);
  ASSERT_TRUE(h && KDB_AddRec(h, image.data()))
      << "add to " << file << ": error " << KDB_GetLastErrorNum(DbCurrentSession());
}

long LedgerDbTest::AddEntry(const EntrySeed& s) {
  const long number = nextTransaction_++;
  Add(led::kFile, EntryImage(s, number));
  return number;
}

std::vector<std::vector<uint8_t>> LedgerDbTest::Records(short file, int size) {
  std::vector<std::vector<uint8_t>> all;
  const KDB_SESSION session = KDB_StartSession(1);  // its own handle: no current record moves
  const KDB_HANDLE h = session ? KDB_OpenFile(session, file) : 0;
  std::vector<uint8_t> r(size + 64, 0);
  while (h && KDB_NextRec(h, file, r.data())) all.emplace_back(r.begin(), r.begin() + size);
  if (h) KDB_CloseFile(h);
  if (session) KDB_EndSession(session);
  return all;
}

namespace {
int g_starts = 0;
bool g_fail = false;
void* g_realStart = nullptr;
KDB_SESSION WINAPI CountedStart(short mode) {
  ++g_starts;
  if (g_fail) return 0;
  return reinterpret_cast<KDB_SESSION(WINAPI*)(short)>(g_realStart)(mode);
}
}  // namespace

SessionStarts::SessionStarts(bool fail) {
  g_starts = 0;
  g_fail = fail;
  g_realStart = PlatformReplaceEntry(PE_KDB_StartSession, reinterpret_cast<void*>(CountedStart));
}
SessionStarts::~SessionStarts() { PlatformReplaceEntry(PE_KDB_StartSession, g_realStart); }
int SessionStarts::count() const { return g_starts; }
