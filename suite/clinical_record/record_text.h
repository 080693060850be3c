/*
** record_text.h - what the record window says, made from the plain data of record_data.h so that
** every text can be checked without a window: the title, the header with the patient's
** particulars, the dentition, periodontal and exam summaries, and the clinical note.
*/
#pragma once

#include <cstdint>
#include <string>

#include "panel_rows.h"
#include "record_data.h"

/* "MM/DD/YYYY" for a module day number; "" for 0, a negative number or a day past the suite's
** calendar. */
std::string ModuleDateText(long moduleDay);
/* Today as a module day number, by the workstation's clock. */
long TodayModuleDay();
/* Whole years from `birth` to `asOf` (module day numbers); -1 when either is not a date or the
** birth lies after `asOf`. */
int AgeInYears(long birth, long asOf);

/* "Last, First M." from a patient summary; the parts that are empty are left out. */
std::string PatientName(const uint8_t* patientSummary);
/* "DDS1 Marsh, Helen A." from a provider summary. */
std::string ProviderText(const uint8_t* providerSummary);
/* What a failed service result means for the user: "database error 42", or that the host offers
** no such service. */
std::string ServiceErrorText(long result);

/* The window title: "Clinical Record - Vasquez, Elena M. (1001)"; for a patient that could not
** be read "Clinical Record - Patient 1001". */
std::string RecordTitle(const RecordData& data);

/* One decimal: "1.2". */
std::string IndexValueText(double value);
/* The change from `before` to `now` with its sign: "+0.4", "-0.2", or "no change" (one decimal
** each, so a change that rounds to 0.0 is no change). */
std::string IndexChangeText(double now, double before);

PanelRows HeaderRows(const RecordData& data);
PanelRows ConditionRows(const RecordData& data);
PanelRows PerioRows(const RecordData& data);
PanelRows ExamRows(const RecordData& data);

/* "Clinical note of 12/18/2026". */
std::string NoteHeading(const RecordData& data);
/* The note's text with its line breaks as "\r\n", or a sentence saying there is none or why it
** could not be read. */
std::string NoteBody(const RecordData& data);
