/*
** record_text.h - the texts of the clinical-record window, made from plain numbers so that they
** can be checked without a window.
*/
#pragma once

#include <string>

/* "MM/DD/YYYY" for a module day number (days since 30 December 1899); "no date" for 0, a
** negative number or a day past the suite's calendar (31 December 9999). */
std::string ModuleDateText(long moduleDay);
/* The line naming the patient: "Patient: 1001". */
std::string PatientLine(long patient);
/* The line naming the date: "Date: 12/18/2026", or "Date: none" for no date. */
std::string DateLine(long moduleDay);
/* The window title: "Clinical Record - Patient 1001". */
std::string RecordTitle(long patient);
