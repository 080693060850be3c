/* agreement_status.cpp - see agreement_status.h. */
#include "agreement_status.h"

#include <algorithm>
#include <cstring>

#include "agreement_reads.h"
#include "ledger_amounts.h"
#include "payment_schedule.h"
#include "records/agreement_record.h"
#include "records/agreement_status_record.h"

namespace {

namespace agr = agreement_record;
namespace st = agreement_status_record;

constexpr int64_t kMostPastCount = 255; /* the 8-bit field's largest value */

}  // namespace

void AgreementStatus(const uint8_t* agreement, uint8_t* status, long today) {
  if (!agreement || !status) return;
  const long account = GetI32(agreement, agr::kAccount);
  const long financed = GetI32(agreement, agr::kFinanced);
  const long instalment = GetI32(agreement, agr::kInstalment);
  const short interval = GetU8(agreement, agr::kInterval);
  const long rate = GetI32(agreement, agr::kRate);
  const long n = static_cast<uint16_t>(GetI16(agreement, agr::kCount));

  long nextDue = GetI32(agreement, agr::kFirstDue);
  int64_t pastDue = 0, due = 0;
  long remaining = 0;
  int64_t pastCount = 0;

  long lastPaymentDate = 0;
  LedgerTotals totals{};
  const long paid = SumAgreementLedger(account, &lastPaymentDate, &totals, today,
                                       GetI32(agreement, agr::kDate));
  int64_t balance = static_cast<int64_t>(financed) + totals.type4Sum + totals.type8Sum - paid;
  if (balance < 0) balance = 0;
  balance = Held32(balance);

  if (balance > 0) {
    short capacity = 1;
    const long passed = AgreementDueDates(agreement, today, 0, &nextDue, &capacity);
    const long p = std::min(passed, n);
    remaining = PaymentsToPayOff(static_cast<long>(balance), nextDue, interval, rate, instalment);
    pastDue = static_cast<int64_t>(instalment) * p - paid + totals.type8Sum;
    if (p == n - 1) {
      long count = n;
      due = FinalPaymentAmount(financed, nextDue, interval, rate, &count, instalment) + pastDue;
    } else if (p >= n) {
      long count = p;
      pastDue = pastDue - instalment +
                FinalPaymentAmount(financed, nextDue, interval, rate, &count, instalment);
      due = pastDue;
    } else {
      due = pastDue + instalment;
    }
    if (pastDue > 0 && instalment > 0)
      pastCount = std::min((pastDue + instalment - 1) / instalment, kMostPastCount);
  }

  std::memset(status, 0, st::kSize);
  PutI32(status, st::kNextDue, nextDue);
  PutI32(status, st::kBalance, Held32(balance));
  PutI32(status, st::kPastDue, Held32(std::max<int64_t>(pastDue, 0)));
  PutI32(status, st::kDueNow, Held32(std::max<int64_t>(due, 0)));
  PutI32(status, st::kRemaining, remaining);
  PutU8(status, st::kPastCount, static_cast<uint8_t>(pastCount));
  PutI32(status, st::kLastPaymentDate, lastPaymentDate);
  PutI32(status, st::kLastPaymentAmount, totals.lastPayment);
}
