/*
** test_service_table.cpp - the host's service table as the clinical-record module receives it:
** every slot called through its address in the table, against a copy of the demo practice with
** the real libraries. Each slot on its main path and its error path; the dates the module passes
** (0 included) looked up 72988 days later; output buffers filled with a pattern first, so that a
** failure that writes into one shows. Expected values come from the demo practice's description
** (demo_practice_test.h) and from hand-built records.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "demo_practice_test.h"
#include "host_state.h"
#include "main_window.h"
#include "notes_ids.h"
#include "session.h"
#include "resource_ids.h"
#include "records/condition_summary.h"
#include "records/exam_record.h"
#include "records/note_record.h"
#include "records/patient_summary.h"
#include "records/perio_exam_record.h"
#include "records/perio_summary.h"
#include "records/provider_summary.h"
#include "records/resource_record.h"
#include "retry.h"
#include "select_resource_ids.h"

namespace {

namespace ps = patient_summary;
namespace cs = condition_summary;
namespace pe = perio_summary;
namespace er = exam_record;
namespace ei = exam_index_record;

constexpr uint8_t kPattern = 0xA5;
/* 12 June 1984, Elena's birthday, as a suite day number (Python: (date - 1700-03-01).days + 1). */
constexpr long kElenaBirth = 103833;

std::vector<uint8_t> Patterned(size_t n) { return std::vector<uint8_t>(n, kPattern); }
bool AllPattern(const std::vector<uint8_t>& b, size_t from = 0, size_t to = SIZE_MAX) {
  for (size_t i = from; i < std::min(to, b.size()); ++i)
    if (b[i] != kPattern) return false;
  return true;
}
Bytes Key8(long patient, long suiteDate) {
  Bytes k(8);
  std::memcpy(k.data(), &patient, 4);
  std::memcpy(k.data() + 4, &suiteDate, 4);
  return k;
}

class ServiceTableTest : public DemoPracticeTest {
 protected:
  void SetUp() override {
    DemoPracticeTest::SetUp();
    // One attempt and no pause, so that a lock conflict reaches the prompt at once.
    const std::string ini = DataFile("PELLORA.INI");
    WritePrivateProfileStringA("PLCTREEM", "RETRY", "1", ini.c_str());
    WritePrivateProfileStringA("PLCTREEM", "PAUSE", "0", ini.c_str());
    DbLoadRetrySettings();
  }
  /* The module day number `daysAgo` days before the demo's day. */
  static long Ago(int daysAgo) { return ModuleDay() - daysAgo; }
  /* The stored exams of Elena, as another user sees them: (suite date, flags). */
  std::vector<std::pair<long, int>> StoredExams(long patient = kElena) {
    std::vector<std::pair<long, int>> out;
    for (const Bytes& r : store->Records(er::kIndex, Key8(patient, 0), 4))
      out.push_back({GetI32(r.data(), er::kDate), GetU8(r.data(), er::kFlags)});
    return out;
  }
};

/* ---- slot 0: patient summary ---- */

TEST_F(ServiceTableTest, PatientSummaryOfAPatientAndOfNone) {
  auto get = Slot<ClGetPatientSummaryFn>(CL_SLOT_GET_PATIENT_SUMMARY);
  std::vector<uint8_t> s = Patterned(ps::kSize + 4);
  EXPECT_EQ(get(nullptr, kElena, s.data()), 0);
  EXPECT_EQ(GetI32(s.data(), ps::kPatient), kElena);
  EXPECT_EQ(GetText(s.data(), ps::kLastName), "Vasquez");
  EXPECT_EQ(GetI32(s.data(), ps::kBirthDate), kElenaBirth - kModuleOffset);
  EXPECT_EQ(GetText(s.data(), ps::kProvider), "DDS1");
  EXPECT_TRUE(AllPattern(s, ps::kSize)) << "201 bytes, no more";

  std::vector<uint8_t> none = Patterned(ps::kSize);
  EXPECT_EQ(get(nullptr, 9999, none.data()), 101);
  EXPECT_TRUE(AllPattern(none));
}

/* ---- slot 1: provider pick ---- */

struct PickCase {
  const char* id;      /* the provider picked (def_prov, so the dialog starts on it) */
  const char* written; /* what the module's buffer holds afterwards */
};

class PickProvider : public ServiceTableTest, public ::testing::WithParamInterface<PickCase> {};

// Ids of one to four characters (stored blank-padded) come back cut at the first blank, with only their NUL after
// them; the rest of the module's buffer is untouched.
TEST_P(PickProvider, ReturnsTheIdWithoutBlanks) {
  const PickCase& c = GetParam();
  uint8_t r[resource_record::kSize] = {};
  PutU8(r, resource_record::kType, resource_record::kProvider);
  PutPadded(r, resource_record::kId, c.id);
  PutText(r, resource_record::kLastName, "Short");
  PutText(r, resource_record::kFirstName, "Ida");
  PutText(r, resource_record::kTaxId, "4700112299");
  if (std::string(c.id) != "DDS1") {
    ASSERT_TRUE(store->Add(resource_record::kFile, Bytes(r, r + sizeof r)));
  }

  bool listed = false;
  driver.Expect([&](HWND dlg) {
    listed = SelectRowWithId(GetDlgItem(dlg, IDC_RSC_LIST), c.id);
    ModalDriver::Press(dlg, IDOK);
  });
  std::vector<uint8_t> buffer = Patterned(40);
  EXPECT_EQ(Slot<ClPickProviderFn>(CL_SLOT_PICK_PROVIDER)(nullptr, reinterpret_cast<char*>(buffer.data())), 0);
  const size_t n = std::strlen(c.written);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), n), c.written);
  EXPECT_EQ(buffer[n], 0);
  EXPECT_TRUE(AllPattern(buffer, n + 1));
  EXPECT_TRUE(listed);
}

INSTANTIATE_TEST_SUITE_P(Ids, PickProvider,
                         ::testing::Values(PickCase{"D", "D"}, PickCase{"DR", "DR"},
                                           PickCase{"DRS", "DRS"}, PickCase{"DDS1", "DDS1"}));

TEST_F(ServiceTableTest, CancelledPickLeavesTheBufferAlone) {
  driver.Expect([](HWND dlg) {
    EXPECT_EQ(ModalDriver::Title(dlg), "Select Provider");
    ModalDriver::Press(dlg, IDCANCEL);
  });
  std::vector<uint8_t> buffer = Patterned(40);
  EXPECT_EQ(Slot<ClPickProviderFn>(CL_SLOT_PICK_PROVIDER)(nullptr, reinterpret_cast<char*>(buffer.data())), 1);
  EXPECT_TRUE(AllPattern(buffer));
}

TEST(ProviderIdOfPick, CutsAtTheFirstBlank) {
  const struct {
    const char bytes[5];
    const char* id;
  } cases[] = {{"DDS1", "DDS1"}, {"DR  ", "DR"}, {"D   ", "D"}, {"A B ", "A"}, {"XYZ ", "XYZ"}};
  for (const auto& c : cases) {
    unsigned long pick = 0;
    std::memcpy(&pick, c.bytes, 4);
    char id[5];
    ProviderIdOfPick(pick, id);
    EXPECT_STREQ(id, c.id) << c.bytes;
  }
}

/* ---- slot 2: provider summary ---- */

TEST_F(ServiceTableTest, ProviderSummaryOfAProviderAndOfNone) {
  auto get = Slot<ClGetProviderSummaryFn>(CL_SLOT_GET_PROVIDER_SUMMARY);
  std::vector<uint8_t> s = Patterned(provider_summary::kSize + 4);
  EXPECT_EQ(get(nullptr, "DDS1", s.data()), 0);
  EXPECT_EQ(GetText(s.data(), provider_summary::kId), "DDS1");
  EXPECT_EQ(GetText(s.data(), provider_summary::kName).substr(0, 12), "Marsh, Helen");
  EXPECT_TRUE(AllPattern(s, provider_summary::kSize));

  std::vector<uint8_t> none = Patterned(provider_summary::kSize);
  EXPECT_EQ(get(nullptr, "ZZZ9", none.data()), 101);
  EXPECT_TRUE(AllPattern(none));
}

/* ---- slot 3: the clinical note ---- */

TEST_F(ServiceTableTest, ClinicalNoteOfADateCutToTheMaximum) {
  auto get = Slot<ClGetClinicalNoteTextFn>(CL_SLOT_GET_CLINICAL_NOTE_TEXT);
  std::vector<uint8_t> b;
  auto fresh = [&b](size_t n) {
    b = Patterned(n);
    return reinterpret_cast<char*>(b.data());
  };
  char* text = fresh(400);
  EXPECT_EQ(get(nullptr, kElena, Ago(10), text, 300), 0);
  EXPECT_EQ(std::string(text).substr(0, 30), "Periodic exam, bitewings, SRP ");
  EXPECT_TRUE(std::string(text).ends_with("maintenance in three months.")) << text;

  text = fresh(64);
  EXPECT_EQ(get(nullptr, kElena, Ago(10), text, 10), 0);
  EXPECT_EQ(std::string(text), "Periodic e");
  EXPECT_TRUE(AllPattern(b, 11)) << "ten characters and a NUL";

  text = fresh(64);
  EXPECT_EQ(get(nullptr, kElena, ModuleDay(), text, 60), 101) << "no note today";
  EXPECT_TRUE(AllPattern(b));
  EXPECT_EQ(get(nullptr, kElena, Ago(190), text, 60), 0);
  EXPECT_EQ(std::string(text).substr(0, 14), "Periodic exam.");
  EXPECT_EQ(get(nullptr, kElena, Ago(380), text, 60), 0);
  EXPECT_EQ(std::string(text).substr(0, 14), "Periodic exam,") << "type 6, not the exam note";
}

// A module date of 0 is 30 December 1899 (suite day 72988), not "no date".
TEST_F(ServiceTableTest, ModuleDateZeroIsSuiteDay72988) {
  ASSERT_TRUE(store->Add(44, NoteImage(note_record::kClinical, 1002, kModuleOffset, "old note")));
  ASSERT_TRUE(store->Add(44, NoteImage(note_record::kExamText, 1002, kModuleOffset, "old exam")));
  Bytes exam(er::kSize, 0);
  PutI32(exam.data(), er::kPatient, 1002);
  PutI32(exam.data(), er::kDate, kModuleOffset);
  ASSERT_TRUE(store->Add(er::kFile, exam));
  char text[32] = {};
  EXPECT_EQ(Slot<ClGetClinicalNoteTextFn>(CL_SLOT_GET_CLINICAL_NOTE_TEXT)(nullptr, 1002, 0, text, 20), 0);
  EXPECT_STREQ(text, "old note");
  EXPECT_EQ(Slot<ClGetExamNoteTextFn>(CL_SLOT_GET_EXAM_NOTE_TEXT)(nullptr, 1002, 0, text, 20), 0);
  EXPECT_STREQ(text, "old exam");
  std::vector<uint8_t> read = Patterned(er::kSize);
  EXPECT_EQ(Slot<ClGetExamFn>(CL_SLOT_GET_EXAM)(nullptr, 1002, 0, read.data(), 0), 0);
  EXPECT_EQ(GetI32(read.data(), er::kDate), 0);

  Bytes perio(perio_exam_record::kSize, 0);
  PutI32(perio.data(), perio_exam_record::kPatient, 1002);
  PutI32(perio.data(), perio_exam_record::kDate, kModuleOffset);
  ASSERT_TRUE(store->Add(perio_exam_record::kFile, perio));
  std::vector<uint8_t> p = Patterned(pe::kSize), c = Patterned(cs::kSize);
  EXPECT_EQ(Slot<ClGetChartSummaryFn>(CL_SLOT_GET_CHART_SUMMARY)(nullptr, 1002, 0, p.data(), c.data()), 0);
  EXPECT_EQ(GetI32(p.data(), pe::kExamDate), 0);
}

// A module date outside the calendar (module days -72987 to 2958465, suite days 1 to 3031453) is
// no day: the note read looks for no date, and reaches neither a note stored under the day one
// past the calendar's end nor one under the day to which adding the offset to the largest number
// would wrap.
TEST_F(ServiceTableTest, ModuleDatesOutsideTheCalendarAreNoDay) {
  const struct {
    long moduleDate, storedDay, result;
  } cases[] = {
      {2958465, 3031453, 0},             // 31 December 9999, the calendar's last day
      {2958466, 3031454, 101},           // one past it
      {2147483647L, -2147410661L, 101},  // the sum would not fit 32 bits
  };
  auto get = Slot<ClGetClinicalNoteTextFn>(CL_SLOT_GET_CLINICAL_NOTE_TEXT);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moduleDate);
    ASSERT_TRUE(store->Add(44, NoteImage(note_record::kClinical, 1003, c.storedDay,
                                         "stored " + std::to_string(c.storedDay))));
    char text[32] = {};
    EXPECT_EQ(get(nullptr, 1003, c.moduleDate, text, 30), c.result) << text;
  }
}

/* ---- slot 4: the clinical-note editor ---- */

// The editor runs under a session of its own, made current for it, on the note of the date the
// module gave (+72988); OK gives 0, Cancel -2; afterwards the host's session is current again and
// the editor's is ended.
TEST_F(ServiceTableTest, NoteEditorRunsUnderASessionOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(LogInWithNoteRight());
  auto edit = Slot<ClOpenClinicalNoteEditorFn>(CL_SLOT_OPEN_CLINICAL_NOTE_EDITOR);
  const KDB_SESSION host = DbCurrentSession();
  for (const int button : {IDOK, IDCANCEL}) {
    KDB_SESSION inside = 0;
    std::string shown;
    driver.Expect([&](HWND dlg) {
      inside = DbCurrentSession();
      char text[600] = {};
      GetDlgItemTextA(dlg, IDC_NOTE_TEXT, text, sizeof text);
      shown = text;
      ModalDriver::Press(dlg, button);
    });
    EXPECT_EQ(edit(nullptr, kElena, Ago(10)), button == IDOK ? 0 : -2);
    EXPECT_NE(inside, 0);
    EXPECT_NE(inside, host);
    EXPECT_EQ(shown.substr(0, 30), "Periodic exam, bitewings, SRP ");
    EXPECT_EQ(DbCurrentSession(), host);
    EXPECT_EQ(KDB_EndSession(inside), 0) << "the editor's session was ended";
  }
}

KDB_SESSION WINAPI NoSession(short) { return 0; }

short WINAPI SearchOutOfMemory(KDB_HANDLE, short, const void*, void*) { throw std::bad_alloc(); }

// A command of the editor that fails (the record database out of memory under Previous, after
// the command wrote the note back and emptied the text to load the next) ends the editor as
// memory running out does, message 3040; the note stays as written, not as left on show.
TEST_F(ServiceTableTest, AFailingEditorCommandEndsTheEditorAndKeepsTheNote) {
  ASSERT_NO_FATAL_FAILURE(LogInWithNoteRight());
  const std::string typed = "Typed before the failure: recall in six months.";
  std::string told;
  driver.Expect([&](HWND dlg) {
    ModalDriver::SetText(dlg, IDC_NOTE_TEXT, typed);
    ReplacedEntry failing(PE_KDB_LessThanOrEqualRec,
                          reinterpret_cast<void*>(&SearchOutOfMemory));
    ModalDriver::Press(dlg, IDC_NOTE_PREVIOUS);
  });
  driver.Expect([&](HWND box) {
    told = ModalDriver::Title(box) + "\n" + ModalDriver::Joined(box);
    ModalDriver::Press(box, IDOK);
  });
  EXPECT_EQ(Slot<ClOpenClinicalNoteEditorFn>(CL_SLOT_OPEN_CLINICAL_NOTE_EDITOR)(nullptr, kElena,
                                                                                Ago(0)),
            -2);
  EXPECT_NE(told.find("message 3040"), std::string::npos) << told;
  std::vector<char> text(400, 0);
  EXPECT_EQ(Slot<ClGetClinicalNoteTextFn>(CL_SLOT_GET_CLINICAL_NOTE_TEXT)(nullptr, kElena, Ago(0),
                                                                          text.data(), 300),
            0);
  EXPECT_EQ(std::string(text.data()), typed);
  EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(ServiceTableTest, NoteEditorWithoutASecondSessionReturns0) {
  ReplacedEntry refused(PE_KDB_StartSession, reinterpret_cast<void*>(&NoSession));
  EXPECT_EQ(Slot<ClOpenClinicalNoteEditorFn>(CL_SLOT_OPEN_CLINICAL_NOTE_EDITOR)(nullptr, kElena, Ago(10)), 0);
}

/* ---- slot 5: exam selection ---- */

// The saved exams newest first (the reserved one of today hidden); the chosen one's module date
// comes back, and the patient becomes the host's current patient either way.
TEST_F(ServiceTableTest, SelectExamReturnsTheChosenDate) {
  auto select = Slot<ClSelectExamFn>(CL_SLOT_SELECT_EXAM);
  Host().patient = 7;
  std::vector<std::string> lines;
  driver.Expect([&](HWND dlg) {
    lines = ExamListLines(dlg);
    SendDlgItemMessageA(dlg, 101, LB_SETCURSEL, 1, 0);
    ModalDriver::Press(dlg, IDOK);
  });
  EXPECT_EQ(select(nullptr, kElena), Ago(190));
  EXPECT_EQ(Host().patient, kElena);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[0].find("1.2 / 1.4"), std::string::npos) << lines[0];
  EXPECT_NE(lines[4].find("(no index)"), std::string::npos) << lines[4];

  Host().patient = 7;
  driver.Expect([](HWND dlg) { ModalDriver::Press(dlg, IDCANCEL); });
  EXPECT_EQ(select(nullptr, 1002), 0);
  EXPECT_EQ(Host().patient, 1002);
}

/* ---- slots 6-11: exams and their index records ---- */

TEST_F(ServiceTableTest, ExamOfADateAndTheLatestBefore) {
  auto get = Slot<ClGetExamFn>(CL_SLOT_GET_EXAM);
  std::vector<uint8_t> e = Patterned(er::kSize + 4);
  EXPECT_EQ(get(nullptr, kElena, Ago(10), e.data(), 0), 0);
  EXPECT_EQ(GetI32(e.data(), er::kPatient), kElena);
  EXPECT_EQ(GetI32(e.data(), er::kDate), Ago(10));
  EXPECT_TRUE(AllPattern(e, er::kSize));
  EXPECT_EQ(get(nullptr, kElena, Ago(10), e.data(), 0x101), 0) << "only the low byte counts";
  EXPECT_EQ(GetI32(e.data(), er::kDate), Ago(190));
  EXPECT_EQ(get(nullptr, kElena, Ago(560), e.data(), 1), 0);
  EXPECT_EQ(GetI32(e.data(), er::kDate), Ago(735));
  // The exam 560 days ago has its further dates 183 and 30 days after it; the others none.
  EXPECT_EQ(get(nullptr, kElena, Ago(560), e.data(), 0), 0);
  EXPECT_EQ(GetI32(e.data(), er::kDate10), Ago(560) + 183);
  EXPECT_EQ(GetI32(e.data(), er::kDate69), Ago(560) + 30);
  EXPECT_EQ(GetI32(e.data(), er::kDate22), 0);

  std::vector<uint8_t> none = Patterned(er::kSize);
  EXPECT_EQ(get(nullptr, kElena, Ago(11), none.data(), 0), 101);
  EXPECT_EQ(get(nullptr, kElena, Ago(735), none.data(), 1), 101);
  EXPECT_TRUE(AllPattern(none));
}

TEST_F(ServiceTableTest, IndexRecordOfADateAndThePriorOne) {
  auto get = Slot<ClGetExamIndexFn>(CL_SLOT_GET_EXAM_INDEX);
  auto prior = Slot<ClGetPriorExamIndexFn>(CL_SLOT_GET_PRIOR_EXAM_INDEX);
  std::vector<uint8_t> i = Patterned(ei::kSize + 4);
  EXPECT_EQ(get(nullptr, kElena, Ago(10), i.data()), 0);
  EXPECT_EQ(GetI32(i.data(), ei::kDate), Ago(10));
  EXPECT_DOUBLE_EQ(GetF64(i.data(), ei::kFirstValue), 1.2);
  EXPECT_DOUBLE_EQ(GetF64(i.data(), ei::kSecondValue), 1.4);
  EXPECT_TRUE(AllPattern(i, ei::kSize));
  EXPECT_EQ(prior(nullptr, kElena, Ago(10), i.data()), 0);
  EXPECT_EQ(GetI32(i.data(), ei::kDate), Ago(190));
  EXPECT_DOUBLE_EQ(GetF64(i.data(), ei::kFirstValue), 0.8);

  std::vector<uint8_t> none = Patterned(ei::kSize);
  EXPECT_EQ(get(nullptr, kElena, Ago(735), none.data()), 101) << "saved without index values";
  EXPECT_EQ(prior(nullptr, kElena, Ago(560), none.data()), 101) << "none before, not another patient's";
  EXPECT_TRUE(AllPattern(none));
}

// A save with another date moves the exam and its index record; a record another user holds
// is not written (the lock prompt answered with cancel) and its error comes back.
TEST_F(ServiceTableTest, SaveMovesTheExamAndFailsOnAHeldRecord) {
  auto get = Slot<ClGetExamFn>(CL_SLOT_GET_EXAM);
  auto save = Slot<ClSaveExamFn>(CL_SLOT_SAVE_EXAM);
  auto saveIndex = Slot<ClSaveExamIndexFn>(CL_SLOT_SAVE_EXAM_INDEX);
  uint8_t exam[er::kSize], index[ei::kSize];
  ASSERT_EQ(get(nullptr, kElena, Ago(10), exam, 0), 0);
  ASSERT_EQ(Slot<ClGetExamIndexFn>(CL_SLOT_GET_EXAM_INDEX)(nullptr, kElena, Ago(10), index), 0);
  PutI32(exam, er::kDate, Ago(5));
  PutI32(exam, er::kRecallDue, Ago(5) + 180);
  PutI32(index, ei::kDate, Ago(5));
  PutF64(index, ei::kFirstValue, 0.7);
  EXPECT_EQ(save(nullptr, exam, Ago(10)), 0);
  EXPECT_EQ(saveIndex(nullptr, index, Ago(10)), 0);
  std::vector<uint8_t> e = Patterned(er::kSize);
  EXPECT_EQ(get(nullptr, kElena, Ago(10), e.data(), 0), 101);
  ASSERT_EQ(get(nullptr, kElena, Ago(5), e.data(), 0), 0);
  EXPECT_EQ(GetI32(e.data(), er::kRecallDue), Ago(5) + 180);
  const auto saved = std::make_pair(DemoDay() - 5, 0);
  const auto exams = StoredExams();
  EXPECT_NE(std::find(exams.begin(), exams.end(), saved), exams.end())
      << "stored under the suite's day number, not provisional";

  ASSERT_TRUE(store->Lock(er::kIndex, Key8(kElena, DemoDay() - 5)));
  PutI32(exam, er::kRecallDue, 0);
  driver.Expect(AnswerLocked(false));
  EXPECT_EQ(save(nullptr, exam, Ago(5)), 42);
  store->Unlock();
  ASSERT_EQ(get(nullptr, kElena, Ago(5), e.data(), 0), 0);
  EXPECT_EQ(GetI32(e.data(), er::kRecallDue), Ago(5) + 180) << "the held exam was not written";

  ASSERT_TRUE(store->Lock(ei::kIndex, Key8(kElena, DemoDay() - 5)));
  driver.Expect(AnswerLocked(false));
  EXPECT_EQ(saveIndex(nullptr, index, Ago(5)), 42);
  store->Unlock();
}

// Deleting an exam takes its index record and exam note with it; an exam that is not there
// gives 101.
TEST_F(ServiceTableTest, DeleteTakesIndexAndNoteAlong) {
  auto del = Slot<ClDeleteExamFn>(CL_SLOT_DELETE_EXAM);
  EXPECT_EQ(del(nullptr, kElena, Ago(190)), 0);
  uint8_t e[er::kSize], i[ei::kSize];
  char note[64];
  EXPECT_EQ(Slot<ClGetExamFn>(CL_SLOT_GET_EXAM)(nullptr, kElena, Ago(190), e, 0), 101);
  EXPECT_EQ(Slot<ClGetExamIndexFn>(CL_SLOT_GET_EXAM_INDEX)(nullptr, kElena, Ago(190), i), 101);
  EXPECT_EQ(Slot<ClGetExamNoteTextFn>(CL_SLOT_GET_EXAM_NOTE_TEXT)(nullptr, kElena, Ago(190), note, 60), 101);
  EXPECT_EQ(Slot<ClGetClinicalNoteTextFn>(CL_SLOT_GET_CLINICAL_NOTE_TEXT)(nullptr, kElena, Ago(190), note, 60), 0)
      << "the clinical note of that day stays";
  EXPECT_EQ(del(nullptr, kElena, Ago(190)), 101);
}

/* ---- the border of every slot ---- */

short WINAPI ReadOutOfMemory(KDB_HANDLE, short, const void*, void*) { throw std::bad_alloc(); }
KDB_SET WINAPI SetOutOfMemory(KDB_HANDLE, short, short, const void*, void*, short) {
  throw std::bad_alloc();
}

// A failure inside a slot's work (the record database running out of memory under a read) does
// not leave the slot: each answers its own failure value, and the stored record is untouched.
TEST_F(ServiceTableTest, AFailureInsideASlotAnswersThatSlotsFailureValue) {
  std::vector<uint8_t> summary = Patterned(ps::kSize);
  std::vector<uint8_t> b = Patterned(80);
  char* text = reinterpret_cast<char*>(b.data());
  {
    ReplacedEntry find(PE_KDB_FindRec, reinterpret_cast<void*>(&ReadOutOfMemory));
    ReplacedEntry from(PE_KDB_GreaterThanOrEqualRec, reinterpret_cast<void*>(&ReadOutOfMemory));
    ReplacedEntry upTo(PE_KDB_LessThanOrEqualRec, reinterpret_cast<void*>(&ReadOutOfMemory));
    ReplacedEntry set(PE_KDB_StartSet, reinterpret_cast<void*>(&SetOutOfMemory));
    EXPECT_EQ(Slot<ClGetPatientSummaryFn>(CL_SLOT_GET_PATIENT_SUMMARY)(nullptr, kElena,
                                                                       summary.data()),
              2);
    EXPECT_EQ(Slot<ClGetClinicalNoteTextFn>(CL_SLOT_GET_CLINICAL_NOTE_TEXT)(nullptr, kElena,
                                                                            Ago(10), text, 70),
              CL_NOT_FOUND);
    EXPECT_EQ(Slot<ClSaveExamNoteTextFn>(CL_SLOT_SAVE_EXAM_NOTE_TEXT)(
                  nullptr, kElena, Ago(185), "Tissue healthy; #19 watched.", Ago(190)),
              CL_NOTE_TEXT_FAILED);
  }
  EXPECT_EQ(Slot<ClGetExamNoteTextFn>(CL_SLOT_GET_EXAM_NOTE_TEXT)(nullptr, kElena, Ago(190), text,
                                                                  70),
            0);
  EXPECT_STREQ(text, "Tissue healthy; watch #19.");
}

/* ---- slots 12-13: exam notes ---- */

TEST_F(ServiceTableTest, ExamNoteReadMovedAndRemoved) {
  auto get = Slot<ClGetExamNoteTextFn>(CL_SLOT_GET_EXAM_NOTE_TEXT);
  auto save = Slot<ClSaveExamNoteTextFn>(CL_SLOT_SAVE_EXAM_NOTE_TEXT);
  std::vector<uint8_t> b = Patterned(80);
  char* text = reinterpret_cast<char*>(b.data());
  auto again = [&] { std::fill(b.begin(), b.end(), kPattern); };
  EXPECT_EQ(get(nullptr, kElena, Ago(190), text, 70), 0);
  EXPECT_STREQ(text, "Tissue healthy; watch #19.");
  again();
  EXPECT_EQ(get(nullptr, kElena, Ago(735) + 1, text, 70), 101);
  EXPECT_TRUE(AllPattern(b));

  EXPECT_EQ(save(nullptr, kElena, Ago(185), "Tissue healthy; #19 watched.", Ago(190)), 0);
  EXPECT_EQ(get(nullptr, kElena, Ago(190), text, 70), 101);
  EXPECT_EQ(get(nullptr, kElena, Ago(185), text, 70), 0);
  EXPECT_STREQ(text, "Tissue healthy; #19 watched.");
  EXPECT_EQ(save(nullptr, kElena, Ago(185), "", Ago(185)), 0);
  EXPECT_EQ(get(nullptr, kElena, Ago(185), text, 70), 101);
  EXPECT_TRUE(store->Records(45, NoteKeyBytes(note_record::kExamText, kElena, DemoDay() - 185), 9).empty());
}

// A note held by another user cannot be rewritten: 1, and the stored text stays.
TEST_F(ServiceTableTest, ExamNoteHeldByAnotherUserIsNotChanged) {
  auto save = Slot<ClSaveExamNoteTextFn>(CL_SLOT_SAVE_EXAM_NOTE_TEXT);
  ASSERT_TRUE(store->Lock(45, NoteKeyBytes(note_record::kExamText, kElena, DemoDay() - 190)));
  driver.Expect(PressOk(3165));
  EXPECT_EQ(save(nullptr, kElena, Ago(190), "changed", Ago(190)), 1);
  store->Unlock();
  char text[80];
  EXPECT_EQ(Slot<ClGetExamNoteTextFn>(CL_SLOT_GET_EXAM_NOTE_TEXT)(nullptr, kElena, Ago(190), text, 70), 0);
  EXPECT_STREQ(text, "Tissue healthy; watch #19.");
}

/* ---- slot 14: the chart summary ---- */

// Elena as of the demo's day: her periodontal exam of ten days ago (bleeding on teeth 3, 18 and
// 19; 5-6 mm on three sites each of 18, 19, 30 and 31) and her dentition (#1 and #30 missing
// for years, #14 extracted 200 days ago, primary K retained for #20).
TEST_F(ServiceTableTest, ChartSummaryOfAPatientWithAPeriodontalExam) {
  std::vector<uint8_t> p = Patterned(pe::kSize), c = Patterned(cs::kSize + 2);
  EXPECT_EQ(Slot<ClGetChartSummaryFn>(CL_SLOT_GET_CHART_SUMMARY)(nullptr, kElena, ModuleDay(),
                                                                 p.data(), c.data()),
            0);
  EXPECT_EQ(GetI32(p.data(), pe::kExamDate), Ago(10));
  EXPECT_EQ(GetU16(p.data(), pe::kTeethBleeding), 3);
  EXPECT_EQ(GetU16(p.data(), pe::kDeepSites), 12);
  for (int at = 30; at < pe::kSize; ++at)
    EXPECT_EQ(p[at], 0) << "all 50 bytes of the host's own zeroed summary, at " << at;
  EXPECT_EQ(GetU16(c.data(), cs::kPermanentPresent), 28);
  EXPECT_EQ(GetU16(c.data(), cs::kPrimaryPresent), 1);
  EXPECT_EQ(GetU16(c.data(), cs::kMissingRecently[0]), 1) << "#14, upper posterior";
  EXPECT_EQ(GetU16(c.data(), cs::kMissingLongAgo[2]), 1) << "#30 (#1 is a third molar)";
  EXPECT_TRUE(AllPattern(c, cs::kSize));
}

// No periodontal exam within 31 days: 101, the condition summary delivered all the same, and of
// the periodontal buffer only the date at offset 26 cleared.
TEST_F(ServiceTableTest, ChartSummaryWithoutAPeriodontalExam) {
  std::vector<uint8_t> p = Patterned(pe::kSize), c = Patterned(cs::kSize);
  EXPECT_EQ(Slot<ClGetChartSummaryFn>(CL_SLOT_GET_CHART_SUMMARY)(nullptr, kElena, Ago(40),
                                                                 p.data(), c.data()),
            101);
  EXPECT_TRUE(AllPattern(p, 0, 26));
  EXPECT_EQ(GetI32(p.data(), pe::kExamDate), 0);
  EXPECT_TRUE(AllPattern(p, 30));
  EXPECT_EQ(GetU16(c.data(), cs::kPermanentPresent), 28) << "#14 extracted 200 days before";
  EXPECT_EQ(GetU16(c.data(), cs::kMissingRecently[0]), 1);
}

// A periodontal read that fails with an error other than 101 leaves the module's periodontal
// buffer as it was; the condition summary still comes.
TEST_F(ServiceTableTest, ChartSummaryWhosePeriodontalReadFails) {
  std::vector<uint8_t> p = Patterned(pe::kSize), c = Patterned(cs::kSize);
  long result = 0;
  {
    // The first set started is the history walk of the condition summary, the second the
    // periodontal exams'.
    InjectedFailure fail(PE_KDB_StartSet, 46, 1, 1);
    result = Slot<ClGetChartSummaryFn>(CL_SLOT_GET_CHART_SUMMARY)(nullptr, kElena, ModuleDay(),
                                                                  p.data(), c.data());
  }
  EXPECT_EQ(result, 46);
  EXPECT_TRUE(AllPattern(p));
  EXPECT_EQ(GetU16(c.data(), cs::kPermanentPresent), 28);
}

/* ---- slots 15-16: reserving and releasing ---- */

// A reserved exam is stored provisional and not listed; releasing it removes it. Reserving a
// date that has an exam writes nothing; releasing a saved exam leaves it.
TEST_F(ServiceTableTest, ReserveAndReleaseAnExam) {
  auto reserve = Slot<ClReserveExamFn>(CL_SLOT_RESERVE_EXAM);
  auto release = Slot<ClReleaseExamFn>(CL_SLOT_RELEASE_EXAM);
  uint8_t exam[er::kSize] = {};
  PutI32(exam, er::kPatient, kElena);
  PutI32(exam, er::kDate, Ago(3));
  EXPECT_EQ(reserve(nullptr, exam, Ago(3), 0), 0);
  const auto reserved = std::make_pair(DemoDay() - 3, int{er::kProvisional});
  auto stored = StoredExams();
  EXPECT_NE(std::find(stored.begin(), stored.end(), reserved), stored.end());
  EXPECT_EQ(reserve(nullptr, exam, Ago(3), 0), 0);
  EXPECT_EQ(StoredExams().size(), stored.size()) << "reserved once";
  EXPECT_EQ(release(nullptr, exam, Ago(3)), 0);
  EXPECT_EQ(StoredExams().size(), stored.size() - 1);

  PutI32(exam, er::kDate, Ago(10));
  EXPECT_EQ(reserve(nullptr, exam, Ago(10), 0), 0);
  EXPECT_EQ(release(nullptr, exam, Ago(10)), 0);
  uint8_t read[er::kSize];
  EXPECT_EQ(Slot<ClGetExamFn>(CL_SLOT_GET_EXAM)(nullptr, kElena, Ago(10), read, 0), 0)
      << "a saved exam is only unlocked";
  EXPECT_EQ(release(nullptr, exam, Ago(4)), 101) << "nothing there";
}

TEST_F(ServiceTableTest, ReserveThatCannotAddReportsTheError) {
  uint8_t exam[er::kSize] = {};
  PutI32(exam, er::kPatient, kElena);
  const size_t before = StoredExams().size();
  long result = 0;
  {
    InjectedFailure fail(PE_KDB_AddRec, 2);
    driver.Expect(PressOk());
    result = Slot<ClReserveExamFn>(CL_SLOT_RESERVE_EXAM)(nullptr, exam, Ago(3), 0);
  }
  EXPECT_EQ(result, 2);
  EXPECT_EQ(StoredExams().size(), before);
}

/* ---- the host window's developer commands ---- */

// 130 opens the provider pick, 131 the exam selection of the current patient; 132 and 133 run
// condition gathering (one walk of the history, a code lookup per entry) and the periodontal
// summary (one walk) for the current patient as of today.
TEST_F(ServiceTableTest, DeveloperCommandsRunWithTheCurrentPatient) {
  Host().patient = kElena;
  driver.Expect([](HWND dlg) {
    EXPECT_EQ(ModalDriver::Title(dlg), "Select Provider");
    ModalDriver::Press(dlg, IDCANCEL);
  });
  HostWindowProc(nullptr, WM_COMMAND, IDC_HOST_PROVIDER, 0);
  size_t lines = 0;
  driver.Expect([&](HWND dlg) {
    lines = ExamListLines(dlg).size();
    ModalDriver::Press(dlg, IDCANCEL);
  });
  HostWindowProc(nullptr, WM_COMMAND, IDC_HOST_EXAMS, 0);
  EXPECT_EQ(lines, 5u);

  CallLog calls;
  HostWindowProc(nullptr, WM_COMMAND, IDC_HOST_CONDITION, 0);
  EXPECT_EQ(calls.startSets(), 1);
  EXPECT_GT(calls.finds(), 20) << "a code lookup for each of Elena's history entries";
  calls.Clear();
  HostWindowProc(nullptr, WM_COMMAND, IDC_HOST_PERIO, 0);
  EXPECT_EQ(calls.startSets(), 1);
  EXPECT_EQ(calls.finds(), 0);

  Host().patient = 9999;
  calls.Clear();
  HostWindowProc(nullptr, WM_COMMAND, IDC_HOST_CONDITION, 0);
  EXPECT_EQ(calls.startSets(), 1);
  EXPECT_EQ(calls.finds(), 0) << "a patient without history";
}

}  // namespace
