/*
** exam_form.h - the exam form (dialog IDD_EXAM_FORM of orvalle.rc): one exam's date, kind and
** examining provider, its plaque and gingival index beside the prior exam's, the caries risk,
** the oral cancer screening, the dates of the radiographs, the recall and a re-evaluation, and the
** exam note. Save checks what was typed and stores it; a failure is shown and the form stays open
** with everything the user typed. Delete asks first.
**
** The dialog procedure only moves values between the controls and the draft and calls the work
** of exam_draft.h; the texts it shows are plain functions below.
*/
#pragma once

#include <windows.h>

#include <string>

#include "exam_draft.h"
#include "services.h"

enum ExamFormResult {
  kFormCancelled = 0, /* nothing was stored */
  kFormSaved = 1,     /* the exam (or part of it) was stored */
  kFormDeleted = 2    /* the exam was deleted */
};

/* Runs the form modally for `draft` with `owner` as its owner; what was stored is in the draft
** afterwards. The caller releases the draft (ReleaseDraft) whatever the result. */
INT_PTR RunExamForm(HWND owner, const Services& services, ExamDraft* draft);

/* The form's caption: "Exam of 12/08/2026 - Vasquez, Elena M.", or "New Exam - ..." for an exam
** not saved yet. */
std::string ExamFormCaption(const ExamDraft& draft);
/* The comparison with the prior exam shown under the indexes. */
std::string PriorComparisonText(const ExamDraft& draft);
/* The message for a problem of the draft, and the control to correct. */
std::string ProblemText(DraftProblem problem);
int ProblemControl(DraftProblem problem);
/* The message for a service step that did not end in Done ("" for Done). */
std::string OutcomeText(const ExamOutcome& outcome, const ExamDraft& draft);

/* The form's controls from the draft, and back. */
void ShowDraft(HWND form, const ExamDraft& draft);
void ReadDraft(HWND form, ExamDraft* draft);

