/*
** demo_ledger.h - the ledger's part of the demo practice: payment agreements of every interval
** with their payments and fees, pre-payment transactions, a treatment-plan case with its note
** and planned procedures with and without a case, and the suite's recorded date.
*/
#pragma once

#include <cstdint>

#include "seeder.h"

/* Adds the ledger's demo records, dated relative to `today`. False after a reported failure. */
bool SeedLedgerDemo(Seeder& seed, int32_t today);
