/*
** ledger_amounts.h - money sums of the ledger are worked in 64 bits and handed on in the 32-bit
** fields of its records, held at the limits rather than wrapped.
*/
#ifndef TORVANE_LEDGER_LEDGER_AMOUNTS_H
#define TORVANE_LEDGER_LEDGER_AMOUNTS_H

#include <climits>
#include <cstdint>

/* `v` held within the 32-bit signed range. */
inline int32_t Held32(int64_t v) {
  return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

/* Whether `v` fits the 32-bit signed range. */
inline bool Fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

#endif
