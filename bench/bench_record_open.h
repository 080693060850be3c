/*
** bench_record_open.h - the host's opening of a patient's record, as the benchmarks time it:
** the patient summary read through the services and the chart summary (the condition gathering
** over the patient's history, then the periodontal summary), the work behind the service
** table's two entries the record window calls first; and the practice's patients to open.
*/
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "condition_gathering.h"
#include "kdb.h"
#include "patient_lookup.h"
#include "perio_data.h"
#include "records/condition_summary.h"
#include "records/patient_record.h"
#include "records/patient_summary.h"
#include "records/perio_summary.h"
#include "session.h"

/* Opens `patient`'s record as of `today`; with `log`, makes the access-log entry the host makes
** after the patient summary. */
inline bool OpenRecord(long patient, long today, bool log = false) {
  uint8_t summary[patient_summary::kSize];
  if (GetPatientSummary(nullptr, patient, summary) != 0) return false;
  if (log && !KDB_LogRecordRead(DbCurrentSession(), patient)) return false;
  uint8_t conditions[condition_summary::kSize] = {}, perio[perio_summary::kSize] = {};
  GatherProcData(nullptr, patient, today, conditions);
  GetPerioData(nullptr, patient, today, perio); /* none found is an answer too */
  return true;
}

/* The ids of the practice's patients in record order, those below `below` and at most `most`. */
inline std::vector<long> PracticePatients(long below = 0x7FFFFFFF, size_t most = SIZE_MAX) {
  namespace pr = patient_record;
  std::vector<long> patients;
  const KDB_HANDLE h = KDB_OpenFile(DbCurrentSession(), pr::kFile);
  std::vector<uint8_t> record(4096);
  for (bool more = h && KDB_NextRec(h, pr::kFile, record.data()); more && patients.size() < most;
       more = KDB_NextRec(h, pr::kFile, record.data())) {
    int32_t id;
    std::memcpy(&id, record.data() + pr::kId.offset, 4);
    if (id < below) patients.push_back(id);
  }
  if (h) KDB_CloseFile(h);
  return patients;
}
