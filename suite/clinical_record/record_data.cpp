/* record_data.cpp - see record_data.h. */
#include "record_data.h"

#include <cstring>
#include <vector>

#include "records/exam_record.h"
#include "records/patient_summary.h"

namespace {

/* Runs a read into a scratch copy and keeps it only on success: the record never shows a
** buffer that a failed read may have touched. */
template <size_t N, class Read>
long ReadInto(uint8_t (&target)[N], Read read) {
  uint8_t scratch[N] = {};
  const long result = read(scratch);
  if (result == 0) std::memcpy(target, scratch, N);
  return result;
}

std::string TrimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void ReadProvider(const Services& services, HWND owner, const std::string& id, long* result,
                  uint8_t (&summary)[CL_PROVIDER_SUMMARY_SIZE]) {
  if (id.empty()) return;
  *result = ReadInto(summary, [&](uint8_t* s) {
    return services.GetProviderSummary(owner, id.c_str(), s);
  });
}

}  // namespace

std::string ExamProvider(const uint8_t* exam) {
  return TrimmedRight(GetText(exam, exam_record::kProvider));
}

long ExamDate(const uint8_t* record) { return GetI32(record, exam_record::kDate); }

bool ExamReserved(const uint8_t* exam) {
  return (GetU8(exam, exam_record::kFlags) & exam_record::kProvisional) != 0;
}

void ReadSavedExamBefore(const Services& services, HWND owner, long patient, long before,
                         ExamData* exam, int steps) {
  *exam = ExamData{};
  for (int step = 0; step <= steps; ++step) {
    exam->result = ReadInto(exam->exam, [&](uint8_t* e) {
      return services.GetExam(owner, patient, before, e, kExamBefore);
    });
    if (exam->result != 0) return;
    if (!ExamReserved(exam->exam)) break;
    before = ExamDate(exam->exam);
    if (step == steps) exam->result = CL_NOT_FOUND;
  }
  if (exam->result == 0)
    ReadProvider(services, owner, ExamProvider(exam->exam), &exam->providerResult,
                 exam->provider);
}

void ReadPriorExam(const Services& services, HWND owner, long patient, long before,
                   ExamData* exam) {
  ReadSavedExamBefore(services, owner, patient, before, exam);
  exam->indexResult = ReadInto(exam->index, [&](uint8_t* i) {
    return services.GetPriorExamIndex(patient, before, i);
  });
  // The index record before the date belongs to the prior exam only when their dates agree.
  if (exam->indexResult == 0 && (exam->result != 0 || ExamDate(exam->index) != ExamDate(exam->exam)))
    exam->indexResult = CL_NOT_FOUND;
}

void LoadRecordData(const Services& services, HWND owner, long patient, long date,
                    RecordData* data) {
  *data = RecordData{};
  data->patient = patient;
  data->date = date;
  data->services = services.Present();
  if (!data->services) return;

  data->patientResult = ReadInto(data->patientSummary, [&](uint8_t* s) {
    return services.GetPatientSummary(owner, patient, s);
  });
  if (data->patientResult != 0) return;
  ReadProvider(services, owner, GetText(data->patientSummary, patient_summary::kProvider),
               &data->providerResult, data->providerSummary);

  data->chartResult =
      services.GetChartSummary(owner, patient, date, data->perio, data->condition);
  data->conditionRead = data->chartResult != kServiceMissing;

  // The latest saved exam on or before the record's date, and the one before it.
  ReadSavedExamBefore(services, owner, patient, date + 1, &data->latest);
  if (data->latest.result == 0) {
    const long latestDate = ExamDate(data->latest.exam);
    data->latest.indexResult = ReadInto(data->latest.index, [&](uint8_t* i) {
      return services.GetExamIndex(owner, patient, latestDate, i);
    });
    ReadPriorExam(services, owner, patient, latestDate, &data->prior);
  }

  ReadClinicalNote(services, data);
}

void ReadClinicalNote(const Services& services, RecordData* data) {
  std::vector<char> note(kNoteMaximum + 1, '\0');
  data->note.clear();
  data->noteResult =
      services.GetClinicalNoteText(data->patient, data->date, note.data(), kNoteMaximum);
  if (data->noteResult == 0) data->note.assign(note.data(), strnlen(note.data(), kNoteMaximum));
}
