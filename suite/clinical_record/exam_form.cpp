/* exam_form.cpp - see exam_form.h. */
#include "exam_form.h"

#include <vector>

#include "module_text.h"
#include "orvalle_ids.h"
#include "record_text.h"
#include "records/exam_record.h"
#include "records/provider_summary.h"
#include "shared/guarded_window.h"

namespace er = exam_record;
namespace ei = exam_index_record;

namespace {

struct FormContext {
  const Services* services;
  ExamDraft* draft;
  bool stored; /* something was stored while the form was open */
  bool showing = false; /* the fields are being filled from the draft */
  bool heldElsewhere = false; /* another workstation edits the exam: shown read-only */
};

FormContext* ContextOf(HWND form) {
  return reinterpret_cast<FormContext*>(GetWindowLongPtrA(form, DWLP_USER));
}

std::string ControlText(HWND form, int id) {
  HWND control = GetDlgItem(form, id);
  const int n = GetWindowTextLengthA(control);
  std::vector<char> text(n + 2, '\0');
  GetWindowTextA(control, text.data(), n + 1);
  return text.data();
}

void Tell(HWND form, const std::string& text, UINT icon) {
  MessageBoxA(form, text.c_str(), Text(IDS_MESSAGE_CAPTION).c_str(), MB_OK | icon);
}

/* The note with every line break as "\r\n", as a multi-line edit wants it. */
std::string EditLines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\r\n";
      ++i;
    } else if (text[i] == '\n' || text[i] == '\r') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

void FillChoices(HWND form, int id, UINT first, int count, int selected) {
  HWND box = GetDlgItem(form, id);
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i)
    SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text(first + i).c_str()));
  SendMessageA(box, CB_SETCURSEL, selected, 0);
}

int Choice(HWND form, int id) {
  const LRESULT at = SendDlgItemMessageA(form, id, CB_GETCURSEL, 0, 0);
  return at == CB_ERR ? 0 : static_cast<int>(at);
}

void ShowProvider(HWND form, const ExamDraft& d) {
  SetDlgItemTextA(form, IDC_EXAM_PROVIDER, d.provider.c_str());
  SetDlgItemTextA(form, IDC_EXAM_PROVIDER_NAME, d.providerName.c_str());
}

void ShowPrior(HWND form, const ExamDraft& d) {
  SetDlgItemTextA(form, IDC_EXAM_PRIOR, PriorComparisonText(d).c_str());
}

/* The form read-only while another workstation edits the exam (`line` says who), with Try Again
** in place of Save and Close in place of Cancel; or editable again. */
void ShowHeld(HWND form, const ExamDraft& d, bool held, const char* line) {
  for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    if (id != IDC_EXAM_HELD && id != IDC_EXAM_TRY_AGAIN && id != IDCANCEL)
      EnableWindow(child, !held);
  }
  EnableWindow(GetDlgItem(form, IDC_EXAM_DELETE), !held && !d.reserved);
  SetDlgItemTextA(form, IDC_EXAM_HELD, held ? line : "");
  ShowWindow(GetDlgItem(form, IDC_EXAM_HELD), held ? SW_SHOWNA : SW_HIDE);
  ShowWindow(GetDlgItem(form, IDC_EXAM_TRY_AGAIN), held ? SW_SHOWNA : SW_HIDE);
  ShowWindow(GetDlgItem(form, IDC_EXAM_DELETE), held ? SW_HIDE : SW_SHOWNA);
  ShowWindow(GetDlgItem(form, IDOK), held ? SW_HIDE : SW_SHOWNA);
  SetDlgItemTextA(form, IDCANCEL, held ? Text(IDS_FORM_CLOSE).c_str() : Text(IDS_FORM_CANCEL).c_str());
  SendMessageA(form, DM_SETDEFID, held ? IDC_EXAM_TRY_AGAIN : IDOK, 0);
}

/* Takes the exam's editing hold; when another workstation holds it the form is read-only. */
void HoldExamShown(HWND form, FormContext* c) {
  char line[256] = {};
  const ExamDraft& d = *c->draft;
  c->heldElsewhere =
      c->services->HoldExam(form, d.patient, d.storedDate, 1, line, sizeof line) == CL_HELD_ELSEWHERE;
  ShowHeld(form, d, c->heldElsewhere, line);
}

void OnInit(HWND form, FormContext* context) {
  SetWindowLongPtrA(form, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  SendDlgItemMessageA(form, IDC_EXAM_NOTE, EM_LIMITTEXT, kExamNoteMaximum, 0);
  context->showing = true;
  ShowDraft(form, *context->draft);
  context->showing = false;
  HoldExamShown(form, context);
}

/* An index value typed: the comparison with the prior exam follows it at once. */
void OnIndexTyped(HWND form, FormContext* c) {
  if (c->showing) return;
  c->draft->plaque = ControlText(form, IDC_EXAM_PLAQUE);
  c->draft->gingival = ControlText(form, IDC_EXAM_GINGIVAL);
  ShowPrior(form, *c->draft);
}

/* The stored exam read again into the form, as the user finds it now. */
void Reload(HWND form, FormContext* c) {
  ExamDraft* d = c->draft;
  const ExamOutcome read =
      OpenStoredExam(*c->services, form, d->patient, d->patientName, d->storedDate, d);
  if (read.step != ExamOutcome::Done) {
    Tell(form, OutcomeText(read, *d), MB_ICONERROR);
    return;
  }
  c->showing = true;
  ShowDraft(form, *d);
  c->showing = false;
}

void OnTryAgain(HWND form, FormContext* c) {
  if (!c->heldElsewhere) return;
  HoldExamShown(form, c);
  if (!c->heldElsewhere) Reload(form, c);
}

void OnPick(HWND form, FormContext* c) {
  char id[40] = {};
  if (c->services->PickProvider(form, id) != 0) return;  // cancelled: nothing changes
  ExamDraft* d = c->draft;
  ReadDraft(form, d);
  d->provider = id;
  uint8_t summary[CL_PROVIDER_SUMMARY_SIZE] = {};
  d->providerName = c->services->GetProviderSummary(form, id, summary) == 0
                        ? GetText(summary, provider_summary::kName)
                        : "";
  ShowProvider(form, *d);
}

void OnDateChanged(HWND form, FormContext* c) {
  ReadDraft(form, c->draft);
  RefreshPrior(*c->services, form, c->draft);
  ShowPrior(form, *c->draft);
}

void OnSave(HWND form, FormContext* c) {
  ExamDraft* d = c->draft;
  ReadDraft(form, d);
  const DraftProblem problem = CheckDraft(*d);
  if (problem != DraftProblem::None) {
    Tell(form, ProblemText(problem), MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(form, ProblemControl(problem)));
    return;
  }
  if (c->heldElsewhere) return;
  const ExamOutcome outcome = SaveDraft(*c->services, form, d);
  // The stored exam had been changed by someone else: the user has chosen already.
  if (outcome.step == ExamOutcome::ExamFailed && outcome.error == CL_EXAM_KEPT_STORED)
    return Reload(form, c);
  if (outcome.step == ExamOutcome::ExamFailed && outcome.error == CL_EXAM_NOT_SAVED) return;
  if (outcome.step == ExamOutcome::Done || outcome.step == ExamOutcome::IndexFailed ||
      outcome.step == ExamOutcome::NoteFailed)
    c->stored = true;
  if (outcome.step == ExamOutcome::Done) {
    EndDialog(form, kFormSaved);
    return;
  }
  Tell(form, OutcomeText(outcome, *d), MB_ICONERROR);
  SetWindowTextA(form, ExamFormCaption(*d).c_str());
  EnableWindow(GetDlgItem(form, IDC_EXAM_DELETE), !d->reserved);
  SetFocus(GetDlgItem(form, outcome.step == ExamOutcome::DateTaken ? IDC_EXAM_DATE : IDOK));
}

void OnDelete(HWND form, FormContext* c) {
  const ExamDraft& d = *c->draft;
  const std::string question = TextF(IDS_CONFIRM_DELETE, ModuleDateText(d.storedDate).c_str());
  if (MessageBoxA(form, question.c_str(), Text(IDS_MESSAGE_CAPTION).c_str(),
                  MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
    return;
  const ExamOutcome outcome = DeleteDraft(*c->services, form, d);
  if (outcome.step == ExamOutcome::Done) {
    EndDialog(form, kFormDeleted);
    return;
  }
  Tell(form, OutcomeText(outcome, d), MB_ICONERROR);
}

void OnCommand(HWND form, WPARAM wp) {
  FormContext* c = ContextOf(form);
  if (!c) return;
  switch (LOWORD(wp)) {
    case IDOK: OnSave(form, c); break;
    case IDCANCEL: EndDialog(form, c->stored ? kFormSaved : kFormCancelled); break;
    case IDC_EXAM_PICK: OnPick(form, c); break;
    case IDC_EXAM_DELETE:
      if (!c->heldElsewhere) OnDelete(form, c);
      break;
    case IDC_EXAM_TRY_AGAIN: OnTryAgain(form, c); break;
    case IDC_EXAM_DATE:
      if (HIWORD(wp) == EN_KILLFOCUS) OnDateChanged(form, c);
      break;
    case IDC_EXAM_PLAQUE:
    case IDC_EXAM_GINGIVAL:
      if (HIWORD(wp) == EN_CHANGE) OnIndexTyped(form, c);
      break;
    default: break;
  }
}

}  // namespace

std::string ExamFormCaption(const ExamDraft& d) {
  if (d.reserved) return TextF(IDS_FORM_CAPTION_NEW, d.patientName.c_str());
  return TextF(IDS_FORM_CAPTION, ModuleDateText(d.storedDate).c_str(), d.patientName.c_str());
}

std::string PriorComparisonText(const ExamDraft& d) {
  const ExamData& p = d.prior;
  if (p.result == CL_NOT_FOUND || p.result == kNotRead) return Text(IDS_FORM_NO_PRIOR);
  if (p.result != 0) return TextF(IDS_FORM_PRIOR_UNREADABLE, ServiceErrorText(p.result).c_str());
  const std::string date = ModuleDateText(ExamDate(p.exam));
  if (p.indexResult != 0) return TextF(IDS_FORM_PRIOR_UNSCORED, date.c_str());
  const double plaque = GetF64(p.index, ei::kPlaqueIndex),
               gingival = GetF64(p.index, ei::kGingivalIndex);
  double nowPlaque = 0, nowGingival = 0;
  const bool scored = DraftPlaque(d, &nowPlaque) && DraftGingival(d, &nowGingival);
  const std::string plaqueChange = scored ? IndexChangeText(nowPlaque, plaque) : "-";
  const std::string gingivalChange = scored ? IndexChangeText(nowGingival, gingival) : "-";
  return TextF(IDS_FORM_PRIOR, date.c_str(), IndexValueText(plaque).c_str(),
               IndexValueText(gingival).c_str(), plaqueChange.c_str(), gingivalChange.c_str());
}

std::string ProblemText(DraftProblem problem) {
  switch (problem) {
    case DraftProblem::Date: return Text(IDS_PROBLEM_DATE);
    case DraftProblem::Provider: return Text(IDS_PROBLEM_PROVIDER);
    case DraftProblem::Plaque: return Text(IDS_PROBLEM_PLAQUE);
    case DraftProblem::Gingival: return Text(IDS_PROBLEM_GINGIVAL);
    case DraftProblem::IndexPair: return Text(IDS_PROBLEM_INDEX_PAIR);
    case DraftProblem::IndexKept: return Text(IDS_PROBLEM_INDEX_KEPT);
    case DraftProblem::Radiographs: return Text(IDS_PROBLEM_RADIOGRAPHS);
    case DraftProblem::RecallDue: return Text(IDS_PROBLEM_RECALL);
    case DraftProblem::Reevaluation: return Text(IDS_PROBLEM_REEVALUATION);
    case DraftProblem::NoteTooLong: return Text(IDS_PROBLEM_NOTE);
    case DraftProblem::None: break;
  }
  return "";
}

int ProblemControl(DraftProblem problem) {
  switch (problem) {
    case DraftProblem::Date: return IDC_EXAM_DATE;
    case DraftProblem::Provider: return IDC_EXAM_PICK;
    case DraftProblem::Plaque: return IDC_EXAM_PLAQUE;
    case DraftProblem::Gingival: return IDC_EXAM_GINGIVAL;
    case DraftProblem::IndexPair: return IDC_EXAM_PLAQUE;
    case DraftProblem::IndexKept: return IDC_EXAM_PLAQUE;
    case DraftProblem::Radiographs: return IDC_EXAM_RADIOGRAPHS;
    case DraftProblem::RecallDue: return IDC_EXAM_RECALL;
    case DraftProblem::Reevaluation: return IDC_EXAM_REEVALUATION;
    case DraftProblem::NoteTooLong: return IDC_EXAM_NOTE;
    case DraftProblem::None: break;
  }
  return IDOK;
}

std::string OutcomeText(const ExamOutcome& o, const ExamDraft& d) {
  const std::string error = ServiceErrorText(o.error);
  const std::string date = ModuleDateText(ParseDateText(d.date) > 0 ? ParseDateText(d.date)
                                                                    : d.storedDate);
  switch (o.step) {
    case ExamOutcome::Done: return "";
    case ExamOutcome::Exists: return TextF(IDS_OUTCOME_EXISTS, ModuleDateText(d.storedDate).c_str());
    case ExamOutcome::DateTaken: return TextF(IDS_OUTCOME_DATE_TAKEN, date.c_str());
    case ExamOutcome::ReadFailed: return TextF(IDS_OUTCOME_READ, error.c_str());
    case ExamOutcome::ReserveFailed: return TextF(IDS_OUTCOME_RESERVE, error.c_str());
    case ExamOutcome::ExamFailed: return TextF(IDS_OUTCOME_EXAM, error.c_str());
    case ExamOutcome::IndexFailed: return TextF(IDS_OUTCOME_INDEX, error.c_str());
    case ExamOutcome::NoteFailed: return Text(IDS_OUTCOME_NOTE);  // the service gives no number
    case ExamOutcome::DeleteFailed: return TextF(IDS_OUTCOME_DELETE, error.c_str());
  }
  return "";
}

void ShowDraft(HWND form, const ExamDraft& d) {
  SetWindowTextA(form, ExamFormCaption(d).c_str());
  SetDlgItemTextA(form, IDC_EXAM_DATE, d.date.c_str());
  FillChoices(form, IDC_EXAM_KIND, IDS_KIND_0, er::kKindCount, d.kind);
  ShowProvider(form, d);
  SetDlgItemTextA(form, IDC_EXAM_PLAQUE, d.plaque.c_str());
  SetDlgItemTextA(form, IDC_EXAM_GINGIVAL, d.gingival.c_str());
  ShowPrior(form, d);
  FillChoices(form, IDC_EXAM_RISK, IDS_RISK_0, er::kRiskCount, d.cariesRisk);
  CheckDlgButton(form, IDC_EXAM_SCREENING, d.screening ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextA(form, IDC_EXAM_RADIOGRAPHS, d.radiographs.c_str());
  SetDlgItemTextA(form, IDC_EXAM_RECALL, d.recallDue.c_str());
  SetDlgItemTextA(form, IDC_EXAM_REEVALUATION, d.reevaluation.c_str());
  SetDlgItemTextA(form, IDC_EXAM_NOTE, EditLines(d.note).c_str());
  EnableWindow(GetDlgItem(form, IDC_EXAM_DELETE), !d.reserved);
}

void ReadDraft(HWND form, ExamDraft* d) {
  d->date = ControlText(form, IDC_EXAM_DATE);
  d->kind = static_cast<uint8_t>(Choice(form, IDC_EXAM_KIND));
  d->plaque = ControlText(form, IDC_EXAM_PLAQUE);
  d->gingival = ControlText(form, IDC_EXAM_GINGIVAL);
  d->cariesRisk = static_cast<uint8_t>(Choice(form, IDC_EXAM_RISK));
  d->screening = IsDlgButtonChecked(form, IDC_EXAM_SCREENING) == BST_CHECKED;
  d->radiographs = ControlText(form, IDC_EXAM_RADIOGRAPHS);
  d->recallDue = ControlText(form, IDC_EXAM_RECALL);
  d->reevaluation = ControlText(form, IDC_EXAM_REEVALUATION);
  d->note = ControlText(form, IDC_EXAM_NOTE);
}

INT_PTR ExamFormMessage(HWND form, UINT message, WPARAM wp, FormContext* context) {
  switch (message) {
    case WM_INITDIALOG: OnInit(form, context); return TRUE;
    case WM_COMMAND: OnCommand(form, wp); return TRUE;
    default: return FALSE;
  }
}

INT_PTR RunExamForm(HWND owner, const Services& services, ExamDraft* draft) {
  FormContext context{&services, draft, false};
  // A form that fails ends as saved: part of the exam may be stored by then, and the record
  // window reads again what is.
  const INT_PTR result = guarded::RunModal(
      ModuleInstance(), MAKEINTRESOURCEA(IDD_EXAM_FORM), owner, "Exam form", kFormSaved,
      [&](HWND form, UINT m, WPARAM w, LPARAM) { return ExamFormMessage(form, m, w, &context); });
  services.HoldExam(owner, draft->patient, draft->storedDate, 0, nullptr, 0);
  return result;
}
