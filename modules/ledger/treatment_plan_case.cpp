/* treatment_plan_case.cpp - see treatment_plan_case.h. */
#include "treatment_plan_case.h"

#include <cstring>

#include "dates.h"
#include "kdb.h"
#include "ledger_session.h"
#include "records/case_note_record.h"
#include "records/case_record.h"
#include "records/ledger_entry_record.h"
#include "session.h"

namespace {

namespace cas = case_record;
namespace note = case_note_record;
namespace led = ledger_entry_record;

bool IsPlannedProcedure(uint8_t kind) { return kind == 'i' || kind == 'j' || kind == 'k'; }

void Attach(uint8_t* procedure, int32_t caseNumber) {
  PutI32(procedure, led::kCaseNumber, caseNumber);
  PutU8(procedure, led::kSecondType, 0);
  PutI16(procedure, led::kCaseCleared, 0);
}

void BuildCase(uint8_t* record, int32_t patient, long today) {
  short year = 0, month = 0, day = 0;
  DateSplit(today, &year, &month, &day);
  std::memset(record, 0, cas::kSize);
  PutI32(record, cas::kPatient, patient);
  PutU8(record, cas::kByte10, 0);
  PutU8(record, cas::kOpen, 1);
  PutText(record, cas::kName, TREATMENT_PLAN_CASE_NAME);
  PutI32(record, cas::kCreated, today);
  PutU8(record, cas::kExpiryFlag, 1);
  PutI32(record, cas::kExpires, DateMake(static_cast<short>(year + 1), 1, 1));
  PutU8(record, cas::kByte108, 1);
}

void AddCaseNote(KDB_SESSION session, int32_t caseNumber, long today) {
  LedgerFile notes(session, note::kFile);
  if (!notes.handle()) return;
  uint8_t record[note::kSize] = {};
  PutI32(record, note::kCaseNumber, caseNumber);
  PutI32(record, note::kDate, today);
  PutI16(record, note::kLine, 1);
  PutText(record, note::kText, TREATMENT_PLAN_CASE_NOTE);
  KDB_AddRec(notes.handle(), record);
}

}  // namespace

void AttachTreatmentPlanCase(uint8_t* procedure) {
  const KDB_SESSION session = DbCurrentSession();
  if (!procedure || !IsPlannedProcedure(GetU8(procedure, led::kKind)) || !session ||
      GetI32(procedure, led::kCaseNumber) != 0)
    return;
  LedgerFile cases(session, cas::kFile);
  if (!cases.handle()) return;

  const int32_t patient = GetI32(procedure, led::kPatient);
  uint8_t key[cas::kPatientKeySize];
  std::memcpy(key, &patient, 4);
  key[4] = 1;
  uint8_t record[cas::kSize] = {};
  {
    LedgerSet found(KDB_StartSet(cases.handle(), cas::kIndexPatient, 0, key, record,
                                 cas::kPatientKeySize));
    if (found.id()) {
      Attach(procedure, GetI32(record, cas::kNumber));
      return;
    }
  }
  if (KDB_GetLastErrorNum(session) != KDB_ERR_NOT_FOUND) return;

  char text[24] = {};
  const long today = DateToday(0, text);
  BuildCase(record, patient, today);
  if (!KDB_AddRec(cases.handle(), record)) return;
  const int32_t caseNumber = GetI32(record, cas::kNumber);
  AddCaseNote(session, caseNumber, today);
  Attach(procedure, caseNumber);
  KDB_WriteRec(cases.handle(), record);
}
