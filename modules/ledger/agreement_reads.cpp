/* agreement_reads.cpp - see agreement_reads.h. */
#include "agreement_reads.h"

#include <cstring>

#include "ledger_amounts.h"
#include "ledger_session.h"
#include "records/agreement_record.h"
#include "records/ledger_entry_record.h"

namespace {

namespace agr = agreement_record;
namespace led = ledger_entry_record;

constexpr int kLedgerKeySize = 5; /* {32-bit account, kind letter} */

int64_t Magnitude(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

short Search(KDB_HANDLE file, long number, uint8_t* record) {
  uint8_t key[agr::kStateNumberKeySize];
  key[0] = agr::kLedgerState;
  std::memcpy(key + 1, &number, 4);
  return file && KDB_FindRec(file, agr::kIndexStateNumber, key, record) ? 1 : 0;
}

}  // namespace

short ReadAgreement(long number, uint8_t* record, KDB_HANDLE file) {
  if (number == 0 || !record) return 0;
  std::memset(record, 0, agr::kSize);
  if (file) return Search(file, number, record);
  LedgerSession session;
  LedgerFile agreements(session.id(), agr::kIndexStateNumber);
  return Search(agreements.handle(), number, record);
}

long AgreementDate(long number, KDB_HANDLE file) {
  uint8_t record[agr::kSize] = {};
  return ReadAgreement(number, record, file) ? GetI32(record, agr::kDate) : 0;
}

long SumAgreementLedger(long account, long* lastPaymentDate, LedgerTotals* totals, long to,
                        long from) {
  long ignoredDate = 0;
  LedgerTotals ignoredTotals;
  if (!lastPaymentDate) lastPaymentDate = &ignoredDate;
  if (!totals) totals = &ignoredTotals;
  *lastPaymentDate = 0;
  *totals = LedgerTotals{0, 0, 0};

  LedgerSession session;
  LedgerFile history(session.id(), led::kIndexPatient);
  if (!history.handle()) return 0;
  uint8_t key[kLedgerKeySize];
  std::memcpy(key, &account, 4);
  key[4] = led::kTransactionKind;
  uint8_t entry[led::kSize] = {};
  LedgerSet set(KDB_StartSet(history.handle(), led::kIndexPatient, 0, key, entry, kLedgerKeySize));
  if (!set.id()) return 0;

  int64_t payments = 0, type4 = 0, type8 = 0;
  long latest = 0;
  int32_t latestAmount = 0;
  do {
    const long date = GetI32(entry, led::kDate);
    if (date < from || date > to) continue;
    const int32_t amount = GetI32(entry, led::kAmount);
    switch (GetU8(entry, led::kEntryType)) {
      case led::kPayment:
        if (!(GetU8(entry, led::kFlags) & led::kAgreementPaymentFlag)) break;
        payments += Magnitude(amount);
        if (date > latest) latest = date, latestAmount = amount;
        break;
      case led::kType4: type4 += Magnitude(amount); break;
      case led::kType8: type8 += Magnitude(amount); break;
      default: break;
    }
  } while (KDB_NextRecInSet(set.id(), entry));

  *lastPaymentDate = latest;
  *totals = LedgerTotals{latestAmount, Held32(type4), Held32(type8)};
  return Held32(payments);
}
