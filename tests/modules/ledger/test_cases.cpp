// Treatment-plan case creation on a real practice database: a planned procedure joins the
// patient's open case, or a new case "Treatment Plan" with its note is made for it; every other
// record is left alone, and a failing library leaves the procedure as it was (or, for the case
// note alone, the case without its note).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "binding.h"
#include "ledger_fixture.h"
#include "ledger_test_dates.h"
#include "lock_state.h"
#include "records/case_note_record.h"
#include "records/case_record.h"
#include "records/ledger_entry_record.h"
#include "session.h"
#include "treatment_plan_case.h"

namespace cas = case_record;
namespace note = case_note_record;
namespace led = ledger_entry_record;

namespace {

std::vector<uint8_t> Procedure(long patient, char kind, int32_t caseNumber = 0) {
  std::vector<uint8_t> r = EntryImage({patient, patient, kind, "2008-05-20", 0, 12000, 0}, 77);
  PutU8(r.data(), led::kSecondType, 9);
  PutI16(r.data(), led::kCaseCleared, 0x1234);
  PutI32(r.data(), led::kCaseNumber, caseNumber);
  return r;
}

std::vector<uint8_t> CaseImage(int32_t number, long patient, uint8_t open, const char* name) {
  std::vector<uint8_t> r(cas::kSize, 0);
  PutI32(r.data(), cas::kNumber, number);
  PutI32(r.data(), cas::kPatient, patient);
  PutU8(r.data(), cas::kOpen, open);
  PutText(r.data(), cas::kName, name);
  return r;
}

long Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return Day(std::to_string(now.wYear) + "-" + (now.wMonth < 10 ? "0" : "") +
             std::to_string(now.wMonth) + "-" + (now.wDay < 10 ? "0" : "") +
             std::to_string(now.wDay));
}

long NextNewYear() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return Day(std::to_string(now.wYear + 1) + "-01-01");
}

/* Library entries that fail for one data file and forward every other call. */
void* g_realOpen = nullptr;
void* g_realAdd = nullptr;
short g_failFile = 0;
KDB_HANDLE g_failHandle = 0;
KDB_HANDLE WINAPI OpenFailingOne(KDB_SESSION s, short file) {
  if (file == g_failFile) return 0;
  const KDB_HANDLE h = reinterpret_cast<KDB_HANDLE(WINAPI*)(KDB_SESSION, short)>(g_realOpen)(s, file);
  if (file == cas::kFile) g_failHandle = h;
  return h;
}
short WINAPI AddFailingOnCases(KDB_HANDLE h, void* record) {
  if (h == g_failHandle) return 0;
  return reinterpret_cast<short(WINAPI*)(KDB_HANDLE, void*)>(g_realAdd)(h, record);
}

}  // namespace

class CaseCreation : public LedgerDbTest {
 protected:
  std::vector<std::vector<uint8_t>> Cases() { return Records(cas::kFile, cas::kSize); }
  std::vector<std::vector<uint8_t>> Notes() { return Records(note::kFile, note::kSize); }
};

TEST_F(CaseCreation, JoinsThePatientsOpenCaseAndWritesNothing) {
  Add(cas::kFile, CaseImage(0, 1010, 0, "Closed plan"));
  Add(cas::kFile, CaseImage(0, 1001, 1, "Implant plan"));
  Add(cas::kFile, CaseImage(0, 1001, 1, "Later plan"));
  const auto cases = Cases();
  ASSERT_EQ(cases.size(), 3u);
  const int32_t implant = GetI32(cases[1].data(), cas::kNumber);

  for (char kind : {'i', 'j', 'k'}) {
    std::vector<uint8_t> procedure = Procedure(1001, kind);
    std::vector<uint8_t> expected = procedure;
    PutI32(expected.data(), led::kCaseNumber, implant);
    PutU8(expected.data(), led::kSecondType, 0);
    PutI16(expected.data(), led::kCaseCleared, 0);
    AttachTreatmentPlanCase(procedure.data());
    EXPECT_EQ(procedure, expected) << kind;
  }
  EXPECT_EQ(Cases(), cases);
  EXPECT_TRUE(Notes().empty());
}

TEST_F(CaseCreation, CreatesTreatmentPlanWithItsNoteForAPatientWithoutAnOpenCase) {
  Add(cas::kFile, CaseImage(0, 1010, 0, "Closed plan"));  // closed: not the patient's case
  std::vector<uint8_t> procedure = Procedure(1010, 'j');
  AttachTreatmentPlanCase(procedure.data());

  const auto cases = Cases();
  ASSERT_EQ(cases.size(), 2u);
  const uint8_t* made = cases[1].data();
  const int32_t number = GetI32(made, cas::kNumber);
  EXPECT_NE(number, 0);
  EXPECT_NE(number, GetI32(cases[0].data(), cas::kNumber));
  std::vector<uint8_t> expected = CaseImage(number, 1010, 1, "Treatment Plan");
  PutI32(expected.data(), cas::kCreated, Today());
  PutU8(expected.data(), cas::kExpiryFlag, 1);
  PutI32(expected.data(), cas::kExpires, NextNewYear());
  PutU8(expected.data(), cas::kByte108, 1);
  EXPECT_EQ(cases[1], expected);

  const auto notes = Notes();
  ASSERT_EQ(notes.size(), 1u);
  std::vector<uint8_t> expectedNote(note::kSize, 0);
  PutI32(expectedNote.data(), note::kCaseNumber, number);
  PutI32(expectedNote.data(), note::kDate, Today());
  PutI16(expectedNote.data(), note::kLine, 1);
  PutText(expectedNote.data(), note::kText, "Case created as a result of newly added procedure");
  EXPECT_EQ(notes[0], expectedNote);

  EXPECT_EQ(GetI32(procedure.data(), led::kCaseNumber), number);
  EXPECT_EQ(GetU8(procedure.data(), led::kSecondType), 0);
  EXPECT_EQ(GetI16(procedure.data(), led::kCaseCleared), 0);

  // The next planned procedure of the patient joins the new case.
  std::vector<uint8_t> next = Procedure(1010, 'k');
  AttachTreatmentPlanCase(next.data());
  EXPECT_EQ(GetI32(next.data(), led::kCaseNumber), number);
  EXPECT_EQ(Cases().size(), 2u);
}

TEST_F(CaseCreation, LeavesOtherRecordsAlone) {
  struct Case {
    std::vector<uint8_t> procedure;
    const char* what;
  } cases[] = {
      {Procedure(1001, 'c'), "a completed procedure"},
      {Procedure(1001, 'Z'), "a ledger transaction"},
      {Procedure(1001, 'I'), "a capital letter"},
      {Procedure(1001, 'i', 55), "a case already set"},
      {Procedure(1001, 'i', -1), "a negative case number"},
  };
  for (Case& c : cases) {
    const std::vector<uint8_t> before = c.procedure;
    AttachTreatmentPlanCase(c.procedure.data());
    EXPECT_EQ(c.procedure, before) << c.what;
  }
  AttachTreatmentPlanCase(nullptr);
  ASSERT_EQ(DbEndSession(), 0);
  std::vector<uint8_t> procedure = Procedure(1001, 'i');
  const std::vector<uint8_t> before = procedure;
  AttachTreatmentPlanCase(procedure.data());
  EXPECT_EQ(procedure, before) << "no current session";
  ASSERT_EQ(DbStartSession(), 0);
  EXPECT_TRUE(Cases().empty());
  EXPECT_TRUE(Notes().empty());
}

TEST_F(CaseCreation, ACaseLockedByAnotherUserCreatesNoSecondCase) {
  Add(cas::kFile, CaseImage(0, 1001, 1, "Implant plan"));
  OtherSession other;
  const KDB_HANDLE theirs = other.Open(cas::kFile);
  ASSERT_NE(theirs, 0);
  const int32_t number = GetI32(Cases()[0].data(), cas::kNumber);
  std::vector<uint8_t> held(cas::kSize);
  ASSERT_TRUE(KDB_LKISAM(other.id(), KDB_LOCK_PLAIN) &&
              KDB_FindRec(theirs, cas::kIndexNumber, &number, held.data()));
  ASSERT_EQ(DbSetLockMode(KDB_LOCK_PLAIN), 0);  // the host reads with locks

  std::vector<uint8_t> procedure = Procedure(1001, 'i');
  const std::vector<uint8_t> before = procedure;
  AttachTreatmentPlanCase(procedure.data());
  EXPECT_EQ(procedure, before);
  EXPECT_EQ(Cases().size(), 1u);
  EXPECT_TRUE(Notes().empty());
}

TEST_F(CaseCreation, AFailedCaseNoteLeavesTheCaseAttachedWithoutIt) {
  g_failFile = note::kFile;
  ReplacedEntry open(PE_KDB_OpenFile, reinterpret_cast<void*>(OpenFailingOne));
  g_realOpen = open.real();
  std::vector<uint8_t> procedure = Procedure(1020, 'i');
  AttachTreatmentPlanCase(procedure.data());
  const auto cases = Cases();
  ASSERT_EQ(cases.size(), 1u);
  EXPECT_EQ(GetI32(procedure.data(), led::kCaseNumber), GetI32(cases[0].data(), cas::kNumber));
  EXPECT_TRUE(Notes().empty());
}

TEST_F(CaseCreation, AFailedAddOrOpenLeavesTheProcedureWithoutACase) {
  {
    g_failFile = 0;
    g_failHandle = 0;
    ReplacedEntry open(PE_KDB_OpenFile, reinterpret_cast<void*>(OpenFailingOne));
    g_realOpen = open.real();
    ReplacedEntry add(PE_KDB_AddRec, reinterpret_cast<void*>(AddFailingOnCases));
    g_realAdd = add.real();
    std::vector<uint8_t> procedure = Procedure(1020, 'i');
    const std::vector<uint8_t> before = procedure;
    AttachTreatmentPlanCase(procedure.data());
    EXPECT_EQ(procedure, before) << "the case could not be added";
  }
  {
    g_failFile = cas::kFile;
    ReplacedEntry open(PE_KDB_OpenFile, reinterpret_cast<void*>(OpenFailingOne));
    g_realOpen = open.real();
    std::vector<uint8_t> procedure = Procedure(1020, 'i');
    const std::vector<uint8_t> before = procedure;
    AttachTreatmentPlanCase(procedure.data());
    EXPECT_EQ(procedure, before) << "the case file could not be opened";
  }
  EXPECT_TRUE(Cases().empty());
  EXPECT_TRUE(Notes().empty());
}
