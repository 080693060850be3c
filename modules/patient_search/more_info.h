/*
** more_info.h - more information about a patient of the search ("LB_DLG_MOREINFO"): the
** particulars, address and phone, from which the user may choose that patient.
*/
#ifndef TORVANE_PATIENT_SEARCH_MORE_INFO_H
#define TORVANE_PATIENT_SEARCH_MORE_INFO_H

#include <windows.h>

#include <cstdint>
#include <string>

/* What the dialog is given; it begins with the patient id. */
struct MoreInfoBlock {
  long patientId;
};

/* The texts the dialog shows. */
struct PatientParticulars {
  std::string name, preferred, birth, status, chart, identity, provider, family;
  std::string street, city, phone;
};

/* The particulars of a patient record (data file 18) and its address record (data file 49, or
** null when the patient has none). */
PatientParticulars DescribePatient(const uint8_t* patient, const uint8_t* address);

/* Shows the dialog from `instance` for the patient of `block`, under the current database
** session when its access mode is 2 and under a second session of its own otherwise. Returns 1
** when the user chose the patient, 0 when the dialog was closed (or the patient could not be
** read), -1 when it could not be created (message 3040 shown). */
INT_PTR ShowMoreInformation(HWND owner, HINSTANCE instance, MoreInfoBlock* block);

#endif
