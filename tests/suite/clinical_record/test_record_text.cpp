/*
** test_record_text.cpp - what the clinical record computes without a window or a database: its
** dates and ages, the rows of its summaries from hand-built summaries, what the exam form accepts
** and the records it writes, where a panel puts its cells and where the window puts its controls.
** Module day numbers below were computed with Python (days since 30 December 1899).
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exam_draft.h"
#include "record_layout.h"
#include "record_text.h"
#include "records/condition_summary.h"
#include "records/exam_record.h"
#include "records/patient_summary.h"
#include "records/perio_summary.h"
#include "summary_panel.h"

namespace {

namespace ps = patient_summary;
namespace cs = condition_summary;
namespace pe = perio_summary;
namespace er = exam_record;
namespace ei = exam_index_record;

constexpr long kDec18 = 46374;   /* 18 December 2026 */
constexpr long kDec8 = 46364;    /* 8 December 2026 */
constexpr long kBirth = 30845;   /* 12 June 1984 */

/* ---- dates ---- */

TEST(RecordDates, TextAndAge) {
  EXPECT_EQ(ModuleDateText(kDec18), "12/18/2026");
  EXPECT_EQ(ModuleDateText(1), "12/31/1899");
  EXPECT_EQ(ModuleDateText(0), "");
  EXPECT_EQ(ModuleDateText(-5), "");
  const struct {
    long birth, asOf;
    int age;
  } ages[] = {{kBirth, 46184, 41},  // 11 June 2026: the day before the birthday
              {kBirth, 46185, 42},  // 12 June 2026
              {36585, 36950, 0},    // born 29 February 2000; 28 February 2001
              {36585, 36951, 1},    // 1 March 2001
              {kBirth, kBirth, 0},
              {kBirth + 1, kBirth, -1},
              {0, kDec18, -1}};
  for (const auto& a : ages) EXPECT_EQ(AgeInYears(a.birth, a.asOf), a.age) << a.birth << " " << a.asOf;
}

TEST(ExamForm, DatesTyped) {
  const struct {
    const char* text;
    long day;
  } cases[] = {{"12/08/2026", kDec8}, {"12/8/2026", kDec8},   {"12-08-2026", kDec8},
               {"12.08.2026", kDec8}, {" 12/08/2026 ", kDec8}, {"1/2/2026", 46024},
               {"12/31/1899", 1},     {"", 0},                 {"   ", 0},
               {"12/30/1899", -1},    {"13/01/2026", -1},      {"02/30/2026", -1},
               {"12/08/26", -1},      {"12/08/20261", -1},     {"12/08/2026x", -1},
               {"12//2026", -1},      {"December 8", -1},      {"123/08/2026", -1}};
  for (const auto& c : cases) EXPECT_EQ(ParseDateText(c.text), c.day) << "'" << c.text << "'";
}

TEST(ExamForm, IndexValuesTyped) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"1.2", true, 1.2}, {"0", true, 0},     {"3", true, 3},     {"3.0", true, 3},
               {".5", true, 0.5},  {" 2.5 ", true, 2.5}, {"3.1", false, 0}, {"1.25", false, 0},
               {"1.", false, 0},   {"-1", false, 0},   {"", false, 0},     {"10", false, 0},
               {"1,2", false, 0},  {"x", false, 0}};
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(ParseIndexValue(c.text, &v), c.ok) << "'" << c.text << "'";
    if (c.ok) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
  EXPECT_EQ(IndexValueText(1.2), "1.2");
  EXPECT_EQ(IndexValueText(0), "0.0");
  const struct {
    double now, before;
    const char* text;
  } changes[] = {{1.2, 0.8, "+0.4"}, {0.8, 1.2, "-0.4"}, {1.0, 1.0, "no change"},
                 {1.25, 1.2, "+0.1"}, {0.04, 0.0, "no change"}, {3.0, 0.0, "+3.0"}};
  for (const auto& c : changes) EXPECT_EQ(IndexChangeText(c.now, c.before), c.text);
}

/* ---- the exam form's checks and records ---- */

ExamDraft ValidDraft() {
  ExamDraft d;
  d.patient = 1001;
  d.storedDate = d.noteDate = kDec8;
  d.date = "12/08/2026";
  d.provider = "DDS1";
  d.plaque = "1.2";
  d.gingival = "1.4";
  return d;
}

TEST(ExamForm, ChecksEachField) {
  const struct {
    void (*change)(ExamDraft&);
    DraftProblem problem;
  } cases[] = {
      {[](ExamDraft&) {}, DraftProblem::None},
      {[](ExamDraft& d) { d.date = "31/12/2026"; }, DraftProblem::Date},
      {[](ExamDraft& d) { d.date = ""; }, DraftProblem::Date},
      {[](ExamDraft& d) { d.provider = "  "; }, DraftProblem::Provider},
      {[](ExamDraft& d) { d.plaque = "4"; }, DraftProblem::Plaque},
      {[](ExamDraft& d) { d.gingival = "a"; }, DraftProblem::Gingival},
      {[](ExamDraft& d) { d.gingival = ""; }, DraftProblem::IndexPair},
      {[](ExamDraft& d) { d.plaque = d.gingival = ""; }, DraftProblem::None},
      {[](ExamDraft& d) { d.plaque = d.gingival = ""; d.indexDate = kDec8; }, DraftProblem::IndexKept},
      {[](ExamDraft& d) { d.radiographs = "12/40/2026"; }, DraftProblem::Radiographs},
      {[](ExamDraft& d) { d.recallDue = "soon"; }, DraftProblem::RecallDue},
      {[](ExamDraft& d) { d.reevaluation = "1/1/26"; }, DraftProblem::Reevaluation},
      {[](ExamDraft& d) { d.recallDue = "06/08/2027"; }, DraftProblem::None},
      {[](ExamDraft& d) { d.note = std::string(4001, 'x'); }, DraftProblem::NoteTooLong},
      {[](ExamDraft& d) { d.note = std::string(4000, 'x'); }, DraftProblem::None},
  };
  int i = 0;
  for (const auto& c : cases) {
    ExamDraft d = ValidDraft();
    c.change(d);
    EXPECT_EQ(CheckDraft(d), c.problem) << "case " << i++;
  }
}

// What the form writes: its fields at the module's offsets, the bytes it does not show as they
// were read, the provisional flag left to the host.
TEST(ExamForm, RecordsKeepWhatTheFormDoesNotShow) {
  ExamDraft d = ValidDraft();
  for (int i = 0; i < er::kSize; ++i) d.exam[i] = static_cast<uint8_t>(i * 7 + 3);
  for (int i = 0; i < ei::kSize; ++i) d.index[i] = static_cast<uint8_t>(i * 5 + 1);
  PutU8(d.exam, er::kFlags, er::kProvisional | 0x01);
  d.date = "12/18/2026";
  d.provider = "DR";
  d.kind = er::kKindPeriodic;
  d.cariesRisk = er::kRiskHigh;
  d.screening = true;
  d.radiographs = "12/08/2026";
  d.recallDue = "";
  d.reevaluation = "12/31/1899";
  uint8_t exam[er::kSize], index[ei::kSize];
  DraftToRecords(d, exam, index);

  EXPECT_EQ(GetI32(exam, er::kPatient), 1001);
  EXPECT_EQ(GetI32(exam, er::kDate), kDec18);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(exam + er::kProvider.offset), 4), "DR  ");
  EXPECT_EQ(GetU8(exam, er::kKind), er::kKindPeriodic);
  EXPECT_EQ(GetU8(exam, er::kCariesRisk), er::kRiskHigh);
  EXPECT_EQ(GetU8(exam, er::kScreening), 1);
  EXPECT_EQ(GetI32(exam, er::kRadiographs), kDec8);
  EXPECT_EQ(GetI32(exam, er::kRecallDue), 0);
  EXPECT_EQ(GetI32(exam, er::kReevaluation), 1);
  EXPECT_EQ(GetU8(exam, er::kFlags), er::kProvisional | 0x01) << "the host's flag, untouched";
  for (RecordField f : er::kAll)
    for (int b = f.offset; b < f.offset + f.width; ++b) d.exam[b] = exam[b];
  EXPECT_EQ(std::memcmp(exam, d.exam, er::kSize), 0) << "every other byte as read";

  EXPECT_EQ(GetI32(index, ei::kPatient), 1001);
  EXPECT_EQ(GetI32(index, ei::kDate), kDec18);
  EXPECT_DOUBLE_EQ(GetF64(index, ei::kPlaqueIndex), 1.2);
  EXPECT_DOUBLE_EQ(GetF64(index, ei::kGingivalIndex), 1.4);
  for (RecordField f : ei::kAll)
    for (int b = f.offset; b < f.offset + f.width; ++b) d.index[b] = index[b];
  EXPECT_EQ(std::memcmp(index, d.index, ei::kSize), 0);
}

/* ---- the summaries' rows ---- */

/* The text of row `r`, cells joined by tabs. */
std::string RowText(const PanelRows& rows, size_t r) {
  return r < rows.size() ? PanelText({rows[r]}) : "(no row " + std::to_string(r) + ")";
}
/* The row whose first cell is `label`. */
const PanelRow* RowLabelled(const PanelRows& rows, const std::string& label) {
  for (const PanelRow& row : rows)
    if (!row.cells.empty() && row.cells[0].text == label) return &row;
  return nullptr;
}

RecordData Found() {
  RecordData d;
  d.patient = 1001;
  d.date = kDec18;
  d.services = true;
  d.patientResult = 0;
  uint8_t* s = d.patientSummary;
  PutI32(s, ps::kPatient, 1001);
  PutText(s, ps::kLastName, "Vasquez");
  PutText(s, ps::kFirstName, "Elena");
  PutText(s, ps::kMiddle, "M");
  PutI32(s, ps::kBirthDate, kBirth);
  PutText(s, ps::kIdentity, "900110001");
  PutText(s, ps::kGuarantorIdentity, "900110009");
  PutU8(s, ps::kFamilyCode, 2);
  PutText(s, ps::kProvider, "DDS1");
  PutText(s, ps::kDefinitions, "Premedicate; Latex allergy");
  d.providerResult = 101;
  d.chartResult = 101;
  d.conditionRead = true;
  d.latest.result = 101;
  d.noteResult = 101;
  return d;
}

TEST(RecordHeader, APatientThatCannotBeShownSaysWhy) {
  RecordData d;
  d.patient = 1001;
  d.date = kDec18;
  d.services = true;
  d.patientResult = 101;
  PanelRows rows = HeaderRows(d);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(RowText(rows, 0), "Patient 1001 does not exist");
  EXPECT_EQ(rows[0].cells[0].tone, CellTone::Alert);
  EXPECT_EQ(RecordTitle(d), "Clinical Record - Patient 1001");
  EXPECT_EQ(PerioRows(d).size(), 1u) << "nothing that looks like a chart";
  EXPECT_EQ(ConditionRows(d).size(), 1u);
  EXPECT_EQ(ExamRows(d).size(), 1u);
  EXPECT_EQ(NoteBody(d), "");

  d.patientResult = 42;
  rows = HeaderRows(d);
  EXPECT_NE(RowText(rows, 1).find("database error 42"), std::string::npos) << RowText(rows, 1);
  d.services = false;
  d.patientResult = kNotRead;
  EXPECT_NE(RowText(HeaderRows(d), 1).find("without the practice's services"), std::string::npos);
}

TEST(RecordHeader, APatientsParticulars) {
  RecordData d = Found();
  EXPECT_EQ(RecordTitle(d), "Clinical Record - Vasquez, Elena M. (1001)");
  PanelRows rows = HeaderRows(d);
  EXPECT_EQ(RowText(rows, 0), "Vasquez, Elena M.\tPatient 1001");
  EXPECT_EQ(RowText(rows, 1),
            "Born 06/12/1984 (age 42)\tID 900110001\tGuarantor ID 900110009\tFamily: spouse");
  EXPECT_EQ(RowText(rows, 2), "Provider DDS1 is not on file");
  EXPECT_EQ(RowText(rows, 3), "Alerts: Premedicate; Latex allergy");
  EXPECT_EQ(rows[3].cells[0].tone, CellTone::Alert);
  EXPECT_EQ(rows.size(), 4u) << "no coverage, no private phone";

  PutU8(d.patientSummary, ps::kTargetFlag, 1);
  PutText(d.patientSummary, ps::kTargetText, "Cascade Mutual Dental");
  PutU8(d.patientSummary, ps::kPrivatePhone, 1);
  PutText(d.patientSummary, ps::kDefinitions, "");
  PutText(d.patientSummary, ps::kMiddle, "");
  rows = HeaderRows(d);
  EXPECT_EQ(RowText(rows, 0), "Vasquez, Elena\tPatient 1001");
  EXPECT_EQ(RowText(rows, 3), "No medical alerts");
  EXPECT_EQ(rows[3].cells[0].tone, CellTone::Muted);
  EXPECT_EQ(RowText(rows, 4), "Coverage: Cascade Mutual Dental\tPrivate phone: do not call at work");
}

// The quadrants as the dentist faces the patient: the summary's order is teeth 1-8 (upper
// right), 9-16 (upper left), 25-32 (lower right), 17-24 (lower left).
TEST(RecordPerio, QuadrantsInTheirPlaces) {
  RecordData d = Found();
  d.chartResult = 0;
  for (int q = 0; q < 4; ++q) PutI16(d.perio, pe::kQuadrantLevel[q], static_cast<int16_t>(q + 3));
  PutU8(d.perio, pe::kQuadrantFlags[2], 1);
  PutI32(d.perio, pe::kExamDate, kDec8);
  PutI16(d.perio, pe::kTeethBleeding, 3);
  PutI16(d.perio, pe::kGradeTeeth[2], 4);
  const PanelRows rows = PerioRows(d);
  EXPECT_EQ(RowText(rows, 0), "Periodontal exam of 12/08/2026");
  EXPECT_EQ(RowText(rows, 1), "Deepest pocket\tRight\t\tLeft");
  EXPECT_EQ(RowText(rows, 2), "Upper\t3 mm\t\t4 mm");
  EXPECT_EQ(RowText(rows, 3), "Lower\t5 mm, treat\t\t6 mm");
  EXPECT_EQ(rows[3].cells[1].tone, CellTone::Alert);
  EXPECT_EQ(rows[3].cells[3].tone, CellTone::Normal);
  const PanelRow* bleeding = RowLabelled(rows, "Teeth bleeding on probing");
  ASSERT_TRUE(bleeding);
  EXPECT_EQ(bleeding->cells[1].text, "3");
  EXPECT_EQ(bleeding->cells[1].tone, CellTone::Alert);
  const PanelRow* grades = RowLabelled(rows, "Teeth by grade");
  ASSERT_TRUE(grades);
  EXPECT_EQ(PanelText({*grades}), "Teeth by grade\t0\t0\t4\t0");
  EXPECT_EQ(grades->cells[1].tone, CellTone::Muted);

  d.chartResult = 101;
  EXPECT_EQ(PanelText(PerioRows(d)), "Periodontal\r\nNo periodontal exam in the last 31 days");
  d.chartResult = 46;
  EXPECT_NE(PanelText(PerioRows(d)).find("database error 46"), std::string::npos);
}

TEST(RecordCondition, CountsByGroupAndFindings) {
  RecordData d = Found();
  uint8_t* c = d.condition;
  PutI16(c, cs::kPermanentPresent, 28);
  PutI16(c, cs::kPrimaryPresent, 1);
  PutI16(c, cs::kQuadrants, 4);
  PutI16(c, cs::kMissingRecently[0], 1);
  PutI16(c, cs::kMissingLongAgo[2], 1);
  PutI16(c, cs::kPrimaryLostLongAgo[3], 2);
  PutI16(c, cs::kCariousSurfaces, 3);
  PutI16(c, cs::kUnerupted, 1);
  PutI16(c, cs::kUneruptedThirdMolars, 1);
  const PanelRows rows = ConditionRows(d);
  EXPECT_EQ(RowText(rows, 0), "Dentition as of 12/18/2026");
  EXPECT_EQ(RowText(rows, 1), "Teeth present\t28 permanent\t\t1 primary");
  EXPECT_EQ(RowText(rows, 2), "Quadrants with teeth\t4");
  const struct {
    const char* label;
    const char* counts;
  } groups[] = {{"Upper posterior", "0\t1\t0\t0"},
                {"Upper anterior", "0\t0\t0\t0"},
                {"Lower posterior", "1\t0\t0\t0"},
                {"Lower anterior", "0\t0\t2\t0"}};
  for (const auto& g : groups) {
    const PanelRow* row = RowLabelled(rows, g.label);
    ASSERT_TRUE(row) << g.label;
    EXPECT_EQ(PanelText({*row}), std::string(g.label) + "\t" + g.counts);
  }
  const PanelRow* carious = RowLabelled(rows, "Carious surfaces");
  ASSERT_TRUE(carious);
  EXPECT_EQ(PanelText({*carious}), "Carious surfaces\t3\tDeep caries\t\t0");
  EXPECT_EQ(carious->cells[1].tone, CellTone::Alert);
  EXPECT_EQ(carious->cells[4].tone, CellTone::Muted);
  const PanelRow* unerupted = RowLabelled(rows, "Unerupted teeth");
  ASSERT_TRUE(unerupted);
  EXPECT_EQ(PanelText({*unerupted}), "Unerupted teeth\t1\tof them third molars\t\t1");
  EXPECT_LE(rows.size(), size_t{kConditionRows});
}

TEST(RecordExams, LatestWithItsChangeSinceThePrior) {
  RecordData d = Found();
  auto exam = [](ExamData& e, long date, double plaque, double gingival) {
    e.result = 0;
    PutI32(e.exam, er::kDate, date);
    PutPadded(e.exam, er::kProvider, "DDS1");
    e.indexResult = 0;
    PutI32(e.index, ei::kDate, date);
    PutF64(e.index, ei::kPlaqueIndex, plaque);
    PutF64(e.index, ei::kGingivalIndex, gingival);
  };
  exam(d.latest, kDec8, 1.2, 1.0);
  PutU8(d.latest.exam, er::kKind, er::kKindPeriodic);
  PutI32(d.latest.exam, er::kRecallDue, kDec8 + 182);
  exam(d.prior, kDec8 - 180, 0.8, 1.1);
  PanelRows rows = ExamRows(d);
  EXPECT_EQ(PanelText({*RowLabelled(rows, "Latest exam")}), "Latest exam\t12/08/2026, Periodic exam");
  EXPECT_EQ(PanelText({*RowLabelled(rows, "Examined by")}), "Examined by\tDDS1");
  const PanelRow* plaque = RowLabelled(rows, "Plaque index");
  EXPECT_EQ(PanelText({*plaque}), "Plaque index\t1.2\t0.8\t+0.4");
  EXPECT_EQ(plaque->cells[3].tone, CellTone::Alert) << "worse hygiene";
  const PanelRow* gingival = RowLabelled(rows, "Gingival index");
  EXPECT_EQ(PanelText({*gingival}), "Gingival index\t1.0\t1.1\t-0.1");
  EXPECT_EQ(gingival->cells[3].tone, CellTone::Normal);
  EXPECT_EQ(PanelText({*RowLabelled(rows, "Prior exam")}), "Prior exam\t06/11/2026");
  EXPECT_EQ(PanelText({*RowLabelled(rows, "Recall due")}), "Recall due\t06/08/2027");
  EXPECT_EQ(PanelText({*RowLabelled(rows, "Radiographs taken")}), "Radiographs taken\tnone recorded");
  EXPECT_LE(rows.size(), size_t{kExamRows});

  d.prior.indexResult = 101;
  rows = ExamRows(d);
  EXPECT_EQ(PanelText({*RowLabelled(rows, "Plaque index")}), "Plaque index\t1.2\tnot scored\t");
  d.latest.result = 101;
  EXPECT_EQ(PanelText(ExamRows(d)), "Exams\r\nNo exam recorded up to 12/18/2026.");
}

TEST(RecordNote, LineBreaksForTheEdit) {
  RecordData d = Found();
  EXPECT_EQ(NoteHeading(d), "Clinical note of 12/18/2026");
  EXPECT_EQ(NoteBody(d), "No clinical note has been written for this date.");
  d.noteResult = 0;
  d.note = "a\nb\rc\r\nd\n\ne";
  EXPECT_EQ(NoteBody(d), "a\r\nb\r\nc\r\nd\r\n\r\ne");
}

/* ---- panels and the window's layout ---- */

TEST(SummaryPanel, CellsSpanTheColumnsTheirRowLeavesEmpty) {
  PanelMetrics m;
  m.pad = 4;
  m.lineHeight = 16;
  m.titleHeight = 20;
  const PanelRows rows{MakeRow(RowStyle::Title, {Cell("Title")}),
                       MakeRow(RowStyle::Row, {Cell("label"), Cell(""), Cell("x"), Cell("y")}),
                       MakeRow(RowStyle::Note, {Cell("a sentence"), Cell("ignored")}),
                       MakeRow(RowStyle::Row, {Cell("a"), Cell("b"), Cell("c"), Cell("d"), Cell("e")})};
  const std::vector<PanelTextStep> steps = PlanPanel(rows, {0, 25, 50, 75}, 208, m);
  // Inner width 200: columns start at 4, 54, 104, 154.
  const struct {
    const char* text;
    RECT rect;
  } expected[] = {{"Title", {4, 4, 204, 24}},  {"label", {4, 24, 100, 40}},
                  {"x", {104, 24, 150, 40}},   {"y", {154, 24, 204, 40}},
                  {"a sentence", {4, 40, 204, 56}}, {"a", {4, 56, 50, 72}},
                  {"b", {54, 56, 100, 72}},    {"c", {104, 56, 150, 72}},
                  {"d", {154, 56, 204, 72}}};
  ASSERT_EQ(steps.size(), sizeof expected / sizeof expected[0]);
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].text, expected[i].text);
    const RECT& r = steps[i].rect;
    const RECT& e = expected[i].rect;
    EXPECT_TRUE(r.left == e.left && r.top == e.top && r.right == e.right && r.bottom == e.bottom)
        << steps[i].text << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  EXPECT_EQ(PanelHeight(4, m), 4 + 20 + 3 * 16 + 4);
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// At its minimum size and larger, no two controls overlap and all lie inside the client area;
// the panels keep their heights while the note takes the height that is left.
TEST(RecordLayout, NothingOverlapsAtAnySize) {
  RecordMetrics m;
  m.baseX = 6;
  m.baseY = 13;
  m.panel = PanelMetrics{6, 16, 21};
  const SIZE least = MinimumClientSize(m);
  const SIZE sizes[] = {least, {least.cx + 1, least.cy + 1}, {1280, 1000}, {least.cx, 2000},
                        {3000, least.cy}};
  for (const SIZE& size : sizes) {
    const RecordLayout l = LayoutRecord(size.cx, size.cy, m);
    for (int i = 0; i < kRecordControlCount; ++i) {
      const RECT& r = l.rect[i];
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= size.cx && r.bottom <= size.cy &&
                  r.right > r.left && r.bottom > r.top)
          << "control " << i << " at " << size.cx << "x" << size.cy;
      for (int j = i + 1; j < kRecordControlCount; ++j)
        EXPECT_FALSE(Overlap(r, l.rect[j])) << i << " and " << j << " at " << size.cx << "x" << size.cy;
    }
    EXPECT_EQ(l.rect[kConditionPanel].bottom - l.rect[kConditionPanel].top,
              PanelHeight(kConditionRows, m.panel));
    EXPECT_GE(l.rect[kNoteText].bottom - l.rect[kNoteText].top, DluY(m, 40));
  }
  const RecordLayout small = LayoutRecord(least.cx, least.cy, m);
  const RecordLayout tall = LayoutRecord(least.cx, least.cy + 300, m);
  EXPECT_EQ(tall.rect[kNoteText].bottom - small.rect[kNoteText].bottom, 300);
  EXPECT_EQ(tall.rect[kCloseButton].top - small.rect[kCloseButton].top, 300);
  // Below the minimum the layout stays the minimum one rather than overlapping.
  const RecordLayout tiny = LayoutRecord(100, 100, m);
  EXPECT_EQ(std::memcmp(&tiny, &small, sizeof tiny), 0);
}

}  // namespace
