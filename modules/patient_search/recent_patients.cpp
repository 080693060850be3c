/* recent_patients.cpp - the recent patients of the search (recent_patients.h). */
#include "recent_patients.h"

#include "descriptor_ops.h"
#include "plr.h"
#include "records/address_record.h"
#include "records/patient_record.h"
#include "search_modes.h"

namespace pat = patient_record;
namespace adr = address_record;

namespace {

bool ArchiveFilterHides(const uint8_t* patient, const SearchOptions& options) {
  const bool archived = GetU8(patient, pat::kStatus) == pat::kArchived;
  return options.archivedOnly ? !archived : archived && !options.showArchived;
}

}  // namespace

short PatientLineById(HWND owner, const FileDescriptor* patients, long id,
                      const SearchOptions& options, std::string* line, uint8_t* record) {
  short failing = 0;
  const short e = FindInFile(owner, patients, pat::kIndexId, &id, 4, record, &failing);
  if (e) return e;
  std::string phone;
  if (options.mode == SEARCH_PHONE && !options.selectById) {
    uint8_t address[adr::kSize] = {};
    int32_t addressId = GetI32(record, pat::kAddressId);
    if (addressId && FindInFile(owner, DescriptorForFile(adr::kFile), adr::kIndexId, &addressId, 4,
                                address, &failing) == 0)
      phone = GetText(address, adr::kPhone);
  }
  *line = BuildResultLine(record, LineStyleOf(options), phone.c_str());
  return 0;
}

std::vector<RecentLine> LoadRecentPatients(HWND owner, const FileDescriptor* patients,
                                           const SearchOptions& options) {
  std::vector<RecentLine> lines;
  for (short entry = 1; entry <= 3;) {
    long id = 0;
    char stored[104] = {};
    if (!PlrRecentGet(entry, &id, stored)) break;
    stored[sizeof stored - 1] = 0;
    uint8_t record[pat::kSize] = {};
    RecentLine line{stored, id};
    const short e = id ? PatientLineById(owner, patients, id, options, &line.text, record)
                       : static_cast<short>(KDB_ERR_NOT_FOUND);
    if (e == KDB_ERR_NOT_FOUND || (e == 0 && ArchiveFilterHides(record, options))) {
      if (PlrRecentRemove(entry)) continue;  // the later entries move up
      ++entry;
      continue;
    }
    if (!options.guarantors || (!line.text.empty() && line.text[0] == '*')) lines.push_back(line);
    ++entry;
  }
  return lines;
}
