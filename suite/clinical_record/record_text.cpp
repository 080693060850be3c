/* record_text.cpp - see record_text.h. The words come from the string table (orvalle.rc). */
#include "record_text.h"

#include <cmath>
#include <cstdio>

#include "module_text.h"
#include "orvalle_ids.h"
#include "records/condition_summary.h"
#include "records/exam_record.h"
#include "records/patient_summary.h"
#include "records/perio_summary.h"
#include "records/provider_summary.h"
#include "shared/day_numbers.h"

namespace ps = patient_summary;
namespace cs = condition_summary;
namespace pe = perio_summary;

std::string ModuleDateText(long moduleDay) {
  int year = 0, month = 0, day = 0;
  if (moduleDay <= 0 ||
      !suite_calendar::SplitDayNumber(suite_calendar::FromModuleDay(moduleDay), &year, &month,
                                      &day))
    return "";
  char text[24];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", month, day, year);
  return text;
}

long TodayModuleDay() { return suite_calendar::ToModuleDay(suite_calendar::TodayDayNumber()); }

int AgeInYears(long birth, long asOf) {
  int by = 0, bm = 0, bd = 0, y = 0, m = 0, d = 0;
  if (birth <= 0 || asOf < birth ||
      !suite_calendar::SplitDayNumber(suite_calendar::FromModuleDay(birth), &by, &bm, &bd) ||
      !suite_calendar::SplitDayNumber(suite_calendar::FromModuleDay(asOf), &y, &m, &d))
    return -1;
  int age = y - by;
  if (m < bm || (m == bm && d < bd)) --age;
  return age;
}

std::string PatientName(const uint8_t* s) {
  const std::string last = GetText(s, ps::kLastName), first = GetText(s, ps::kFirstName),
                    middle = GetText(s, ps::kMiddle);
  std::string name = last;
  if (!first.empty()) name += (name.empty() ? "" : ", ") + first;
  if (!middle.empty()) name += " " + middle + ".";
  return name;
}

std::string ProviderText(const uint8_t* p) {
  const std::string id = GetText(p, provider_summary::kId),
                    name = GetText(p, provider_summary::kName);
  return name.empty() ? id : id + " " + name;
}

std::string ServiceErrorText(long result) {
  return result == kServiceMissing ? Text(IDS_ERROR_NO_SERVICE)
                                   : TextF(IDS_ERROR_DATABASE, result);
}

std::string RecordTitle(const RecordData& data) {
  if (PatientFound(data)) {
    const std::string name = PatientName(data.patientSummary);
    if (!name.empty()) return TextF(IDS_TITLE, name.c_str(), data.patient);
  }
  return TextF(IDS_TITLE_PATIENT, data.patient);
}

std::string IndexValueText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string IndexChangeText(double now, double before) {
  const long tenths = std::lround(now * 10) - std::lround(before * 10);
  if (tenths == 0) return Text(IDS_NO_CHANGE);
  char text[32];
  std::snprintf(text, sizeof text, "%+.1f", tenths / 10.0);
  return text;
}

namespace {

PanelRow Title(std::string text, CellTone tone = CellTone::Normal) {
  return MakeRow(RowStyle::Title, {Cell(std::move(text), tone)});
}
PanelRow Heading(std::string text) { return MakeRow(RowStyle::Heading, {Cell(std::move(text))}); }
PanelRow Note(std::string text, CellTone tone = CellTone::Normal) {
  return MakeRow(RowStyle::Note, {Cell(std::move(text), tone)});
}

/* The header of a record whose patient summary could not be had. */
PanelRows UnreadPatient(const RecordData& data) {
  if (!data.services)
    return {Title(TextF(IDS_HDR_PATIENT, data.patient)),
            Note(Text(IDS_HDR_NO_SERVICES), CellTone::Alert)};
  if (data.patientResult == CL_NOT_FOUND)
    return {Title(TextF(IDS_HDR_NOT_FOUND, data.patient), CellTone::Alert),
            Note(Text(IDS_HDR_NOT_FOUND_HINT))};
  return {Title(TextF(IDS_HDR_PATIENT, data.patient)),
          Note(TextF(IDS_HDR_UNREADABLE, ServiceErrorText(data.patientResult).c_str()),
               CellTone::Alert)};
}

std::string ProviderLine(const RecordData& data) {
  const std::string id = GetText(data.patientSummary, ps::kProvider);
  if (id.empty()) return Text(IDS_HDR_PROVIDER_NONE);
  if (data.providerResult == 0)
    return TextF(IDS_HDR_PROVIDER, ProviderText(data.providerSummary).c_str());
  if (data.providerResult == CL_NOT_FOUND) return TextF(IDS_HDR_PROVIDER_UNKNOWN, id.c_str());
  return TextF(IDS_HDR_PROVIDER_UNREADABLE, id.c_str(),
               ServiceErrorText(data.providerResult).c_str());
}

}  // namespace

PanelRows HeaderRows(const RecordData& data) {
  if (!PatientFound(data)) return UnreadPatient(data);
  const uint8_t* s = data.patientSummary;
  PanelRows rows;
  rows.push_back(MakeRow(RowStyle::Title, {Cell(PatientName(s)),
                                           Cell(TextF(IDS_HDR_PATIENT, data.patient))}));

  const long birth = GetI32(s, ps::kBirthDate);
  const int age = AgeInYears(birth, data.date);
  const std::string born = age >= 0 ? TextF(IDS_HDR_BORN, ModuleDateText(birth).c_str(), age)
                                    : Text(IDS_HDR_BORN_UNKNOWN);
  const std::string identity = GetText(s, ps::kIdentity);
  const std::string guarantor = GetText(s, ps::kGuarantorIdentity);
  const uint8_t family = GetU8(s, ps::kFamilyCode);
  rows.push_back(MakeRow(
      RowStyle::Row,
      {Cell(born),
       identity.empty() ? Cell(Text(IDS_HDR_NO_ID), CellTone::Muted)
                        : Cell(TextF(IDS_HDR_ID, identity.c_str())),
       guarantor.empty() ? Cell("") : Cell(TextF(IDS_HDR_GUARANTOR_ID, guarantor.c_str())),
       family >= 1 && family <= 4 ? Cell(Text(IDS_FAMILY_1 + family - 1)) : Cell("")}));

  rows.push_back(MakeRow(RowStyle::Row, {Cell(ProviderLine(data))}));

  const std::string alerts = GetText(s, ps::kDefinitions);
  std::vector<PanelCell> last;
  last.push_back(alerts.empty() ? Cell(Text(IDS_HDR_NO_ALERTS), CellTone::Muted)
                                : Cell(TextF(IDS_HDR_ALERTS, alerts.c_str()), CellTone::Alert));
  rows.push_back(MakeRow(RowStyle::Row, std::move(last)));

  std::vector<PanelCell> more;
  if (GetU8(s, ps::kTargetFlag))
    more.push_back(Cell(TextF(IDS_HDR_COVERAGE, GetText(s, ps::kTargetText).c_str())));
  if (GetU8(s, ps::kPrivatePhone))
    more.push_back(Cell(Text(IDS_HDR_PRIVATE_PHONE), CellTone::Alert));
  if (!more.empty()) rows.push_back(MakeRow(RowStyle::Row, std::move(more)));
  return rows;
}

PanelRows ConditionRows(const RecordData& data) {
  PanelRows rows{Title(TextF(IDS_COND_TITLE, ModuleDateText(data.date).c_str()))};
  if (!PatientFound(data)) return rows;
  if (!data.conditionRead) {
    rows.push_back(Note(TextF(IDS_COND_UNREADABLE, ServiceErrorText(kServiceMissing).c_str()),
                        CellTone::Alert));
    return rows;
  }
  const uint8_t* c = data.condition;
  rows.push_back(MakeRow(RowStyle::Row,
                         {Cell(Text(IDS_COND_PRESENT)),
                          Cell(TextF(IDS_COND_PERMANENT, long{GetU16(c, cs::kPermanentPresent)})),
                          Cell(""),
                          Cell(TextF(IDS_COND_PRIMARY, long{GetU16(c, cs::kPrimaryPresent)}))}));
  rows.push_back(MakeRow(RowStyle::Row, {Cell(Text(IDS_COND_QUADRANTS)),
                                         Cell(std::to_string(GetU16(c, cs::kQuadrants)))}));

  rows.push_back(MakeRow(RowStyle::Columns, {Cell(Text(IDS_COND_LOST)), Cell(Text(IDS_COND_MISSING)),
                                             Cell(""), Cell(Text(IDS_COND_PRIMARY_LOST))}));
  rows.push_back(MakeRow(RowStyle::Columns,
                         {Cell(""), Cell(Text(IDS_OVER_A_YEAR)), Cell(Text(IDS_LAST_YEAR)),
                          Cell(Text(IDS_OVER_A_YEAR)), Cell(Text(IDS_LAST_YEAR))}));
  for (int g = 0; g < cs::kGroups; ++g)
    rows.push_back(MakeRow(RowStyle::Row, {Cell(Text(IDS_GROUP_1 + g)),
                                           CountCell(GetU16(c, cs::kMissingLongAgo[g])),
                                           CountCell(GetU16(c, cs::kMissingRecently[g])),
                                           CountCell(GetU16(c, cs::kPrimaryLostLongAgo[g])),
                                           CountCell(GetU16(c, cs::kPrimaryLostRecently[g]))}));

  rows.push_back(Heading(Text(IDS_COND_FINDINGS)));
  // Two findings a row; the unerupted third molars beside the unerupted teeth they are part of.
  const struct {
    UINT label;
    RecordField field;
  } findings[][2] = {{{IDS_COND_CARIOUS, cs::kCariousSurfaces}, {IDS_COND_DEEP_CARIES, cs::kDeepCaries}},
                     {{IDS_COND_RECURRENT, cs::kRecurrentCaries}, {IDS_COND_ABSCESS, cs::kPeriapicalAbscess}},
                     {{IDS_COND_FRACTURED_TOOTH, cs::kFracturedTooth},
                      {IDS_COND_FRACTURED_REST, cs::kFracturedRestoration}},
                     {{IDS_COND_POOR_MARGIN, cs::kPoorMargin}, {IDS_COND_OPEN_CONTACTS, cs::kOpenContacts}},
                     {{IDS_COND_NON_FUNCTIONAL, cs::kNonFunctional}, {0, {}}},
                     {{IDS_COND_UNERUPTED, cs::kUnerupted},
                      {IDS_COND_UNERUPTED_MOLARS, cs::kUneruptedThirdMolars}}};
  for (const auto& pair : findings) {
    std::vector<PanelCell> cells{Cell(Text(pair[0].label)), CountCell(GetU16(c, pair[0].field))};
    if (pair[1].label) {
      cells.push_back(Cell(Text(pair[1].label)));
      cells.push_back(Cell(""));
      cells.push_back(CountCell(GetU16(c, pair[1].field)));
    }
    rows.push_back(MakeRow(RowStyle::Row, std::move(cells)));
  }
  return rows;
}

namespace {

/* A quadrant's cell: its deepest level, in the alert tone when the quadrant is marked. */
PanelCell QuadrantCell(const uint8_t* p, int q) {
  const long level = GetU16(p, pe::kQuadrantLevel[q]);
  if (GetU8(p, pe::kQuadrantFlags[q])) return Cell(TextF(IDS_PERIO_MARKED, level), CellTone::Alert);
  return Cell(TextF(IDS_PERIO_DEEPEST, level), level ? CellTone::Normal : CellTone::Muted);
}

}  // namespace

PanelRows PerioRows(const RecordData& data) {
  if (!PatientFound(data)) return {Title(Text(IDS_PERIO_HEADING))};
  if (data.chartResult == CL_NOT_FOUND)
    return {Title(Text(IDS_PERIO_HEADING)), Note(Text(IDS_PERIO_NONE), CellTone::Muted)};
  if (data.chartResult != 0)
    return {Title(Text(IDS_PERIO_HEADING)),
            Note(TextF(IDS_PERIO_UNREADABLE, ServiceErrorText(data.chartResult).c_str()),
                 CellTone::Alert)};
  const uint8_t* p = data.perio;
  PanelRows rows{Title(TextF(IDS_PERIO_TITLE, ModuleDateText(GetI32(p, pe::kExamDate)).c_str()))};
  // The quadrants as the dentist faces the patient: the patient's right on the left.
  // Summary order: teeth 1-8 upper right, 9-16 upper left, 25-32 lower right, 17-24 lower left.
  rows.push_back(MakeRow(RowStyle::Columns, {Cell(Text(IDS_PERIO_QUADRANTS)),
                                             Cell(Text(IDS_PERIO_RIGHT)), Cell(""),
                                             Cell(Text(IDS_PERIO_LEFT))}));
  rows.push_back(MakeRow(RowStyle::Row, {Cell(Text(IDS_PERIO_UPPER)), QuadrantCell(p, 0),
                                         Cell(""), QuadrantCell(p, 1)}));
  rows.push_back(MakeRow(RowStyle::Row, {Cell(Text(IDS_PERIO_LOWER)), QuadrantCell(p, 2),
                                         Cell(""), QuadrantCell(p, 3)}));
  rows.push_back(MakeRow(RowStyle::Row, {Cell(Text(IDS_PERIO_BLEEDING)),
                                         CountCell(GetU16(p, pe::kTeethBleeding))}));
  rows.push_back(MakeRow(RowStyle::Row, {Cell(Text(IDS_PERIO_DEEP_SITES)),
                                         CountCell(GetU16(p, pe::kDeepSites))}));
  rows.push_back(MakeRow(RowStyle::Row, {Cell(Text(IDS_PERIO_RECESSION)),
                                         CountCell(GetU16(p, pe::kTeethRecession))}));
  rows.push_back(MakeRow(RowStyle::Columns, {Cell(Text(IDS_PERIO_GRADES)), Cell("1"), Cell("2"),
                                             Cell("3"), Cell("4")}));
  std::vector<PanelCell> grades{Cell(Text(IDS_PERIO_GRADE_TEETH))};
  for (int g = 0; g < 4; ++g) grades.push_back(CountCell(GetU16(p, pe::kGradeTeeth[g])));
  rows.push_back(MakeRow(RowStyle::Row, std::move(grades)));
  return rows;
}

namespace {

/* The exam's date with its kind when one is stated: "12/08/2026, periodic exam". */
std::string DateAndKind(const uint8_t* exam) {
  const uint8_t kind = GetU8(exam, exam_record::kKind);
  const std::string date = ModuleDateText(ExamDate(exam));
  if (kind == exam_record::kKindNotStated || kind >= exam_record::kKindCount) return date;
  return date + ", " + Text(IDS_KIND_0 + kind);
}

std::string DateOr(long moduleDay, UINT otherwise) {
  return moduleDay > 0 ? ModuleDateText(moduleDay) : Text(otherwise);
}

PanelCell IndexCell(const ExamData& e, RecordField field) {
  if (e.result != 0 || e.indexResult != 0) return Cell(Text(IDS_EXAM_NOT_SCORED), CellTone::Muted);
  return Cell(IndexValueText(GetF64(e.index, field)));
}

/* The change of an index from the prior exam: a rise (worse hygiene) in the alert tone. */
PanelCell ChangeCell(const RecordData& d, RecordField field) {
  if (d.latest.indexResult != 0 || d.prior.result != 0 || d.prior.indexResult != 0)
    return Cell("");
  const double now = GetF64(d.latest.index, field), before = GetF64(d.prior.index, field);
  const long tenths = std::lround(now * 10) - std::lround(before * 10);
  return Cell(IndexChangeText(now, before), tenths > 0 ? CellTone::Alert : CellTone::Normal);
}

}  // namespace

PanelRows ExamRows(const RecordData& data) {
  PanelRows rows{Title(Text(IDS_EXAM_HEADING))};
  if (!PatientFound(data)) return rows;
  const ExamData& latest = data.latest;
  if (latest.result == CL_NOT_FOUND) {
    rows.push_back(Note(TextF(IDS_EXAM_NONE, ModuleDateText(data.date).c_str()), CellTone::Muted));
    return rows;
  }
  if (latest.result != 0) {
    rows.push_back(Note(TextF(IDS_EXAM_UNREADABLE, ServiceErrorText(latest.result).c_str()),
                        CellTone::Alert));
    return rows;
  }
  const uint8_t* e = latest.exam;
  rows.push_back(MakeRow(RowStyle::Row,
                         {Cell(Text(IDS_EXAM_LATEST)),
                          Cell(DateAndKind(e))}));
  const std::string provider = ExamProvider(e);
  rows.push_back(MakeRow(
      RowStyle::Row,
      {Cell(Text(IDS_EXAM_BY)),
       provider.empty()           ? Cell(Text(IDS_EXAM_NO_PROVIDER), CellTone::Muted)
       : latest.providerResult == 0 ? Cell(ProviderText(latest.provider))
                                    : Cell(provider)}));
  rows.push_back(MakeRow(RowStyle::Columns,
                         {Cell(Text(IDS_EXAM_INDEXES)), Cell(Text(IDS_EXAM_THIS)),
                          Cell(Text(IDS_EXAM_PRIOR_SHORT)), Cell(Text(IDS_EXAM_CHANGE))}));
  const struct {
    UINT label;
    RecordField field;
  } indexes[] = {{IDS_EXAM_PLAQUE, exam_index_record::kPlaqueIndex},
                 {IDS_EXAM_GINGIVAL, exam_index_record::kGingivalIndex}};
  for (const auto& i : indexes)
    rows.push_back(MakeRow(RowStyle::Row, {Cell(Text(i.label)), IndexCell(latest, i.field),
                                           IndexCell(data.prior, i.field),
                                           ChangeCell(data, i.field)}));
  rows.push_back(MakeRow(RowStyle::Row,
                         {Cell(Text(IDS_EXAM_PRIOR)),
                          data.prior.result == 0 ? Cell(ModuleDateText(ExamDate(data.prior.exam)))
                                                 : Cell(Text(IDS_EXAM_NO_PRIOR), CellTone::Muted)}));
  rows.push_back(MakeRow(RowStyle::Row,
                         {Cell(Text(IDS_EXAM_RADIOGRAPHS)),
                          Cell(DateOr(GetI32(e, exam_record::kRadiographs), IDS_EXAM_NONE_RECORDED))}));
  rows.push_back(MakeRow(RowStyle::Row,
                         {Cell(Text(IDS_EXAM_RECALL)),
                          Cell(DateOr(GetI32(e, exam_record::kRecallDue), IDS_EXAM_NOT_SET))}));
  return rows;
}

std::string NoteHeading(const RecordData& data) {
  return TextF(IDS_NOTE_HEADING, ModuleDateText(data.date).c_str());
}

std::string NoteBody(const RecordData& data) {
  if (!PatientFound(data)) return "";
  if (data.noteResult == CL_NOT_FOUND) return Text(IDS_NOTE_NONE);
  if (data.noteResult != 0)
    return TextF(IDS_NOTE_UNREADABLE, ServiceErrorText(data.noteResult).c_str());
  // A multi-line edit needs "\r\n"; notes may hold a bare "\n" or "\r".
  std::string text;
  const std::string& n = data.note;
  for (size_t i = 0; i < n.size(); ++i) {
    if (n[i] == '\r' && i + 1 < n.size() && n[i + 1] == '\n') {
      text += "\r\n";
      ++i;
    } else if (n[i] == '\r' || n[i] == '\n') {
      text += "\r\n";
    } else {
      text += n[i];
    }
  }
  return text;
}
