/*
** exam_list.h - the exam list of the exam selection dialog: one line per saved exam of a patient,
** newest first, each the exam date and the two values of its exam index record, with the exam
** date (a suite day number) as the line's item data. Provisional exams are not listed.
*/
#ifndef TORVANE_SERVICES_EXAM_LIST_H
#define TORVANE_SERVICES_EXAM_LIST_H

#include <windows.h>

#include <cstddef>

/* The index text of an exam without a readable exam index record. */
constexpr char kExamNoIndexText[] = "(no index)";
/* Buffer sizes that every line fits (the date's text is at most 19 characters). */
constexpr size_t kExamIndexTextSize = 64;
constexpr size_t kExamLineSize = 96;

/* "%02.1f / %02.1f" of the first index value (offset 26 of the index record) and the second
** (offset 18) into `out`, cut to fit `size`. */
void ExamIndexText(double first, double second, char* out, size_t size);

/* "%s \t%s" of the exam date's display text and the index text into `out`, cut to fit `size`. */
void ExamListLine(const char* dateText, const char* indexText, char* out, size_t size);

/* Fills list box `listId` of `dialog` with the patient's exams: redrawing off and the wait cursor
** while it works, the exam file opened and closed through its descriptor, one exam index lookup
** per exam. A failure of the walk ends the list there. Returns 0. */
long ExamListFill(HWND dialog, long patient, int listId);

#endif
