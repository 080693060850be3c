/*
** search_dialog.cpp - the patient search dialog ("LB_DLG_PATFIND"): opening it with the
** caller's text or the newest recent patient, searching on every change of the text, the mode
** buttons, the typing buttons, scrolling, choosing, a new family and more information. What it
** lists comes from search_window.h and recent_patients.h.
*/
#include "search_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "more_info.h"
#include "patient_search.h"
#include "phone_search.h"
#include "plr.h"
#include "recent_patients.h"
#include "records/patient_record.h"
#include "search_line.h"
#include "search_modes.h"
#include "session.h"
#include "shared/guarded_window.h"
#include "suite_dialogs.h"

namespace {

enum { MSG_NO_RIGHT = 3001, MSG_NO_MEMORY = 3040, MSG_LIST_FULL = 3178, MSG_SELECT_FIRST = 9002 };
constexpr char kSettingsSection[] = "SELPAT";
constexpr int kTabStops[] = {120, 168, 196, 596, 796};

SearchDialogState g_state;

HWND Item(int id) { return GetDlgItem(g_state.dialog, id); }

std::string ItemText(int id, int max) {
  char text[128] = {};
  GetWindowTextA(Item(id), text, max + 1 < static_cast<int>(sizeof text) ? max + 1 : sizeof text);
  return text;
}

/* Puts `text` into the search text without the search its change would start. */
void SetSearchTextQuietly(const std::string& text) {
  g_state.quietEdit = true;
  SetWindowTextA(Item(IDC_PATFIND_TEXT), text.c_str());
  g_state.quietEdit = false;
}

/* Shows the window in list 903 and the scroll bar. */
void ShowSearchWindow() {
  HWND list = Item(IDC_PATFIND_LIST);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const SearchLine& line : g_state.window.lines) {
    const LRESULT at =
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str()));
    if (at == LB_ERRSPACE || at == LB_ERR) {
      PlrMessage(g_state.dialog, PLR_MSG_ERROR, at == LB_ERRSPACE ? MSG_NO_MEMORY : MSG_LIST_FULL,
                 0, 0, MB_SYSTEMMODAL);
      break;
    }
    SendMessageA(list, LB_SETITEMDATA, at, line.data);
  }
  SendMessageA(list, LB_SETCURSEL, g_state.window.selected, 0);
  g_state.rememberedSelection = g_state.window.selected;
  if (g_state.window.selected >= 0)
    SendMessageA(Item(IDC_PATFIND_RECENT), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  HWND bar = Item(IDC_PATFIND_SCROLL);
  SetScrollPos(bar, SB_CTL, g_state.window.scrollPos, TRUE);
  EnableWindow(bar, g_state.window.scrollEnabled);
}

int Search(const std::string& text) {
  const int n = SearchPatients(g_state.dialog, g_state.patients, text.c_str(), g_state.options,
                               &g_state.window);
  ShowSearchWindow();
  return n;
}

void SearchEditText() { Search(ItemText(IDC_PATFIND_TEXT, kSearchTextMax)); }

/* Prompt, column title and radio button of `mode`. */
void ShowMode(int mode) {
  g_state.options.mode = mode;
  SetWindowTextA(Item(IDC_PATFIND_PROMPT),
                 SearchModePrompt(mode, g_state.options.selectById).c_str());
  SetWindowTextA(Item(IDC_PATFIND_COLUMN_TITLE), SearchModeColumnTitle(mode).c_str());
  CheckRadioButton(g_state.dialog, IDC_PATFIND_MODE_LAST, IDC_PATFIND_MODE_IDENTITY, mode);
}

/* A radio button: the mode, an empty search text with the focus, the mode stored. */
void ChooseMode(int mode) {
  ShowMode(mode);
  SetWindowTextA(Item(IDC_PATFIND_TEXT), "");
  SetFocus(Item(IDC_PATFIND_TEXT));
  PlrWriteIntSetting(kSettingsSection, "SelectBy", mode, PLR_SETTINGS_NAME);
}

/* The selected line of the result list, else of the recent list; "" when none. */
std::string SelectedLine(HWND from = nullptr) {
  for (int id : {IDC_PATFIND_LIST, IDC_PATFIND_RECENT}) {
    HWND list = Item(id);
    if (from && list != from) continue;
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) continue;
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, at, 0);
    if (length == LB_ERR) continue;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(strlen(text.c_str()));
    return text;
  }
  return "";
}

void CopyNameToCaller(const std::string& line) {
  if (!g_state.callerText) return;
  const std::string name = LineMarkAndName(line).substr(0, 27);
  std::memcpy(g_state.callerText, name.c_str(), name.size() + 1);
}

void End(short result, long patient, INT_PTR code) {
  g_state.result = result;
  g_state.patient = patient;
  EndDialog(g_state.dialog, code);
}

/* A patient chosen by a start mode: its name goes to the caller, the dialog ends with 1. */
void EndWithLine(const std::string& line) {
  CopyNameToCaller(line);
  End(SELECT_CHOSEN, LinePatientId(line), 1);
}

/* OK or a double-click: the selected line of `from` (or of either list) is chosen. */
void Choose(HWND from = nullptr) {
  const std::string line = SelectedLine(from);
  if (line.empty()) return End(SELECT_NONE, 0, 0);
  const long id = LinePatientId(line);
  g_state.archivedShown = IsDlgButtonChecked(g_state.dialog, IDC_PATFIND_ARCHIVED) == BST_CHECKED;
  PlrRecentAdd(line.c_str(), id);
  CopyNameToCaller(line);
  End(g_state.archivedShown ? SELECT_CHOSEN_ARCHIVED : SELECT_CHOSEN, id, 1);
}

bool SessionIsAdministrative() { return KDB_GetAccessMode(DbCurrentSession()) == 2; }

/* Whether the user holds `right`; a refusal by the utility library shows message 3001. */
bool HasRight(short right) {
  const short granted = PlrCheckRight(g_state.dialog, right, 0);
  PLR_SetOverrideToLoggedIn();
  if (granted == 0) PlrMessage(g_state.dialog, PLR_MSG_WARNING, MSG_NO_RIGHT, right, 0, 0);
  return granted > 0;
}

void NewFamily() {
  if (g_state.newFamilyMode == NEW_FAMILY_SHOWN && !SessionIsAdministrative() &&
      !HasRight(PLR_RIGHT_NEW_FAMILY))
    return;
  End(SELECT_NEW_FAMILY, 0, 1);
}

void MoreInformation() {
  if (!HasRight(PLR_RIGHT_MORE_INFO)) return;
  const std::string line = SelectedLine();
  if (line.empty()) {
    PlrMessage(g_state.dialog, PLR_MSG_WARNING, MSG_SELECT_FIRST, 0, 0, 0);
    return;
  }
  MoreInfoBlock block{LinePatientId(line)};
  if (ShowMoreInformation(g_state.dialog, g_state.instance, &block) <= 0) return;
  std::string chosen;
  uint8_t record[patient_record::kSize] = {};
  if (PatientLineById(g_state.dialog, g_state.patients, block.patientId, g_state.options, &chosen,
                      record))
    return;
  PlrRecentAdd(chosen.c_str(), block.patientId);
  CopyNameToCaller(chosen);
  End(SELECT_CHOSEN, block.patientId, 1);
}

void Clear() {
  HWND edit = Item(IDC_PATFIND_TEXT);
  DWORD from = 0, to = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  if (from == to) SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
  if (GetWindowTextLengthA(edit) == 0) {
    g_state.window = SearchWindow{};
    ShowSearchWindow();
    SetScrollPos(Item(IDC_PATFIND_SCROLL), SB_CTL, kScrollTop, TRUE);
  }
}

/* A digit, letter or comma button. */
void TypeCharacter(char c) {
  HWND edit = Item(IDC_PATFIND_TEXT);
  SetFocus(edit);
  PostMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
}

void ShowRecentPatients() {
  HWND list = Item(IDC_PATFIND_RECENT);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const RecentLine& r :
       LoadRecentPatients(g_state.dialog, g_state.patients, g_state.options)) {
    const LRESULT at =
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.text.c_str()));
    if (at < 0) break;
    SendMessageA(list, LB_SETITEMDATA, at, r.patient);
  }
}

/* The first line of the recent list, "" when it is empty. */
std::string FirstRecentLine() {
  HWND list = Item(IDC_PATFIND_RECENT);
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, 0, 0);
  if (length == LB_ERR) return "";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(strlen(text.c_str()));
  return text;
}

bool IsNameMode() {
  return g_state.options.mode == SEARCH_LAST_NAME || g_state.options.mode == SEARCH_FIRST_NAME;
}

/* How many recent patients the recent list shows. */
int RecentCount() {
  const LRESULT count = SendMessageA(Item(IDC_PATFIND_RECENT), LB_GETCOUNT, 0, 0);
  return count == LB_ERR ? 0 : static_cast<int>(count);
}

/* Ends the dialog before it shows when a start mode says so; true when it ended. */
bool StartModeEnds(int found) {
  if (g_state.startMode == START_QUIET) {
    /* With a single recent patient the dialog ends at once whatever the text found: chosen with
    ** the patient of a single line, and otherwise with nothing chosen - "chosen" with no patient
    ** (id 0) would hand the caller a patient that does not exist as the user's choice. */
    if (RecentCount() == 1 && found != 1) return End(SELECT_NONE, 0, 0), true;
    if (found <= 0) return End(SELECT_NONE, 0, 0), true;
    if (found == 1) return EndWithLine(g_state.window.lines[0].text), true;
  } else if (g_state.startMode == START_FIRST) {
    if (found <= 0) return End(SELECT_NONE, 0, 0), true;
    const int at = g_state.window.selected >= 0 ? g_state.window.selected : 0;
    return EndWithLine(g_state.window.lines[at].text), true;
  }
  return false;
}

BOOL OnInit(HWND dialog) {
  g_state.dialog = dialog;
  SearchOptions& o = g_state.options;
  o.editFamilyId = PlrGetIntSettingFrom("FAMILY", "EditFamilyID", 0, PLR_SETTINGS_NAME) == 1;
  o.selectById = PlrGetIntSettingFrom(kSettingsSection, "SelectByID", 0, PLR_SETTINGS_NAME) == 1;
  int mode =
      PlrGetIntSettingFrom(kSettingsSection, "SelectBy", SEARCH_LAST_NAME, PLR_SETTINGS_NAME);
  if (!IsSearchMode(mode)) mode = SEARCH_LAST_NAME;

  HWND bar = Item(IDC_PATFIND_SCROLL);
  SetScrollRange(bar, SB_CTL, kScrollTop, kScrollBottom, FALSE);
  for (int id : {IDC_PATFIND_LIST, IDC_PATFIND_RECENT})
    SendMessageA(Item(id), LB_SETTABSTOPS, 5, reinterpret_cast<LPARAM>(kTabStops));
  if (o.guarantors) SetWindowTextA(dialog, "Select Guarantor");
  SetWindowTextA(Item(IDC_PATFIND_MODE_IDENTITY), PLR_GetString(10));
  ShowMode(mode);
  PlrWriteIntSetting(kSettingsSection, "SelectBy", mode, PLR_SETTINGS_NAME);
  if (o.selectById)
    for (int id = IDC_PATFIND_MODE_LAST; id <= IDC_PATFIND_MODE_GROUP; ++id)
      EnableWindow(Item(id), FALSE);
  ShowRecentPatients();

  HWND newFamily = Item(IDC_PATFIND_NEW_FAMILY);
  if (g_state.newFamilyMode == NEW_FAMILY_HIDDEN) ShowWindow(newFamily, SW_HIDE);
  if (g_state.newFamilyMode == NEW_FAMILY_SHOWN) {
    SetWindowTextA(newFamily, "&New Family");
    ShowWindow(newFamily, SW_SHOW);
  }
  if (g_state.newFamilyMode != NEW_FAMILY_SHOWN || o.guarantors)
    ShowWindow(Item(IDC_PATFIND_ARCHIVED), SW_HIDE);
  SubclassSearchControls(dialog);

  const std::string given =
      g_state.callerText ? std::string(g_state.callerText).substr(0, kSearchTextMax) : "";
  if (!given.empty()) {
    if (StartModeEnds(Search(given))) return TRUE;
    SetFocus(Item(IDC_PATFIND_LIST));
    SetSearchTextQuietly(given);
  } else {
    const std::string recent = FirstRecentLine();
    SetFocus(Item(IDC_PATFIND_TEXT));
    if (!recent.empty() && IsNameMode())
      SetWindowTextA(Item(IDC_PATFIND_TEXT), LineName(recent).c_str());
    if (recent.empty()) EnableWindow(bar, FALSE);
  }
  if (!IsNameMode()) SetWindowTextA(Item(IDC_PATFIND_TEXT), "");
  if (g_state.startMode == START_CHOOSE) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  return FALSE;
}

void OnScroll(WPARAM wp) {
  switch (LOWORD(wp)) {
    case SB_LINEUP:
      return ScrollSearchDialog(SCROLL_LINE_UP);
    case SB_LINEDOWN:
      return ScrollSearchDialog(SCROLL_LINE_DOWN);
    case SB_PAGEUP:
    case SB_TOP:
      return ScrollSearchDialog(SCROLL_PAGE_UP);
    case SB_PAGEDOWN:
    case SB_BOTTOM:
      return ScrollSearchDialog(SCROLL_PAGE_DOWN);
    case SB_THUMBPOSITION: {
      const int at = static_cast<short>(HIWORD(wp));
      if (at > kScrollMiddle) return ScrollSearchDialog(SCROLL_PAGE_DOWN);
      if (at < kScrollMiddle) return ScrollSearchDialog(SCROLL_PAGE_UP);
      return;
    }
  }
}

void OnCommand(int id, int code, HWND control) {
  if (id >= IDC_PATFIND_MODE_LAST && id <= IDC_PATFIND_MODE_IDENTITY && code == BN_CLICKED)
    return ChooseMode(id);
  if (id >= IDC_PATFIND_DIGIT_0 && id < IDC_PATFIND_DIGIT_0 + 10)
    return TypeCharacter(static_cast<char>('0' + id - IDC_PATFIND_DIGIT_0));
  if (id >= IDC_PATFIND_LETTER_A && id < IDC_PATFIND_LETTER_A + 26)
    return TypeCharacter(static_cast<char>('A' + id - IDC_PATFIND_LETTER_A));
  switch (id) {
    case IDC_PATFIND_TEXT:
      if (code == EN_CHANGE && !g_state.quietEdit) SearchEditText();
      return;
    case IDC_PATFIND_LIST:
    case IDC_PATFIND_RECENT:
      if (code == LBN_DBLCLK) return Choose(control);
      if (code == LBN_SELCHANGE) {
        const int other = id == IDC_PATFIND_LIST ? IDC_PATFIND_RECENT : IDC_PATFIND_LIST;
        SendMessageA(Item(other), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        if (id == IDC_PATFIND_LIST)
          g_state.rememberedSelection = static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0));
      }
      return;
    case IDC_PATFIND_COMMA:
      return TypeCharacter(',');
    case IDC_PATFIND_CLEAR:
      return Clear();
    case IDC_PATFIND_ARCHIVED:
      g_state.options.showArchived =
          IsDlgButtonChecked(g_state.dialog, IDC_PATFIND_ARCHIVED) == BST_CHECKED;
      return SearchEditText();
    case IDC_PATFIND_NEW_FAMILY:
      return NewFamily();
    case IDC_PATFIND_MORE_INFO:
      return MoreInformation();
    case IDOK:
      return Choose();
    case IDCANCEL:
      return End(SELECT_NONE, 0, 0);
  }
}

INT_PTR SearchDialogMessage(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInit(dialog);
    case WM_COMMAND:
      OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
      return TRUE;
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(lp) == Item(IDC_PATFIND_SCROLL)) OnScroll(wp);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

SearchDialogState& SearchDialog() { return g_state; }

void ScrollSearchDialog(ScrollMove move) {
  const LRESULT at = SendMessageA(Item(IDC_PATFIND_LIST), LB_GETCURSEL, 0, 0);
  ScrollPatients(g_state.dialog, g_state.patients, g_state.options, move, &g_state.window);
  const int count = static_cast<int>(g_state.window.lines.size());
  g_state.window.selected = at == LB_ERR ? -1 : (at < count ? static_cast<int>(at) : count - 1);
  ShowSearchWindow();
}

short SelectPatient(HWND owner, HINSTANCE instance, const FileDescriptor* patients, char* text,
                    WORD modeWord, long ignored, long* patientId, short guarantorMode) {
  (void)ignored;
  g_state = SearchDialogState{};
  g_state.instance = instance;
  g_state.patients = patients ? patients : DescriptorForFile(patient_record::kFile);
  g_state.callerText = text;
  g_state.startMode = modeWord & 0xFF;
  g_state.newFamilyMode = (modeWord >> 8) & 0x7F;
  g_state.options.noMark = (modeWord & MODE_NO_MARK) != 0;
  g_state.options.guarantors = guarantorMode != 0;
  INT_PTR shown;
  {
    PhoneSessionScope phoneSession;  // one session for the dialog's phone searches
    // A failing dialog ends with -1, as one that could not be shown: the message says so.
    shown = guarded::RunModal(instance, SUITE_DLG_PATFIND, owner, "Patient search", -1,
                              SearchDialogMessage);
  }
  g_state.dialog = nullptr;
  if (shown == -1) {
    PlrMessage(owner, PLR_MSG_ERROR, MSG_NO_MEMORY, 0, 0, MB_SYSTEMMODAL);
    return SELECT_FAILED;
  }
  if (patientId) *patientId = g_state.patient;
  return g_state.result;
}

long SelectGuarantor(HWND owner, HINSTANCE instance, const FileDescriptor* patients, char* text,
                     WORD modeWord, long ignored) {
  long id = 0;
  const short result = SelectPatient(owner, instance, patients, text, modeWord, ignored, &id, 1);
  if (result == SELECT_FAILED || result == SELECT_NEW_FAMILY) return result;
  return result == SELECT_NONE ? 0 : id;
}
