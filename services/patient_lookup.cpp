/*
** patient_lookup.cpp - the patient summary and the definition list text (see
** patient_lookup.h).
*/
#include "patient_lookup.h"

#include <cstring>

#include "dates.h"
#include "descriptor_ops.h"
#include "error_state.h"
#include "records/definition_record.h"
#include "records/link_target_record.h"
#include "records/linked_record.h"
#include "records/patient_record.h"
#include "records/patient_summary.h"
#include "summary_text.h"

namespace pr = patient_record;
namespace ps = patient_summary;
namespace lt = link_target_record;

namespace {

constexpr size_t kListLimit = 190;
constexpr int kDefinitionFlags = 64;

/* The record `id` of `file` through its index on the id, opened and closed for the search. */
short ReadById(HWND window, short file, short index, int32_t id, void* record) {
  short failing = 0;
  return FindInFile(window, DescriptorForFile(file), index, &id, sizeof id, record, &failing);
}

/* The target record reached through the linked record `link`; all zero when there is no link,
** or the linked or the target record cannot be read. */
void ReadTarget(HWND window, int32_t link, uint8_t* target) {
  std::memset(target, 0, lt::kSize);
  if (link == 0) return;
  uint8_t linked[linked_record::kSize] = {};
  if (ReadById(window, linked_record::kFile, linked_record::kIndexId, link, linked) != 0) return;
  if (ReadById(window, lt::kFile, lt::kIndexId, GetI32(linked, linked_record::kTarget), target))
    std::memset(target, 0, lt::kSize);
}

}  // namespace

uint8_t FamilyCode(const uint8_t* patient) {
  if (GetU8(patient, pr::kGuarantorFlag) && GetU8(patient, pr::kMark)) return 1;
  const uint8_t relation = GetU8(patient, pr::kRelation);
  if (relation == pr::kSpouse) return 2;
  if (relation == pr::kChild) {
    const uint8_t code = GetU8(patient, pr::kFamilyCode);
    return code == 1 ? 3 : code == 2 ? 4 : 0;
  }
  return 0;
}

bool AppendDefinition(std::string* list, const std::string& text) {
  if (list->size() + text.size() >= kListLimit) {
    *list += " +";
    return false;
  }
  if (!list->empty()) *list += "; ";
  *list += text;
  return true;
}

short DefinitionListText(HWND window, const uint8_t* patient, char* buffer, short size) {
  namespace dr = definition_record;
  const FileDescriptor* definitions = DescriptorForFile(dr::kFile);
  if (!OpenDescriptor(definitions)) return DbLastError();
  std::string list;
  for (int n = 0; n < kDefinitionFlags; ++n) {
    if (!(patient[pr::kDefinitionFlags.offset + n / 8] >> (n % 8) & 1)) continue;
    const uint8_t key[2] = {dr::kPatientFlag, static_cast<uint8_t>(n + 1)};
    uint8_t definition[dr::kSize] = {};
    if (FindWithRetry(window, definitions, dr::kIndex, key, sizeof key, definition) != 0) continue;
    if (!AppendDefinition(&list, GetText(definition, dr::kText))) break;
  }
  if (size > 0) {
    const size_t n = list.size() < static_cast<size_t>(size) ? list.size() : size - 1;
    std::memcpy(buffer, list.data(), n);
    buffer[n] = 0;
  }
  CloseDescriptor(definitions);
  return 1;
}

short GetPatientSummary(HWND window, long patient, void* out) {
  uint8_t record[pr::kSize] = {};
  if (short r = ReadById(window, pr::kFile, pr::kIndexId, patient, record)) return r;
  uint8_t s[ps::kSize] = {};
  PutI32(s, ps::kPatient, patient);
  PutSummaryText(s, ps::kFirstName, TextCut(record, pr::kFirstName, 15));
  const std::string middle = TextCut(record, pr::kMiddle, 1);
  if (middle != " ") PutSummaryText(s, ps::kMiddle, middle);
  PutSummaryText(s, ps::kLastName, TextCut(record, pr::kLastName, 20));
  PutI32(s, ps::kBirthDate, GetI32(record, pr::kBirthDate) - static_cast<int32_t>(kModuleDayOffset));
  PutU8(s, ps::kFamilyCode, FamilyCode(record));
  PutSummaryText(s, ps::kProvider, UpToBlank(TextCut(record, pr::kProvider, 4), 4));
  DefinitionListText(window, record, reinterpret_cast<char*>(s + ps::kDefinitions.offset),
                     static_cast<short>(ps::kDefinitions.width));
  const std::string identity = TextCut(record, pr::kIdentity, 9);
  PutSummaryText(s, ps::kIdentity, identity);

  const int32_t own = GetI32(record, pr::kId), guarantor = GetI32(record, pr::kGuarantorId);
  if (own == GetI32(record, pr::kFamilyId) && own == guarantor) {
    PutSummaryText(s, ps::kGuarantorIdentity, identity);
  } else {
    /* From here on the record is the guarantor's: the links and the phone flag are theirs. */
    if (short r = ReadById(window, pr::kFile, pr::kIndexId, guarantor, record)) return r;
    PutSummaryText(s, ps::kGuarantorIdentity, TextCut(record, pr::kIdentity, 9));
  }

  uint8_t targets[2][lt::kSize];
  ReadTarget(window, GetI32(record, pr::kLink1), targets[0]);
  ReadTarget(window, GetI32(record, pr::kLink2), targets[1]);
  for (const uint8_t* target : targets) {
    if (!GetU8(target, lt::kFlag)) continue;
    PutU8(s, ps::kTargetFlag, 1);
    PutSummaryText(s, ps::kTargetText, TextCut(target, lt::kText, 24));
    break;
  }
  PutU8(s, ps::kPrivatePhone, GetU8(record, pr::kPrivatePhone) ? 1 : 0);
  std::memcpy(out, s, ps::kSize);
  return 0;
}
