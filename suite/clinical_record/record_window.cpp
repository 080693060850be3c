/* record_window.cpp - see record_window.h. The window procedure only dispatches; what the window
** shows comes from record_text.h, where its controls go from record_layout.h, and the exam work
** from exam_draft.h. */
#include "record_window.h"

#include <memory>

#include "exam_form.h"
#include "module_text.h"
#include "orvalle_ids.h"
#include "record_layout.h"
#include "record_text.h"
#include "records/patient_summary.h"
#include "shared/guarded_window.h"
#include "summary_panel.h"

namespace {

LRESULT Dispatch(HWND window, UINT message, WPARAM wp, LPARAM lp);

/* The open record: the window's object, one per process. */
struct RecordState : guarded::GuardedWindow {
  RecordState() : GuardedWindow("clinical record") {}
  LRESULT OnMessage(HWND w, UINT message, WPARAM wp, LPARAM lp) override {
    return Dispatch(w, message, wp, lp);
  }
  HWND window = nullptr;
  Services services;
  long patient = 0;
  long date = 0;
  RecordData data;
  bool loading = false;
  bool loadAgain = false;
  HFONT normal = nullptr, bold = nullptr, title = nullptr;
  RecordMetrics metrics;
};
std::unique_ptr<RecordState> g_record;

long RecordDate(long date) { return date > 0 ? date : TodayModuleDay(); }

/* The control of each layout place, in the order they are created (the tab order). */
struct ControlSpec {
  RecordControl place;
  int id;
  const char* className;
  DWORD style;
  UINT text; /* 0: none */
};
const ControlSpec kControls[] = {
    {kHeaderPanel, IDC_REC_HEADER, nullptr, 0, 0},
    {kConditionPanel, IDC_REC_CONDITION, nullptr, 0, 0},
    {kPerioPanel, IDC_REC_PERIO, nullptr, 0, 0},
    {kExamPanel, IDC_REC_EXAMS, nullptr, 0, 0},
    {kNoteLabel, IDC_REC_NOTE_LABEL, "STATIC", SS_LEFT | SS_NOPREFIX, 0},
    {kNoteText, IDC_REC_NOTE, "EDIT",
     WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0},
    {kExamListButton, IDC_REC_EXAM_LIST, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, IDS_BUTTON_EXAMS},
    {kNewExamButton, IDC_REC_NEW_EXAM, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, IDS_BUTTON_NEW_EXAM},
    {kEditNoteButton, IDC_REC_EDIT_NOTE, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, IDS_BUTTON_NOTE},
    {kRefreshButton, IDC_REC_REFRESH, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, IDS_BUTTON_REFRESH},
    {kCloseButton, IDCANCEL, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, IDS_BUTTON_CLOSE},
};

/* Column starts (percent) of each panel. */
const std::vector<int> kHeaderColumns{0, 30, 52, 76};
const std::vector<int> kConditionColumns{0, 40, 55, 70, 85};
const std::vector<int> kPerioColumns{0, 46, 60, 73, 86};
const std::vector<int> kExamColumns{0, 40, 60, 80};

void MakeFonts(RecordState* s) {
  NONCLIENTMETRICSA ncm{};
  ncm.cbSize = sizeof ncm;
  LOGFONTA lf{};
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) lf = ncm.lfMessageFont;
  else GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  s->normal = CreateFontIndirectA(&lf);
  // The titles are larger, in the normal weight: a bold face drawn larger than its designed
  // sizes (as the message font is on some systems) spaces its slashes apart, "01/ 04/ 2027".
  LOGFONTA title = lf;
  title.lfHeight = lf.lfHeight * 13 / 10;
  s->title = CreateFontIndirectA(&title);
  lf.lfWeight = FW_BOLD;
  s->bold = CreateFontIndirectA(&lf);
}

/* Dialog base units and row heights of the window's fonts. */
RecordMetrics MeasureFonts(HWND window, const RecordState& s) {
  RecordMetrics m;
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, s.normal);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SIZE extent{};
  const char sample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32A(dc, sample, 52, &extent);
  m.baseX = (extent.cx / 26 + 1) / 2;
  m.baseY = tm.tmHeight;
  m.panel.lineHeight = tm.tmHeight + tm.tmHeight / 4;
  SelectObject(dc, s.title);
  GetTextMetricsA(dc, &tm);
  m.panel.titleHeight = tm.tmHeight + tm.tmHeight / 3;
  m.panel.pad = MulDiv(4, m.baseX, 4);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  if (m.baseX < 1) m.baseX = 6;
  if (m.baseY < 1) m.baseY = 13;
  return m;
}

void Layout(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const RecordLayout layout = LayoutRecord(client.right, client.bottom, g_record->metrics);
  HDWP batch = BeginDeferWindowPos(kRecordControlCount);
  for (const ControlSpec& c : kControls) {
    const RECT& r = layout.rect[c.place];
    if (batch)
      batch = DeferWindowPos(batch, GetDlgItem(window, c.id), nullptr, r.left, r.top,
                             r.right - r.left, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  }
  if (batch) EndDeferWindowPos(batch);
  // Every control paints itself whole at its new place: bits copied from the old places left
  // a button half drawn after a maximise and restore ("New Ex ...").
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool CreateControls(HWND window) {
  HINSTANCE instance = ModuleInstance();
  if (!RegisterPanelClass(instance)) return false;
  RecordState* s = g_record.get();
  MakeFonts(s);
  s->metrics = MeasureFonts(window, *s);
  SetPanelFonts(s->normal, s->bold, s->title, s->metrics.panel);
  for (const ControlSpec& c : kControls) {
    HWND control = nullptr;
    if (!c.className) {
      const std::vector<int>& columns = c.place == kHeaderPanel      ? kHeaderColumns
                                        : c.place == kConditionPanel ? kConditionColumns
                                        : c.place == kPerioPanel     ? kPerioColumns
                                                                     : kExamColumns;
      control = CreatePanel(window, instance, c.id, columns);
    } else {
      control = CreateWindowExA(0, c.className, c.text ? Text(c.text).c_str() : "",
                                WS_CHILD | WS_VISIBLE | c.style, 0, 0, 10, 10, window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance,
                                nullptr);
      if (control) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(s->normal), FALSE);
    }
    if (!control) return false;
  }
  Layout(window);
  return true;
}

void EnableCommands(HWND window) {
  const RecordState& s = *g_record;
  const bool patient = PatientFound(s.data);
  const struct {
    int id;
    int slot;
  } commands[] = {{IDC_REC_EXAM_LIST, CL_SLOT_SELECT_EXAM},
                  {IDC_REC_NEW_EXAM, CL_SLOT_RESERVE_EXAM},
                  {IDC_REC_EDIT_NOTE, CL_SLOT_OPEN_CLINICAL_NOTE_EDITOR}};
  for (const auto& c : commands)
    EnableWindow(GetDlgItem(window, c.id), patient && s.services.Has(c.slot));
  EnableWindow(GetDlgItem(window, IDC_REC_REFRESH), s.services.Present());
}

void ShowNote(HWND window) {
  const RecordData& d = g_record->data;
  SetDlgItemTextA(window, IDC_REC_NOTE_LABEL, NoteHeading(d).c_str());
  SetDlgItemTextA(window, IDC_REC_NOTE, NoteBody(d).c_str());
}

void ShowData(HWND window) {
  const RecordData& d = g_record->data;
  SetWindowTextA(window, RecordTitle(d).c_str());
  SetPanelRows(GetDlgItem(window, IDC_REC_HEADER), HeaderRows(d));
  SetPanelRows(GetDlgItem(window, IDC_REC_CONDITION), ConditionRows(d));
  SetPanelRows(GetDlgItem(window, IDC_REC_PERIO), PerioRows(d));
  SetPanelRows(GetDlgItem(window, IDC_REC_EXAMS), ExamRows(d));
  ShowNote(window);
  EnableCommands(window);
}

bool StillOpen(HWND window) { return g_record && g_record->window == window && IsWindow(window); }

/* Reads and shows the record of the current patient and date. A patient handed over while the
** reads run (a service's message box lets messages through) is read once these end. */
void Reload(HWND window) {
  RecordState* s = g_record.get();
  if (s->loading) {
    s->loadAgain = true;
    return;
  }
  s->loading = true;
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  do {
    s->loadAgain = false;
    RecordData data;
    LoadRecordData(s->services, window, s->patient, s->date, &data);
    if (!StillOpen(window)) return;
    s->data = data;
  } while (s->loadAgain);
  s->loading = false;
  SetCursor(previous);
  ShowData(window);
}

void Tell(HWND window, const std::string& text, UINT icon) {
  MessageBoxA(window, text.c_str(), Text(IDS_MESSAGE_CAPTION).c_str(), MB_OK | icon);
}

/* Runs the exam form for a draft that was opened or reserved, gives the draft up afterwards and
** shows what changed. */
void EditExam(HWND window, ExamDraft* draft) {
  const Services services = g_record->services;
  const INT_PTR result = RunExamForm(window, services, draft);
  if (result != kFormDeleted) {
    const bool reserved = draft->reserved;
    const long released = ReleaseDraft(services, StillOpen(window) ? window : nullptr, *draft);
    // A reservation that could not be removed stays behind: the user is told where.
    if (reserved && released != 0 && released != CL_NOT_FOUND && StillOpen(window))
      Tell(window,
           TextF(IDS_OUTCOME_RELEASE, ServiceErrorText(released).c_str(),
                 ModuleDateText(draft->storedDate).c_str()),
           MB_ICONWARNING);
  }
  if (StillOpen(window) && (result == kFormSaved || result == kFormDeleted)) Reload(window);
}

void OnExamList(HWND window) {
  RecordState* s = g_record.get();
  const long patient = s->patient;
  const long date = s->services.SelectExam(window, patient);
  if (date <= 0 || !StillOpen(window)) return;
  ExamDraft draft;
  const ExamOutcome opened = OpenStoredExam(s->services, window, patient,
                                            PatientName(s->data.patientSummary), date, &draft);
  if (opened.step != ExamOutcome::Done) {
    Tell(window, OutcomeText(opened, draft), MB_ICONERROR);
    return;
  }
  EditExam(window, &draft);
}

void OnNewExam(HWND window) {
  RecordState* s = g_record.get();
  const std::string provider = GetText(s->data.patientSummary, patient_summary::kProvider);
  ExamDraft draft;
  const ExamOutcome started =
      StartNewExam(s->services, window, s->patient, PatientName(s->data.patientSummary), s->date,
                   provider, &draft);
  if (started.step == ExamOutcome::Exists) {
    Tell(window, OutcomeText(started, draft), MB_ICONINFORMATION);
  } else if (started.step != ExamOutcome::Done) {
    Tell(window, OutcomeText(started, draft), MB_ICONERROR);
    return;
  }
  if (StillOpen(window)) EditExam(window, &draft);
}

void OnEditNote(HWND window) {
  RecordState* s = g_record.get();
  s->services.OpenClinicalNoteEditor(window, s->patient, s->date);
  if (!StillOpen(window)) return;
  ReadClinicalNote(s->services, &s->data);
  ShowNote(window);
}

void OnCommand(HWND window, WPARAM wp) {
  if (HIWORD(wp) != BN_CLICKED && HIWORD(wp) != 1) return;
  switch (LOWORD(wp)) {
    case IDCANCEL: DestroyWindow(window); break;
    case IDOK: /* Enter with no default: nothing */ break;
    case IDC_REC_EXAM_LIST: OnExamList(window); break;
    case IDC_REC_NEW_EXAM: OnNewExam(window); break;
    case IDC_REC_EDIT_NOTE: OnEditNote(window); break;
    case IDC_REC_REFRESH: Reload(window); break;
    default: break;
  }
}

void OnMinMax(HWND window, MINMAXINFO* info) {
  if (!g_record) return;
  const SIZE least = MinimumClientSize(g_record->metrics);
  RECT frame{0, 0, least.cx, least.cy};
  AdjustWindowRectEx(&frame, GetWindowLongA(window, GWL_STYLE), FALSE,
                     GetWindowLongA(window, GWL_EXSTYLE));
  info->ptMinTrackSize.x = frame.right - frame.left;
  info->ptMinTrackSize.y = frame.bottom - frame.top;
}

LRESULT OnColour(WPARAM wp, LPARAM lp) {
  // The clinical note reads as a document: window colours, although it cannot be edited here.
  HDC dc = reinterpret_cast<HDC>(wp);
  if (GetDlgCtrlID(reinterpret_cast<HWND>(lp)) == IDC_REC_NOTE) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void OnDestroy() { g_record->window = nullptr; }

/* The children are gone by now (they are destroyed after their parent's WM_DESTROY and may paint
** until then), so their fonts can go. */
void OnFinalDestroy() {
  RecordState* s = g_record.get();
  SetPanelFonts(nullptr, nullptr, nullptr, s->metrics.panel);
  for (HFONT* f : {&s->normal, &s->bold, &s->title}) {
    if (*f) DeleteObject(*f);
    *f = nullptr;
  }
}

LRESULT Dispatch(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_CREATE: return CreateControls(window) ? 0 : -1;
    case WM_SIZE: Layout(window); return 0;
    case WM_GETMINMAXINFO: OnMinMax(window, reinterpret_cast<MINMAXINFO*>(lp)); return 0;
    case WM_COMMAND: OnCommand(window, wp); return 0;
    case DM_GETDEFID: return MAKELRESULT(IDC_REC_EDIT_NOTE, DC_HASDEFID);
    case WM_CTLCOLORSTATIC: return OnColour(wp, lp);
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_NCDESTROY: OnFinalDestroy(); return DefWindowProcA(window, message, wp, lp);
    default: return DefWindowProcA(window, message, wp, lp);
  }
}

bool RegisterRecordClass(HINSTANCE module) {
  WNDCLASSA wc{};
  if (GetClassInfoA(module, kRecordClass, &wc)) return true;
  wc.lpfnWndProc = guarded::WindowProc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kRecordClass;
  return RegisterClassA(&wc) != 0;
}

/* A window a little larger than its minimum, centred in the work area of the monitor the
** system put it on (where the program was started) and never beyond it. */
RECT StartingPlace(HWND window) {
  const SIZE least = MinimumClientSize(g_record->metrics);
  RECT r{0, 0, least.cx + least.cx / 10, least.cy + DluY(g_record->metrics, 30)};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  RECT work{0, 0, 1024, 768};
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &mi)) work = mi.rcWork;
  else SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int w = std::min<int>(r.right - r.left, work.right - work.left);
  const int h = std::min<int>(r.bottom - r.top, work.bottom - work.top);
  const int x = work.left + (work.right - work.left - w) / 2;
  const int y = work.top + (work.bottom - work.top - h) / 2;
  return RECT{x, y, x + w, y + h};
}

}  // namespace

HWND OpenRecordWindow(HINSTANCE module, void* services, long patient, long date) {
  if ((g_record && g_record->window) || !RegisterRecordClass(module)) return nullptr;
  g_record = std::make_unique<RecordState>();
  g_record->services = Services(services);
  g_record->patient = patient;
  g_record->date = RecordDate(date);
  HWND window = CreateWindowExA(0, kRecordClass, "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, nullptr, nullptr, module,
                                g_record.get());
  if (!window) {
    g_record.reset();
    return nullptr;
  }
  g_record->window = window;
  const RECT place = StartingPlace(window);
  SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  SetForegroundWindow(window);
  Reload(window);
  return StillOpen(window) ? window : nullptr;
}

HWND OpenRecord() { return g_record ? g_record->window : nullptr; }

bool ShowRecordPatient(long patient, long date) {
  HWND window = OpenRecord();
  if (!window) return false;
  g_record->patient = patient;
  g_record->date = RecordDate(date);
  Reload(window);
  return true;
}

bool CloseRecord() {
  HWND window = OpenRecord();
  if (!window) return false;
  DestroyWindow(window);
  return true;
}

const RecordData* RecordOnShow() { return OpenRecord() ? &g_record->data : nullptr; }

void RunRecordLoop() {
  while (OpenRecord()) {
    MSG msg;
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      CloseRecord();
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (got == -1) {
      CloseRecord();
      return;
    }
    if (IsDialogMessageA(OpenRecord(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
