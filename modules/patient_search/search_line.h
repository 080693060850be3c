/*
** search_line.h - the lines of the patient search's lists and what is read back from them.
**
** A result line is "%c%-26.26s\t%-10s\t%-4.4s\t%-13.13s            \t%ld%c": the mark ('*' for a
** marked patient unless marks are off), the name, the birth date as display text, the provider
** id, the mode's fourth column, twelve blanks, a tab, the patient id and the mode's letter. The
** id is read back from character 57 on.
*/
#ifndef TORVANE_PATIENT_SEARCH_SEARCH_LINE_H
#define TORVANE_PATIENT_SEARCH_SEARCH_LINE_H

#include <cstdint>
#include <string>

/* What shapes a line besides the record. */
struct LineStyle {
  int mode = 148;            /* the search mode (radio id) */
  bool noMark = false;       /* never show the mark */
  bool familyColumn = false; /* EditFamilyID or SelectByID: the fourth column is "id,family" */
};

/* Where the patient id starts in a line. */
constexpr int kLineIdColumn = 57;

/* The fourth column of a patient: in modes 148 and 149 "(Non-Pat) ", "(Inactive) ",
** "(Archived) " or nothing by status; 150 the preferred name; 151 `phoneDigits` as the utility
** library formats phones; 152 the chart number; 153 the identity number (nine digits shown as
** 999-99-9999, anything else as stored); "id,family" with the family column. */
std::string FourthColumn(const uint8_t* patient, const LineStyle& style, const char* phoneDigits);

/* The name as a line shows it: in mode 149 "First M Last" (the initial and its blank only when
** there is one), otherwise the utility library's packed name cut to 25 characters. */
std::string LineDisplayName(const uint8_t* patient, int mode);

/* The whole line of a patient record (data file 18). `phoneDigits` is the patient's address
** phone, used in mode 151 only (may be null). */
std::string BuildResultLine(const uint8_t* patient, const LineStyle& style,
                            const char* phoneDigits);

/* The patient id at character 57 of a line; 0 when the line is shorter or holds no number. */
long LinePatientId(const std::string& line);
/* The line up to its first tab, trailing blanks removed: the mark and the name. */
std::string LineMarkAndName(const std::string& line);
/* The name alone: LineMarkAndName without the mark character. */
std::string LineName(const std::string& line);
/* The mode letter a line ends with (0 for an empty line). */
char LineModeLetter(const std::string& line);
/* The fourth column of a line (between its third and fourth tab), trailing blanks removed. */
std::string LineFourthColumn(const std::string& line);

#endif
