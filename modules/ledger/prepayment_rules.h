/*
** prepayment_rules.h - when the ledger checks a transaction against the pre-payment credit
** warning, and with which provider, account and amount: a plain decision over the settings and
** the transaction records, and the check of a deletion that reads the transaction first.
*/
#ifndef TORVANE_LEDGER_PREPAYMENT_RULES_H
#define TORVANE_LEDGER_PREPAYMENT_RULES_H

#include <windows.h>

#include <cstdint>

#include "prepayment_warning.h"

/* What PrePaymentCreditWarning is to be asked about; `check` false: nothing to ask. */
struct PrePaymentCheck {
  bool check;
  uint8_t provider[4];
  long account;
  long amount;
};

/* Deleting transaction `record` (154 bytes): checked when the warning is enabled, the kind is
** 'Z' or 'f' and the provider is not the pre-payment provider; with the transaction's provider,
** account and amount. */
PrePaymentCheck PrePaymentCheckForDelete(const PrePaymentSettings& settings,
                                         const uint8_t* record);

/* Changing transaction `before` into `after`, both of kind 'f' (otherwise nothing is checked),
** when the warning is enabled: a new provider is checked with the old provider, account and
** amount unless the old provider is the pre-payment provider; the same provider with a lower
** amount is checked with the new provider and account and old - new amount unless it is the
** pre-payment provider. */
PrePaymentCheck PrePaymentCheckForChange(const PrePaymentSettings& settings,
                                         const uint8_t* before, const uint8_t* after);

/* Outcome of PrePaymentDeleteCheck. */
enum PrePaymentOutcome {
  PREPAYMENT_NOT_ASKED = 0, /* the rule does not apply: the ledger asks its usual question */
  PREPAYMENT_GO_ON = 1,     /* asked (or nothing to warn of) and the user lets it go on: the
                               ledger's usual delete confirmation is skipped */
  PREPAYMENT_STOP = 2       /* the user chose Cancel: the transaction stays as it was */
};

/* Before transaction `number` is deleted: loads the settings, reads the transaction through
** index 57 under the host's current session and, when the rule applies, runs the warning with
** `owner`. A transaction that cannot be read is not asked about. */
PrePaymentOutcome PrePaymentDeleteCheck(HWND owner, long number);

#endif
