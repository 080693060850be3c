/* prepayment_rules.cpp - see prepayment_rules.h. */
#include "prepayment_rules.h"

#include <cstring>

#include "kdb.h"
#include "ledger_amounts.h"
#include "ledger_session.h"
#include "records/ledger_entry_record.h"
#include "session.h"

namespace {

namespace led = ledger_entry_record;

bool IsPrePaymentProvider(const PrePaymentSettings& settings, const uint8_t* record) {
  return std::memcmp(record + led::kProvider.offset, settings.provider,
                     sizeof settings.provider) == 0;
}

PrePaymentCheck CheckWith(const uint8_t* providerOf, long account, long amount) {
  PrePaymentCheck c{true, {}, account, amount};
  std::memcpy(c.provider, providerOf + led::kProvider.offset, sizeof c.provider);
  return c;
}

}  // namespace

PrePaymentCheck PrePaymentCheckForDelete(const PrePaymentSettings& settings,
                                         const uint8_t* record) {
  if (!settings.enabled || !record) return PrePaymentCheck{};
  const uint8_t kind = GetU8(record, led::kKind);
  if ((kind != led::kTransactionKind && kind != led::kPrePaymentKind) ||
      IsPrePaymentProvider(settings, record))
    return PrePaymentCheck{};
  return CheckWith(record, GetI32(record, led::kAccount), GetI32(record, led::kAmount));
}

PrePaymentCheck PrePaymentCheckForChange(const PrePaymentSettings& settings,
                                         const uint8_t* before, const uint8_t* after) {
  if (!settings.enabled || !before || !after || GetU8(before, led::kKind) != led::kPrePaymentKind ||
      GetU8(after, led::kKind) != led::kPrePaymentKind)
    return PrePaymentCheck{};
  const bool sameProvider = std::memcmp(before + led::kProvider.offset,
                                        after + led::kProvider.offset, led::kProvider.width) == 0;
  const long oldAmount = GetI32(before, led::kAmount), newAmount = GetI32(after, led::kAmount);
  if (!sameProvider) {
    if (IsPrePaymentProvider(settings, before)) return PrePaymentCheck{};
    return CheckWith(before, GetI32(before, led::kAccount), oldAmount);
  }
  if (newAmount >= oldAmount || IsPrePaymentProvider(settings, after)) return PrePaymentCheck{};
  return CheckWith(after, GetI32(after, led::kAccount), Held32(static_cast<int64_t>(oldAmount) - newAmount));
}

PrePaymentOutcome PrePaymentDeleteCheck(HWND owner, long number) {
  const PrePaymentSettings settings = LoadPrePaymentSettings();
  if (!settings.enabled) return PREPAYMENT_NOT_ASKED;
  uint8_t record[led::kSize] = {};
  {
    LedgerFile history(DbCurrentSession(), led::kIndexTransaction);
    if (!history.handle() || !KDB_FindRec(history.handle(), led::kIndexTransaction, &number, record))
      return PREPAYMENT_NOT_ASKED;
  }
  const PrePaymentCheck c = PrePaymentCheckForDelete(settings, record);
  if (!c.check) return PREPAYMENT_NOT_ASKED;
  return PrePaymentCreditWarning(owner, c.provider, c.account, c.amount) ? PREPAYMENT_GO_ON
                                                                          : PREPAYMENT_STOP;
}
