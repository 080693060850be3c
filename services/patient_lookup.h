/*
** patient_lookup.h - the patient summary for the clinical-record module
** (records/patient_summary.h): names, identity numbers, birth date, family code, the patient's
** definitions of type 2, provider, and what the guarantor's linked records flag.
*/
#ifndef TORVANE_SERVICES_PATIENT_LOOKUP_H
#define TORVANE_SERVICES_PATIENT_LOOKUP_H

#include <windows.h>

#include <cstdint>
#include <string>

/* Reads patient `patient` and writes the 201-byte summary into `summary`. When someone else is
** the patient's guarantor (the patient's own id is not both its family id and its guarantor
** id), the guarantor's record is read as well, and the guarantor's identity number, linked
** records and private-phone flag go into the summary. Returns 0, or the error number of a
** failed patient or guarantor read (shown to the user, owned by `window`, unless it was 101);
** `summary` is then untouched. */
short GetPatientSummary(HWND window, long patient, void* summary);

/* The list of the definitions of type 2 marked on the patient record `patient` (flag n marks
** number n + 1), in number order, "; " between them, into `buffer` of `size` bytes (at most
** size - 1 characters and a NUL). Definitions that cannot be read are left out. Returns 1; when
** the definition file cannot be opened, its error number instead, writing nothing. */
short DefinitionListText(HWND window, const uint8_t* patient, char* buffer, short size);

/* Adds one definition's text to a definition list: with "; " before it, unless the list would
** reach 190 characters, when " +" ends the list instead. Returns false once the list has
** ended. */
bool AppendDefinition(std::string* list, const std::string& text);

/* The family code of a patient record: 1 a marked guarantor, 2 a spouse, 3 or 4 a child (by
** byte 154 being 1 or 2), otherwise 0. */
uint8_t FamilyCode(const uint8_t* patient);

#endif
