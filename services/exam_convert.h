/*
** exam_convert.h - the dates of exam and exam index record images converted at the border with
** the clinical-record module: the exam date at offset 6 always, the exam record's further dates
** at 10, 22 and 69 only when not 0 (0 means no date there).
*/
#ifndef TORVANE_SERVICES_EXAM_CONVERT_H
#define TORVANE_SERVICES_EXAM_CONVERT_H

#include <cstdint>

/* Exam record (730 bytes): module day numbers to suite day numbers and back. */
void ExamDatesToSuite(uint8_t* record);
void ExamDatesToModule(uint8_t* record);
/* Exam index record (568 bytes): only the date at offset 6. */
void ExamIndexDateToSuite(uint8_t* record);
void ExamIndexDateToModule(uint8_t* record);

/* The 8-byte key of indexes 114 and 121: patient id, then the suite day number. */
void ExamKey(long patient, long suiteDate, uint8_t key[8]);

#endif
