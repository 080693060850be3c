/*
** exam_select.h - exam selection: the modal dialog "DLG_EXAMSELECT" in which the user picks one
** of a patient's saved exams (service SelectExam, and the host's developer command 131).
*/
#ifndef TORVANE_SERVICES_EXAM_SELECT_H
#define TORVANE_SERVICES_EXAM_SELECT_H

#include <windows.h>

/* The state of one exam selection dialog while it is open. */
struct ExamSelectState {
  HWND owner = nullptr; /* the window the dialog belongs to */
  long patient = 0;     /* the patient whose exams are listed (the host's current patient) */
  long chosen = 0;      /* the chosen exam's date, a suite day number; 0 = none */
};

/* Runs the dialog over `window` for `patient`. Returns the chosen exam's date as a module day
** number (suite day number - 72988), or 0 when the dialog was cancelled, nothing was selected or
** the chosen date is 0. The dialog template is looked up in the program's own resources. */
long SelectExam(HWND window, long patient);

#endif
