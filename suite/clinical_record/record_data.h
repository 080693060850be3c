/*
** record_data.h - what the clinical record shows for one patient and date, read through the
** services, and the reads themselves. Every buffer is the module's own and starts zeroed; each
** result says whether its buffer holds what the service delivered.
*/
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "clinical_record.h"
#include "services.h"

/* The longest clinical note the record reads (the editor keeps notes to 4000 characters). */
constexpr long kNoteMaximum = 8000;
/* A result of a read that was not made (an earlier read failed, or it does not apply). */
constexpr long kNotRead = -1001;

/* One exam with its index record, as read. */
struct ExamData {
  long result = kNotRead; /* GetExam: 0 found, 101 none, or the error */
  uint8_t exam[CL_EXAM_SIZE] = {};
  long indexResult = kNotRead; /* index record of the same date */
  uint8_t index[CL_EXAM_INDEX_SIZE] = {};
  long providerResult = kNotRead; /* the examining provider's summary */
  uint8_t provider[CL_PROVIDER_SUMMARY_SIZE] = {};
};

struct RecordData {
  long patient = 0;
  long date = 0; /* module day number the record is as of */
  bool services = false; /* whether the record has a service table at all */

  long patientResult = kNotRead; /* slot 0 */
  uint8_t patientSummary[CL_PATIENT_SUMMARY_SIZE] = {};
  long providerResult = kNotRead; /* slot 2 for the patient's provider */
  uint8_t providerSummary[CL_PROVIDER_SUMMARY_SIZE] = {};

  long chartResult = kNotRead; /* slot 14: the periodontal part's result */
  bool conditionRead = false;  /* slot 14 ran: the condition summary is delivered */
  uint8_t perio[CL_PERIO_SUMMARY_SIZE] = {};
  uint8_t condition[CL_CONDITION_SUMMARY_SIZE] = {};

  ExamData latest; /* the latest saved exam up to the date */
  ExamData prior;  /* the saved exam before it; its index through GetPriorExamIndex */

  long noteResult = kNotRead; /* slot 3: 0 found, 101 none */
  std::string note;
};

/* Whether the patient summary was read: the record is a patient's. */
inline bool PatientFound(const RecordData& d) { return d.patientResult == 0; }

/* Reads everything the record shows for `patient` as of `date` into `*data` (which is reset
** first). `owner` owns the messages the services show. The patient summary is read first; when
** it fails nothing else is read, so an unknown patient never looks like one with an empty
** chart. */
void LoadRecordData(const Services& services, HWND owner, long patient, long date,
                    RecordData* data);

/* The latest exam dated before `before` (module day) that is saved, not merely reserved, with
** its index record (exactly its date) and provider summary; up to `steps` reserved exams are
** stepped over. */
void ReadSavedExamBefore(const Services& services, HWND owner, long patient, long before,
                         ExamData* exam, int steps = 20);

/* Reads the clinical note of the data's patient and date into `data` (noteResult, note). */
void ReadClinicalNote(const Services& services, RecordData* data);

/* The saved exam before `before` for a comparison: ReadSavedExamBefore, with the index record
** that GetPriorExamIndex gives when it is that exam's (an exam saved without index values has
** none). */
void ReadPriorExam(const Services& services, HWND owner, long patient, long before,
                   ExamData* exam);

/* The provider id of an exam record, without trailing blanks. */
std::string ExamProvider(const uint8_t* exam);
/* The module day number of an exam or index record's date field. */
long ExamDate(const uint8_t* record);
/* Whether an exam record is only reserved (provisional). */
bool ExamReserved(const uint8_t* exam);
