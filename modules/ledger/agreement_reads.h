/*
** agreement_reads.h - the record reads of the payment agreements: an agreement by its number
** (data file 124 through index 126) and the sums of an account's ledger entries that count for
** an agreement (the 'Z' entries of index 56). They call the record-database library directly;
** records not found, files that cannot be opened and sessions that cannot be had give 0, and
** nothing is shown.
*/
#ifndef TORVANE_LEDGER_AGREEMENT_READS_H
#define TORVANE_LEDGER_AGREEMENT_READS_H

#include <cstdint>

#include "kdb.h"

/* What the counted ledger entries of an agreement add up to. */
struct LedgerTotals {
  long lastPayment; /* amount (as posted) of the latest counted payment, 0 when none */
  long type4Sum;    /* sum of |amount| of the type-4 entries */
  long type8Sum;    /* sum of |amount| of the type-8 entries */
};

/* Reads agreement `number` into `record` (107 bytes, zeroed first) by the index-126 key
** {1, number}. With `file` (an open handle on the agreements, e.g. of a caller's walk) only the
** search is made; without one the file is opened and closed here under the ledger's session.
** Nonzero when found; 0 for number 0 (record untouched), not found or any failure. */
short ReadAgreement(long number, uint8_t* record, KDB_HANDLE file);

/* The agreement date of agreement `number`; 0 when it is not found. */
long AgreementDate(long number, KDB_HANDLE file);

/* Walks the account's 'Z' entries (index 56, key {account, 'Z'}) dated in [from, to]: type 1
** with flag bit 0 counts as a payment (the latest by date is the last payment), types 4 and 8
** are summed by absolute amount, everything else is skipped. Returns the sum of the absolute
** payment amounts; `*lastPaymentDate` (0 when none) and `*totals` are zeroed first. Sums beyond
** the 32-bit range are held at its limit. */
long SumAgreementLedger(long account, long* lastPaymentDate, LedgerTotals* totals, long to,
                        long from);

#endif
