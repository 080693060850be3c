/* front_desk_window.cpp - see front_desk_window.h. */
#include "front_desk_window.h"

#include "account_window.h"
#include "clinical_record_start.h"
#include "dates.h"
#include "definitions_window.h"
#include "front_desk_ids.h"
#include "month_end_window.h"
#include "patient_finder.h"
#include "patient_picture.h"
#include "patient_search.h"
#include "plr.h"
#include "resources_window.h"
#include "shared/guarded_window.h"

const char kFrontDeskClass[] = "PelloraFrontDesk";
const char kFrontDeskTitle[] = "Pellora";

namespace {


struct FrontDesk {
  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  HWND page = nullptr;
  HACCEL keys = nullptr;
  HWND focus = nullptr; /* the page's control with the focus when the window was left */
  PatientPage shown;
  DefinitionChoice definitions;
};

FrontDesk g_desk;

/* The page's patient commands are there only with a patient on it. */
void EnablePatientCommands() {
  const bool any = g_desk.shown.patient != 0;
  for (int id : {IDC_FD_CLINICAL_RECORD, IDC_FD_ACCOUNT, IDC_FD_PICTURE})
    EnableWindow(GetDlgItem(g_desk.page, id), any);
  HMENU menu = GetMenu(g_desk.window);
  for (int id : {IDM_FD_CLINICAL_RECORD, IDM_FD_ACCOUNT, IDM_FD_PICTURE})
    EnableMenuItem(menu, id, MF_BYCOMMAND | (any ? MF_ENABLED : MF_GRAYED));
  if (!any) return;
  EnableWindow(GetDlgItem(g_desk.page, IDC_FD_PICTURE), g_desk.shown.hasPicture);
  EnableMenuItem(menu, IDM_FD_PICTURE,
                 MF_BYCOMMAND | (g_desk.shown.hasPicture ? MF_ENABLED : MF_GRAYED));
}

void FillPage() {
  const PatientPage& p = g_desk.shown;
  const bool any = p.patient != 0;
  ShowWindow(GetDlgItem(g_desk.page, IDC_FD_PAGE_HINT), any ? SW_HIDE : SW_SHOW);
  SetDlgItemTextA(g_desk.page, IDC_FD_PAGE_TITLE, any ? p.title.c_str() : "");
  for (int i = 0; i < kParticularLines; ++i) {
    const bool has = i < static_cast<int>(p.lines.size());
    HWND label = GetDlgItem(g_desk.page, IDC_FD_LABEL_FIRST + i);
    HWND value = GetDlgItem(g_desk.page, IDC_FD_VALUE_FIRST + i);
    SetWindowTextA(label, has ? (p.lines[i].first + ":").c_str() : "");
    SetWindowTextA(value, has ? p.lines[i].second.c_str() : "");
    ShowWindow(label, any ? SW_SHOW : SW_HIDE);
    ShowWindow(value, any ? SW_SHOW : SW_HIDE);
  }
  SetWindowTextA(g_desk.window, FrontDeskTitle(any ? &p : nullptr).c_str());
  EnablePatientCommands();
}

/* A patient found by the search or the quick find goes on the page. */
void TakeFound(const FoundPatient& found) {
  if (!found.patient) return;
  if (ShowPatient(g_desk.window, found.patient)) ChosenPatient(g_desk.window, found.patient);
}

void FindWithDialog(const std::string& text) {
  const FoundPatient found = FindPatient(g_desk.window, text, START_NORMAL);
  if (found.result == SELECT_NEW_FAMILY)
    MessageBoxA(g_desk.window,
                "New families are registered in the practice's family records, not at this "
                "front desk. Find the family's guarantor instead, or register the family first.",
                kFrontDeskTitle, MB_OK | MB_ICONINFORMATION);
  TakeFound(found);
}

/* The quick find: a text that finds exactly one patient takes that patient at once, several
** show the search with the text, none ends it at once. Chosen, the text goes; otherwise it stays
** selected to be corrected. (With a single recent patient the search may end at once without a
** patient although the text finds several: the search is then shown with the text.) */
void QuickFind() {
  char text[32] = {};
  HWND edit = GetDlgItem(g_desk.page, IDC_FD_QUICK_TEXT);
  GetWindowTextA(edit, text, sizeof text);
  if (!text[0]) {
    FindWithDialog("");
    return;
  }
  FoundPatient found = FindPatient(g_desk.window, text, START_QUIET);
  if (found.result == SELECT_CHOSEN && !found.patient)
    found = FindPatient(g_desk.window, text, START_NORMAL);
  if (found.patient) {
    TakeFound(found);
    SetWindowTextA(edit, "");
  } else {
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
  }
}

void About() {
  MessageBoxA(g_desk.window,
              "Pellora front desk\n\nFinds the practice's patients, opens their clinical record "
              "and account, and runs the practice's month-end.",
              "About Pellora", MB_OK | MB_ICONINFORMATION);
}

void Command(int id) {
  const long patient = g_desk.shown.patient;
  switch (id) {
    case IDM_FD_FIND:
    case IDC_FD_FIND: FindWithDialog(""); break;
    case IDOK:
    case IDC_FD_QUICK_GO: QuickFind(); break;
    case IDM_FD_CLINICAL_RECORD:
    case IDC_FD_CLINICAL_RECORD:
      if (patient) StartClinicalRecord(g_desk.window, patient);
      break;
    case IDM_FD_ACCOUNT:
    case IDC_FD_ACCOUNT:
      if (patient) ShowPatientAccount(g_desk.window, patient);
      break;
    case IDM_FD_PICTURE:
    case IDC_FD_PICTURE:
      if (patient && ShowPatientPicture(patient, 1)) ActivatePictureViewer();
      break;
    case IDM_FD_MONTH_END:
      RunMonthEnd(g_desk.window);
      break;
    case IDM_FD_RESOURCES: ShowResourcesWindow(g_desk.window, g_desk.instance); break;
    case IDM_FD_DEFINITIONS:
      ShowDefinitionsWindow(g_desk.window, g_desk.instance, &g_desk.definitions);
      break;
    case IDM_FD_ABOUT: About(); break;
    case IDM_FD_EXIT: DestroyWindow(g_desk.window); break;
    default: break;
  }
}

/* The page of the window. When a handler of it fails the page is destroyed, and the window
** with it: a front desk without its page serves nobody. */
struct Page : guarded::GuardedDialog {
  Page() : GuardedDialog("Front desk page", -1) {}
  INT_PTR OnMessage(HWND, UINT message, WPARAM wp, LPARAM) override {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
      Command(LOWORD(wp));
      return TRUE;
    }
    if (message == WM_DESTROY && Failed() && IsWindow(g_desk.window))
      PostMessageA(g_desk.window, WM_CLOSE, 0, 0);
    return FALSE;
  }
};

/* The window's size for a client area as large as the page. */
SIZE FrameForPage(HWND window, HWND page) {
  RECT r{};
  GetWindowRect(page, &r);
  RECT frame{0, 0, r.right - r.left, r.bottom - r.top};
  AdjustWindowRectEx(&frame, GetWindowLongA(window, GWL_STYLE), TRUE,
                     GetWindowLongA(window, GWL_EXSTYLE));
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

LRESULT FrontDeskMessage(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_COMMAND:
      if (lp == 0) Command(LOWORD(wp));
      return 0;
    case WM_ACTIVATE:
      // The page's control that had the focus gets it back when the window is active again.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(g_desk.page, focus)) g_desk.focus = focus;
      } else if (g_desk.page) {
        SetFocus(g_desk.focus && IsWindow(g_desk.focus)
                     ? g_desk.focus
                     : GetDlgItem(g_desk.page, IDC_FD_QUICK_TEXT));
      }
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcA(window, message, wp, lp);
}

}  // namespace

std::string FrontDeskTitle(const PatientPage* page) {
  return page ? std::string(kFrontDeskTitle) + " - " + page->title : kFrontDeskTitle;
}

HWND CreateFrontDesk(HINSTANCE instance, int show) {
  g_desk.instance = instance;
  WNDCLASSA wc{};
  wc.lpfnWndProc = guarded::WindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_FRONT_DESK));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszMenuName = MAKEINTRESOURCEA(IDR_FD_MENU);
  wc.lpszClassName = kFrontDeskClass;
  if (!RegisterClassA(&wc)) return nullptr;
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  // One front desk per process: its window and page objects live as long as the process.
  static guarded::WindowFunction<decltype(&FrontDeskMessage)> desk("Front desk", FrontDeskMessage);
  static Page page;
  HWND window = CreateWindowExA(0, kFrontDeskClass, kFrontDeskTitle, style, CW_USEDEFAULT,
                                CW_USEDEFAULT, 400, 300, nullptr, nullptr, instance, &desk);
  if (!window) return nullptr;
  g_desk.window = window;
  g_desk.keys = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_FD_KEYS));
  g_desk.page = guarded::CreateModeless(instance, MAKEINTRESOURCEA(IDD_FD_PAGE), window, page);
  if (!g_desk.page) {
    DestroyWindow(window);
    return nullptr;
  }
  const SIZE size = FrameForPage(window, g_desk.page);
  SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
  FillPage();
  ShowWindow(window, show);
  UpdateWindow(window);
  SetFocus(GetDlgItem(g_desk.page, IDC_FD_QUICK_TEXT));
  return window;
}

int RunFrontDesk(HWND window) {
  MSG msg;
  BOOL got;
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    if (g_desk.keys && TranslateAcceleratorA(window, g_desk.keys, &msg)) continue;
    if (g_desk.page && IsDialogMessageA(g_desk.page, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

bool ShowPatient(HWND window, long patient) {
  char text[24] = {};
  PatientPage page;
  if (LoadPatientPage(window, patient, DateToday(0, text), &page) != 0) return false;
  g_desk.shown = page;
  FillPage();
  return true;
}
