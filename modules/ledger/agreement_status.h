/*
** agreement_status.h - the status of a payment agreement on a day: balance, next due date,
** amounts past due and due now, instalments remaining and past due, and the last payment, as
** the ledger's aging report reads it for every agreement.
*/
#ifndef TORVANE_LEDGER_AGREEMENT_STATUS_H
#define TORVANE_LEDGER_AGREEMENT_STATUS_H

#include <cstdint>

/* Computes the status of `agreement` (a 107-byte agreement record) on `today` into `status`
** (29 bytes, agreement_status_record.h) from the account's ledger entries since the agreement
** date. A balance of 0 or below shows balance 0, the first due date as next due and nothing due.
** Amounts beyond the 32-bit range are held at its limit; the instalments past due are counted
** only for a positive instalment and held at 255. */
void AgreementStatus(const uint8_t* agreement, uint8_t* status, long today);

#endif
