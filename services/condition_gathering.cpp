/*
** condition_gathering.cpp - the history walk of condition gathering: one pass over the
** patient's set in the history file, one keyed lookup of the procedure code per entry taking
** part, then the count of the per-tooth state (see condition_gathering.h).
*/
#include "condition_gathering.h"

#include <cstdint>

#include "condition_codes.h"
#include "dates.h"
#include "dentition_state.h"
#include "descriptor_ops.h"
#include "keyed_ops.h"
#include "records/history_record.h"
#include "records/procedure_code_record.h"

namespace hr = history_record;
namespace pc = procedure_code_record;

namespace {

/* The history index's key image: patient id, kind letter, date. */
constexpr int kHistoryKeyBytes = 9;
constexpr short kPatientPrefix = 4;

}  // namespace

short GatherProcData(HWND window, long patient, long date, void* summary) {
  ConditionCodes codes;
  ReadConditionCodes(&codes);
  const int32_t cutoff = DateAdjust(date, 0, DATE_YEARS, 1);
  DentitionState state;
  ResetDentition(&state);

  const FileDescriptor* history = DescriptorForFile(hr::kFile);
  const FileDescriptor* procedures = DescriptorForFile(pc::kFile);
  OpenDescriptor(history);
  OpenDescriptor(procedures);
  uint8_t key[kHistoryKeyBytes] = {};
  PutI32(key, RecordField{0, 4}, patient);
  uint8_t entry[hr::kSize];
  /* Error 160 (the set must be started again) brings no record with it and comes again at
  ** every further step: the walk ends there, as at any other error, rather than count the
  ** entry before it again and again. */
  for (short r = DbStartSet(hr::kIndexPatient, key, entry, kPatientPrefix); r == 0;
       r = DbNextInSet(hr::kIndexPatient, entry)) {
    if (!EntryTakesPart(GetU8(entry, hr::kKind), GetI32(entry, hr::kDate), date)) continue;
    uint8_t code[pc::kSize] = {};
    FindWithRetry(window, procedures, pc::kIndexId, entry + hr::kCodeId.offset,
                  static_cast<short>(hr::kCodeId.width), code);
    ApplyEntry(&state, ReadConditionEntry(entry, code), codes, date, cutoff);
  }
  CloseDescriptor(history);
  CloseDescriptor(procedures);
  CountDentition(&state, static_cast<uint8_t*>(summary));
  return 1;
}
