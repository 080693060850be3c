/* month_end_checks.cpp - see month_end_checks.h. */
#include "month_end_checks.h"

#include "dates.h"
#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"
#include "month_end.h"
#include "plr.h"
#include "records/ledger_entry_record.h"
#include "records/month_end_record.h"

namespace {

namespace led = ledger_entry_record;
namespace me = month_end_record;

/* The record buffer of the recorded-date read: larger than the history record. */
constexpr int kRecordedDateBuffer = 176;
/* Kind of the ordinal-41/42 checks: the system-date checks. */
constexpr short kSystemDateChecks = 1;

/* The state from the last closing; `known` false when the lookup failed. */
short StateOn(HWND window, long today, bool* known) {
  short year = 0, month = 0, day = 0;
  DateSplit(today, &year, &month, &day);
  uint8_t closing[me::kSize] = {};
  const short found = GetLastMonthEnd(window, closing);
  *known = found != 0;
  if (found != 1) return MONTH_END_NOT_CLOSED;  // failed, or month-end never run
  return CompareWithClosing(year, month, static_cast<uint16_t>(GetI16(closing, me::kYear)),
                            static_cast<uint16_t>(GetI16(closing, me::kMonth)));
}

void Show(HWND window, short number) { PlrMessage(window, PLR_MSG_ERROR, number, 0, 0, 0); }

}  // namespace

short CompareWithClosing(short year, short month, uint16_t closingYear, uint16_t closingMonth) {
  const short d = static_cast<short>(closingYear - year);
  if ((d == -1 && 12 - closingMonth + month == 1) || (d == 0 && month - closingMonth == 1))
    return MONTH_END_PREVIOUS_CLOSED;
  if (d > 0 || (d == 0 && closingMonth >= month)) return MONTH_END_LATER_CLOSED;
  return MONTH_END_NOT_CLOSED;
}

short MonthEndState(HWND window, long today) {
  bool known = false;
  return StateOn(window, today, &known);
}

short MonthEndDateCheck(HWND window, long today) {
  bool known = false;
  const short state = StateOn(window, today, &known);
  if (state == MONTH_END_PREVIOUS_CLOSED) return 1;
  if (!known) return 0;
  if (state == MONTH_END_LATER_CLOSED)
    MessageBoxA(window, DATE_CHECK_ALREADY_RUN, DATE_CHECK_CAPTION, MB_OK | MB_ICONWARNING);
  else
    MessageBoxA(window, DATE_CHECK_NOT_RUN, DATE_CHECK_CAPTION, MB_OK | MB_ICONINFORMATION);
  return 0;
}

short LastRecordedDate(HWND window, long* date) {
  long ignored = 0;
  if (!date) date = &ignored;
  const FileDescriptor* history = DescriptorForFile(led::kFile);
  if (!OpenDescriptor(history)) return 0;
  const long key = DateMake(2100, 1, 1);
  uint8_t record[kRecordedDateBuffer] = {};
  short result = 1;
  const short r = DbStartSetAtEnd(led::kIndexDate, &key, record, 4);
  if (r == 0) {
    *date = GetI32(record, led::kRecordedDate);
  } else if (DbLastError() == KDB_ERR_NOT_FOUND) {
    *date = 0;
  } else {
    PlrMessage(window, PLR_MSG_ERROR, MSG_RECORDED_DATE_UNREADABLE, DbLastError() ? DbLastError() : r,
               0, 0);
    result = 0;
  }
  CloseDescriptor(history);
  return result;
}

DateCheckMessages SystemDateMessages(short state, long today, long recorded) {
  DateCheckMessages m{0, {0, 0}};
  if (state == MONTH_END_LATER_CLOSED)
    m.numbers[m.count++] = MSG_MONTH_END_ALREADY_RUN;
  else if (today < recorded || today - kRecordedDateSlack > recorded)
    m.numbers[m.count++] = MSG_SYSTEM_DATE_SUSPECT;
  if (state == MONTH_END_NOT_CLOSED) m.numbers[m.count++] = MSG_MONTH_END_NOT_RUN;
  return m;
}

short SystemDateChecks(HWND window) {
  if (PlrDateChecksDone(window, kSystemDateChecks)) return 1;
  PlrMarkDateChecks(window, kSystemDateChecks, 1);
  long recorded = 0;
  if (!LastRecordedDate(window, &recorded)) recorded = 0;
  char text[24] = {};
  const long today = DateToday(0, text);
  const DateCheckMessages m = SystemDateMessages(MonthEndState(window, today), today, recorded);
  for (int i = 0; i < m.count; ++i) Show(window, m.numbers[i]);
  return 1;
}
