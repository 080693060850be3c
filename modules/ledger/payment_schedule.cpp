/* payment_schedule.cpp - see payment_schedule.h. */
#include "payment_schedule.h"

#include "dates.h"
#include "ledger_amounts.h"
#include "records/agreement_record.h"

namespace {

namespace agr = agreement_record;

/* 1/120000 as the ledger has always multiplied by it. */
constexpr double kInterestFactor = 8.333333333333334e-6;
/* PaymentsToPayOff refuses schedules longer than this many instalments (by balance/instalment). */
constexpr int64_t kMostInstalments = 400;
/* The semi-monthly low day never passes this one in the due dates. */
constexpr short kMidMonth = 15;

int64_t InterestOf(int64_t balance, int64_t rate) {
  const int64_t product = balance * rate;  // both within 32 bits: exact in 64
  const int64_t tenths = static_cast<int64_t>(static_cast<double>(product) * kInterestFactor);
  if (tenths == 0) return 0;
  return tenths / 10 + (tenths % 10 >= 5 ? 1 : 0);
}

struct Parts {
  short year = 0, month = 0, day = 0;
};

Parts Split(long date) {
  Parts p;
  DateSplit(date, &p.year, &p.month, &p.day);
  return p;
}

/* `day`, or the month's last day when the month is shorter. */
short ClampToMonth(short year, short month, short day) {
  const short last = DateDaysInMonth(year, month);
  return day > last ? last : day;
}

/* `day` (or the month's last day) of the month after the one of `p`. */
long NextMonthOn(const Parts& p, short day) {
  short year = p.year, month = static_cast<short>(p.month + 1);
  if (month > 12) month = 1, ++year;
  return DateMake(year, month, ClampToMonth(year, month, day));
}

/* The semi-monthly days from the first due date's day. */
void SemiMonthlyDays(short firstDay, short* low, short* high) {
  if (firstDay > kMidMonth) {
    *low = static_cast<short>(firstDay - kMidMonth);
    *high = firstDay;
  } else {
    *low = firstDay;
    *high = static_cast<short>(firstDay + kMidMonth);
  }
}

/* Semi-monthly step shared by both walks: from a day above the middle of the month to the low
** day of the next month, otherwise to the high day (or the last day) of the same month. */
long SemiMonthlyStep(const Parts& p, short low, short high) {
  if (p.day > kMidMonth) return NextMonthOn(p, low);
  return DateMake(p.year, p.month, ClampToMonth(p.year, p.month, high));
}

/* The periods of the two payment computations: a monthly date stays where it is, the others
** move as the due dates do (without the clamp of the semi-monthly low day). */
class PaymentPeriods {
 public:
  PaymentPeriods(long firstDue, short interval) : date_(firstDue), interval_(interval) {
    parts_ = Split(date_);
    SemiMonthlyDays(parts_.day, &low_, &high_);
  }
  bool Known() const { return interval_ >= agr::kMonthly && interval_ <= agr::kWeekly; }
  /* Whether the current period bears interest: monthly always, the others only up to their
  ** day of the month. */
  bool BearsInterest() const {
    switch (interval_) {
      case agr::kMonthly: return true;
      case agr::kSemiMonthly: return parts_.day <= 15;
      case agr::kBiWeekly: return parts_.day <= 14;
      case agr::kWeekly: return parts_.day <= 7;
      default: return false;
    }
  }
  void Advance() {
    switch (interval_) {
      case agr::kSemiMonthly: date_ = SemiMonthlyStep(parts_, low_, high_); break;
      case agr::kBiWeekly: date_ = DateAdjust(date_, 1, DATE_DAYS, 14); break;
      case agr::kWeekly: date_ = DateAdjust(date_, 1, DATE_DAYS, 7); break;
      default: return;  // monthly and unknown intervals stay on the date
    }
    parts_ = Split(date_);
  }

 private:
  long date_;
  short interval_;
  Parts parts_;
  short low_ = 0, high_ = 0;
};

}  // namespace

long PaymentInterest(long balance, long rate) {
  return Held32(InterestOf(balance, rate));
}

long PaymentsToPayOff(long balance, long firstDue, short interval, long rate, long instalment) {
  if (balance == 0 || firstDue == 0 || instalment == 0) return 0;
  if (static_cast<int64_t>(balance) / instalment > kMostInstalments) return -1;
  PaymentPeriods periods(firstDue, interval);
  const int64_t start = balance;
  int64_t left = balance;
  long count = 0;
  while (left > 0) {
    const int64_t interest = periods.BearsInterest() ? InterestOf(left, rate) : 0;
    periods.Advance();
    if (!Fits32(left + interest)) return -1;
    left = left + interest - instalment;
    ++count;
    if (count > 5 && left >= start) return -1;
    if (count >= kLongestSchedule && left > 0) return -1;
  }
  return count;
}

long FinalPaymentAmount(long balance, long firstDue, short interval, long rate, long* count,
                        long instalment) {
  long ignored = 0;
  if (!count) count = &ignored;
  if (balance <= 0) {
    *count = 0;
    return 0;
  }
  PaymentPeriods periods(firstDue, interval);
  int64_t interest = periods.Known() ? InterestOf(balance, rate) : 0;  // whatever the day
  periods.Advance();
  int64_t owed = balance + interest;
  if (!Fits32(owed)) {
    *count = -1;
    return 0;
  }
  if (*count == 1) return static_cast<long>(owed);
  int64_t left = owed - instalment;
  long k = 1;
  while (left > 0) {
    interest = periods.BearsInterest() ? InterestOf(left, rate) : 0;
    periods.Advance();
    ++k;
    owed = left + interest;
    if (!Fits32(owed) || k > kLongestSchedule) {
      *count = -1;
      return 0;
    }
    if (k == *count) return static_cast<long>(owed);
    left = owed - instalment;
  }
  *count = k;
  return 0;
}

long AgreementDueDates(const uint8_t* agreement, long from, long to, long* dates,
                       short* capacity) {
  short ignored = 0;
  if (!capacity) capacity = &ignored;
  const short room = dates && *capacity > 0 ? *capacity : 0;
  *capacity = 0;
  if (!agreement || (to == 0 && from == 0)) return 0;
  if (to == 0) to = 1000000000;
  const bool countOnly = from == 0;
  if (countOnly) from = to;

  long date = GetI32(agreement, agr::kFirstDue);
  const short interval = GetU8(agreement, agr::kInterval);
  Parts parts = Split(date);
  if (parts.month == 0 || DateMake(parts.year, parts.month, parts.day) != date) return 0;
  const short firstDay = parts.day;
  short low = 0, high = 0;
  SemiMonthlyDays(firstDay, &low, &high);
  if (low > kMidMonth) low = kMidMonth;

  long passed = 0;
  short stored = 0;
  for (;;) {
    if (date < from) {
      ++passed;
      if (countOnly && room > 0) dates[0] = date;
    } else if (countOnly || date > to || stored >= room) {
      break;
    } else {
      dates[stored++] = date;
      if (stored >= room) break;
    }
    long next = 0;
    switch (interval) {
      case agr::kMonthly: next = NextMonthOn(parts, firstDay); break;
      case agr::kSemiMonthly: next = SemiMonthlyStep(parts, low, high); break;
      case agr::kBiWeekly: next = DateAdjust(date, 1, DATE_DAYS, 14); break;
      case agr::kWeekly: next = DateAdjust(date, 1, DATE_DAYS, 7); break;
      default: *capacity = stored; return 0;
    }
    if (next <= date) break;  // past the library's last year: no later due date exists
    date = next;
    parts = Split(date);
  }
  *capacity = stored;
  return passed;
}
