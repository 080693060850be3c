/*
** payment_schedule.h - the arithmetic of a payment agreement: one period's interest, the number
** of instalments that pay a balance off, the size of the last instalment and the agreement's due
** dates. Plain functions over plain values; dates go through the host's date module.
**
** Money amounts are 32-bit signed in the ledger's unit, dates day numbers. Intervals: 0 monthly,
** 1 semi-monthly, 2 every 14 days, 3 every 7 days (agreement_record::Interval).
**
** Range: products and balances are worked in 64 bits, so no intermediate value wraps. A schedule
** whose balance (or an instalment's amount) leaves the 32-bit range, or that has not ended after
** kLongestSchedule periods, is refused: PaymentsToPayOff gives -1 and FinalPaymentAmount gives 0
** with the count -1. Neither walk can run without end, whatever the record holds.
*/
#ifndef TORVANE_LEDGER_PAYMENT_SCHEDULE_H
#define TORVANE_LEDGER_PAYMENT_SCHEDULE_H

#include <cstdint>

/* No schedule has more periods than the agreement's 16-bit instalment count can hold. */
constexpr long kLongestSchedule = 65535;

/* Interest of one period: balance x rate x 1/120000 (as a double), truncated toward zero to
** tenths of a unit, then rounded half up to a whole unit (toward zero for a negative product).
** The product is formed in 64 bits; a result beyond the 32-bit range is held at its limit. */
long PaymentInterest(long balance, long rate);

/* Number of instalments of `instalment` that pay `balance` off, from the due date `firstDue`
** on (interest per period by the interval's day rule). 0 when balance, date or instalment is 0;
** -1 when balance / instalment exceeds 400, when after more than 5 instalments the balance is
** not below the start, or when the schedule is refused (see above). */
long PaymentsToPayOff(long balance, long firstDue, short interval, long rate, long instalment);

/* Amount of instalment number `*count` of the schedule (the first period always bears
** interest). When the balance is paid before that instalment (or `*count` is not a later one),
** returns 0 and sets `*count` to the number of instalments after which nothing remains; 0 with
** `*count` = 0 when balance <= 0; 0 with `*count` = -1 when the schedule is refused. */
long FinalPaymentAmount(long balance, long firstDue, short interval, long rate, long* count,
                        long instalment);

/* Due dates of `agreement` (a 107-byte agreement record) from its first due date on: stores
** those in [from, to] into `dates`, at most `*capacity` of them, and sets `*capacity` to the
** number stored. to = 0 means no end. With from = 0 (count-only mode) nothing is stored; the
** count is of the dates before `to` and dates[0] receives the last of them (when *capacity >=
** 1). Returns the number of due dates before `from` (or `to`). from = to = 0 gives 0 with
** *capacity 0; so does a first due date that is not a date. An interval outside 0-3 gives 0 once
** the first date has been looked at. The walk ends where the library's dates end. */
long AgreementDueDates(const uint8_t* agreement, long from, long to, long* dates,
                       short* capacity);

#endif
