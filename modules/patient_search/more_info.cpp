/* more_info.cpp - the patient particulars dialog of the search (more_info.h). */
#include "more_info.h"

#include <cstdio>

#include "dates.h"
#include "descriptor_ops.h"
#include "plr.h"
#include "records/address_record.h"
#include "records/patient_record.h"
#include "search_line.h"
#include "search_modes.h"
#include "session.h"
#include "shared/guarded_window.h"
#include "suite_dialogs.h"

namespace pat = patient_record;
namespace adr = address_record;

namespace {

enum { MSG_NO_MEMORY = 3040 };

std::string StatusText(uint8_t status) {
  switch (status) {
    case pat::kPatient:
      return "Patient";
    case pat::kNonPatient:
      return "Non-patient";
    case pat::kInactive:
      return "Inactive";
    case pat::kArchived:
      return "Archived";
    default:
      return "Unknown (" + std::to_string(status) + ")";
  }
}

void Show(HWND dialog, const PatientParticulars& p) {
  const struct {
    int id;
    const std::string* text;
  } fields[] = {{IDC_MOREINFO_NAME, &p.name},         {IDC_MOREINFO_PREFERRED, &p.preferred},
                {IDC_MOREINFO_BIRTH, &p.birth},       {IDC_MOREINFO_STATUS, &p.status},
                {IDC_MOREINFO_CHART, &p.chart},       {IDC_MOREINFO_IDENTITY, &p.identity},
                {IDC_MOREINFO_PROVIDER, &p.provider}, {IDC_MOREINFO_FAMILY, &p.family},
                {IDC_MOREINFO_STREET, &p.street},     {IDC_MOREINFO_CITY, &p.city},
                {IDC_MOREINFO_PHONE, &p.phone}};
  for (const auto& f : fields) SetDlgItemTextA(dialog, f.id, f.text->c_str());
  SetDlgItemTextA(dialog, IDC_MOREINFO_IDENTITY_LABEL,
                  (std::string(PLR_GetString(10)) + ":").c_str());
}

/* Reads the patient of the block and its address; false when the patient cannot be read (the
** reason has been shown, or there is no such patient). */
bool Load(HWND dialog, long id) {
  uint8_t patient[pat::kSize] = {}, address[adr::kSize] = {};
  short failing = 0;
  if (FindInFile(dialog, DescriptorForFile(pat::kFile), pat::kIndexId, &id, 4, patient, &failing))
    return false;
  int32_t addressId = GetI32(patient, pat::kAddressId);
  const bool hasAddress =
      addressId && FindInFile(dialog, DescriptorForFile(adr::kFile), adr::kIndexId, &addressId, 4,
                              address, &failing) == 0;
  Show(dialog, DescribePatient(patient, hasAddress ? address : nullptr));
  char title[64];
  std::snprintf(title, sizeof title, "Patient Information - %ld", id);
  SetWindowTextA(dialog, title);
  return true;
}

INT_PTR MoreInfoMessage(HWND dialog, UINT msg, WPARAM wp, const MoreInfoBlock* block) {
  switch (msg) {
    case WM_INITDIALOG:
      if (!block || !Load(dialog, block->patientId)) EndDialog(dialog, 0);
      SetFocus(GetDlgItem(dialog, IDOK));
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) EndDialog(dialog, 1);
      if (LOWORD(wp) == IDCANCEL) EndDialog(dialog, 0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

PatientParticulars DescribePatient(const uint8_t* patient, const uint8_t* address) {
  PatientParticulars p;
  p.name = LineDisplayName(patient, SEARCH_LAST_NAME);
  p.preferred = GetText(patient, pat::kPreferred);
  char birth[24] = {};
  DateFormat(birth, GetI32(patient, pat::kBirthDate));
  birth[sizeof birth - 1] = 0;
  p.birth = birth;
  p.status = StatusText(GetU8(patient, pat::kStatus));
  p.chart = GetText(patient, pat::kChart);
  LineStyle identityStyle;
  identityStyle.mode = SEARCH_IDENTITY;
  p.identity = FourthColumn(patient, identityStyle, nullptr);
  p.provider = GetText(patient, pat::kProvider);
  const long family = GetI32(patient, pat::kFamilyId);
  p.family = GetU8(patient, pat::kGuarantorFlag)
                 ? "Guarantor of family " + std::to_string(family)
                 : "Family " + std::to_string(family) + ", guarantor " +
                       std::to_string(static_cast<long>(GetI32(patient, pat::kGuarantorId)));
  if (address) {
    p.street = GetText(address, adr::kStreet);
    p.city = GetText(address, adr::kCity) + ", " + GetText(address, adr::kState) + " " +
             GetText(address, adr::kZip);
    char phone[32] = {};
    PlrFormatPhone(phone, GetText(address, adr::kPhone).c_str());
    phone[sizeof phone - 1] = 0;
    p.phone = phone;
  }
  return p;
}

INT_PTR ShowMoreInformation(HWND owner, HINSTANCE instance, MoreInfoBlock* block) {
  const KDB_SESSION current = DbCurrentSession();
  KDB_SESSION own = 0;
  if (KDB_GetAccessMode(current) != 2) {
    own = KDB_StartSession(1);
    if (own) DbUseSession(own);
  }
  // A failing dialog ends with 0, as the particulars that cannot be read do.
  const INT_PTR result = guarded::RunModal(
      instance, SUITE_DLG_MOREINFO, owner, "Patient Information", 0,
      [&](HWND d, UINT m, WPARAM w, LPARAM) { return MoreInfoMessage(d, m, w, block); });
  if (own) {
    DbUseSession(current);
    KDB_EndSession(own);
  }
  if (result == -1) PlrMessage(owner, PLR_MSG_ERROR, MSG_NO_MEMORY, 0, 0, MB_SYSTEMMODAL);
  return result;
}
