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

/* The open dialog's object: its state and the handlers over it. A failing handler ends the
** dialog with -1, as one that could not be shown: the message says so. */
class SearchRun : public guarded::GuardedDialog {
 public:
  SearchRun() : GuardedDialog("Patient search", -1) {}
  INT_PTR OnMessage(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) override {
    return SearchDialogMessage(dialog, msg, wp, lp);
  }
  void ScrollSearchDialog(ScrollMove move);

  SearchDialogState state;

 private:
  HWND Item(int id);
  std::string ItemText(int id, int max);
  void SetSearchTextQuietly(const std::string& text);
  void ShowSearchWindow();
  int Search(const std::string& text);
  void SearchEditText();
  void ShowMode(int mode);
  void ChooseMode(int mode);
  std::string SelectedLine(HWND from = nullptr);
  void CopyNameToCaller(const std::string& line);
  void End(short result, long patient, INT_PTR code);
  void EndWithLine(const std::string& line);
  void Choose(HWND from = nullptr);
  bool HasRight(short right);
  void NewFamily();
  void MoreInformation();
  void Clear();
  void TypeCharacter(char c);
  void ShowRecentPatients();
  std::string FirstRecentLine();
  bool IsNameMode();
  int RecentCount();
  bool StartModeEnds(int found);
  BOOL OnInit(HWND dialog);
  void OnScroll(WPARAM wp);
  void OnCommand(int id, int code, HWND control);
  INT_PTR SearchDialogMessage(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
};

HWND SearchRun::Item(int id) { return GetDlgItem(state.dialog, id); }

std::string SearchRun::ItemText(int id, int max) {
  char text[128] = {};
  GetWindowTextA(Item(id), text, max + 1 < static_cast<int>(sizeof text) ? max + 1 : sizeof text);
  return text;
}

/* Puts `text` into the search text without the search its change would start. */
void SearchRun::SetSearchTextQuietly(const std::string& text) {
  state.quietEdit = true;
  SetWindowTextA(Item(IDC_PATFIND_TEXT), text.c_str());
  state.quietEdit = false;
}

/* Shows the window in list 903 and the scroll bar. */
void SearchRun::ShowSearchWindow() {
  HWND list = Item(IDC_PATFIND_LIST);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const SearchLine& line : state.window.lines) {
    const LRESULT at =
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str()));
    if (at == LB_ERRSPACE || at == LB_ERR) {
      PlrMessage(state.dialog, PLR_MSG_ERROR, at == LB_ERRSPACE ? MSG_NO_MEMORY : MSG_LIST_FULL,
                 0, 0, MB_SYSTEMMODAL);
      break;
    }
    SendMessageA(list, LB_SETITEMDATA, at, line.data);
  }
  SendMessageA(list, LB_SETCURSEL, state.window.selected, 0);
  state.rememberedSelection = state.window.selected;
  if (state.window.selected >= 0)
    SendMessageA(Item(IDC_PATFIND_RECENT), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  HWND bar = Item(IDC_PATFIND_SCROLL);
  SetScrollPos(bar, SB_CTL, state.window.scrollPos, TRUE);
  EnableWindow(bar, state.window.scrollEnabled);
}

int SearchRun::Search(const std::string& text) {
  const int n = SearchPatients(state.dialog, state.patients, text.c_str(), state.options,
                               &state.window);
  ShowSearchWindow();
  return n;
}

void SearchRun::SearchEditText() { Search(ItemText(IDC_PATFIND_TEXT, kSearchTextMax)); }

/* Prompt, column title and radio button of `mode`. */
void SearchRun::ShowMode(int mode) {
  state.options.mode = mode;
  SetWindowTextA(Item(IDC_PATFIND_PROMPT),
                 SearchModePrompt(mode, state.options.selectById).c_str());
  SetWindowTextA(Item(IDC_PATFIND_COLUMN_TITLE), SearchModeColumnTitle(mode).c_str());
  CheckRadioButton(state.dialog, IDC_PATFIND_MODE_LAST, IDC_PATFIND_MODE_IDENTITY, mode);
}

/* A radio button: the mode, an empty search text with the focus, the mode stored. */
void SearchRun::ChooseMode(int mode) {
  ShowMode(mode);
  SetWindowTextA(Item(IDC_PATFIND_TEXT), "");
  SetFocus(Item(IDC_PATFIND_TEXT));
  PlrWriteIntSetting(kSettingsSection, "SelectBy", mode, PLR_SETTINGS_NAME);
}

/* The selected line of the result list, else of the recent list; "" when none. */
std::string SearchRun::SelectedLine(HWND from) {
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

void SearchRun::CopyNameToCaller(const std::string& line) {
  if (!state.callerText) return;
  const std::string name = LineMarkAndName(line).substr(0, 27);
  std::memcpy(state.callerText, name.c_str(), name.size() + 1);
}

void SearchRun::End(short result, long patient, INT_PTR code) {
  state.result = result;
  state.patient = patient;
  EndDialog(state.dialog, code);
}

/* A patient chosen by a start mode: its name goes to the caller, the dialog ends with 1. */
void SearchRun::EndWithLine(const std::string& line) {
  CopyNameToCaller(line);
  End(SELECT_CHOSEN, LinePatientId(line), 1);
}

/* OK or a double-click: the selected line of `from` (or of either list) is chosen. */
void SearchRun::Choose(HWND from) {
  const std::string line = SelectedLine(from);
  if (line.empty()) return End(SELECT_NONE, 0, 0);
  const long id = LinePatientId(line);
  state.archivedShown = IsDlgButtonChecked(state.dialog, IDC_PATFIND_ARCHIVED) == BST_CHECKED;
  PlrRecentAdd(line.c_str(), id);
  CopyNameToCaller(line);
  End(state.archivedShown ? SELECT_CHOSEN_ARCHIVED : SELECT_CHOSEN, id, 1);
}

bool SessionIsAdministrative() { return KDB_GetAccessMode(DbCurrentSession()) == 2; }

/* Whether the user holds `right`; a refusal by the utility library shows message 3001. */
bool SearchRun::HasRight(short right) {
  const short granted = PlrCheckRight(state.dialog, right, 0);
  PLR_SetOverrideToLoggedIn();
  if (granted == 0) PlrMessage(state.dialog, PLR_MSG_WARNING, MSG_NO_RIGHT, right, 0, 0);
  return granted > 0;
}

void SearchRun::NewFamily() {
  if (state.newFamilyMode == NEW_FAMILY_SHOWN && !SessionIsAdministrative() &&
      !HasRight(PLR_RIGHT_NEW_FAMILY))
    return;
  End(SELECT_NEW_FAMILY, 0, 1);
}

void SearchRun::MoreInformation() {
  if (!HasRight(PLR_RIGHT_MORE_INFO)) return;
  const std::string line = SelectedLine();
  if (line.empty()) {
    PlrMessage(state.dialog, PLR_MSG_WARNING, MSG_SELECT_FIRST, 0, 0, 0);
    return;
  }
  MoreInfoBlock block{LinePatientId(line)};
  if (ShowMoreInformation(state.dialog, state.instance, &block) <= 0) return;
  std::string chosen;
  uint8_t record[patient_record::kSize] = {};
  if (PatientLineById(state.dialog, state.patients, block.patientId, state.options, &chosen,
                      record))
    return;
  PlrRecentAdd(chosen.c_str(), block.patientId);
  CopyNameToCaller(chosen);
  End(SELECT_CHOSEN, block.patientId, 1);
}

void SearchRun::Clear() {
  HWND edit = Item(IDC_PATFIND_TEXT);
  DWORD from = 0, to = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  if (from == to) SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
  if (GetWindowTextLengthA(edit) == 0) {
    state.window = SearchWindow{};
    ShowSearchWindow();
    SetScrollPos(Item(IDC_PATFIND_SCROLL), SB_CTL, kScrollTop, TRUE);
  }
}

/* A digit, letter or comma button. */
void SearchRun::TypeCharacter(char c) {
  HWND edit = Item(IDC_PATFIND_TEXT);
  SetFocus(edit);
  PostMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
}

void SearchRun::ShowRecentPatients() {
  HWND list = Item(IDC_PATFIND_RECENT);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const RecentLine& r :
       LoadRecentPatients(state.dialog, state.patients, state.options)) {
    const LRESULT at =
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.text.c_str()));
    if (at < 0) break;
    SendMessageA(list, LB_SETITEMDATA, at, r.patient);
  }
}

/* The first line of the recent list, "" when it is empty. */
std::string SearchRun::FirstRecentLine() {
  HWND list = Item(IDC_PATFIND_RECENT);
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, 0, 0);
  if (length == LB_ERR) return "";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(strlen(text.c_str()));
  return text;
}

bool SearchRun::IsNameMode() {
  return state.options.mode == SEARCH_LAST_NAME || state.options.mode == SEARCH_FIRST_NAME;
}

/* How many recent patients the recent list shows. */
int SearchRun::RecentCount() {
  const LRESULT count = SendMessageA(Item(IDC_PATFIND_RECENT), LB_GETCOUNT, 0, 0);
  return count == LB_ERR ? 0 : static_cast<int>(count);
}

/* Ends the dialog before it shows when a start mode says so; true when it ended. */
bool SearchRun::StartModeEnds(int found) {
  if (state.startMode == START_QUIET) {
    /* With a single recent patient the dialog ends at once whatever the text found: chosen with
    ** the patient of a single line, and otherwise with nothing chosen - "chosen" with no patient
    ** (id 0) would hand the caller a patient that does not exist as the user's choice. */
    if (RecentCount() == 1 && found != 1) return End(SELECT_NONE, 0, 0), true;
    if (found <= 0) return End(SELECT_NONE, 0, 0), true;
    if (found == 1) return EndWithLine(state.window.lines[0].text), true;
  } else if (state.startMode == START_FIRST) {
    if (found <= 0) return End(SELECT_NONE, 0, 0), true;
    const int at = state.window.selected >= 0 ? state.window.selected : 0;
    return EndWithLine(state.window.lines[at].text), true;
  }
  return false;
}

BOOL SearchRun::OnInit(HWND dialog) {
  state.dialog = dialog;
  SearchOptions& o = state.options;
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
  if (state.newFamilyMode == NEW_FAMILY_HIDDEN) ShowWindow(newFamily, SW_HIDE);
  if (state.newFamilyMode == NEW_FAMILY_SHOWN) {
    SetWindowTextA(newFamily, "&New Family");
    ShowWindow(newFamily, SW_SHOW);
  }
  if (state.newFamilyMode != NEW_FAMILY_SHOWN || o.guarantors)
    ShowWindow(Item(IDC_PATFIND_ARCHIVED), SW_HIDE);
  SubclassSearchControls(dialog);

  const std::string given =
      state.callerText ? std::string(state.callerText).substr(0, kSearchTextMax) : "";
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
  if (state.startMode == START_CHOOSE) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  return FALSE;
}

void SearchRun::OnScroll(WPARAM wp) {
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

void SearchRun::OnCommand(int id, int code, HWND control) {
  if (id >= IDC_PATFIND_MODE_LAST && id <= IDC_PATFIND_MODE_IDENTITY && code == BN_CLICKED)
    return ChooseMode(id);
  if (id >= IDC_PATFIND_DIGIT_0 && id < IDC_PATFIND_DIGIT_0 + 10)
    return TypeCharacter(static_cast<char>('0' + id - IDC_PATFIND_DIGIT_0));
  if (id >= IDC_PATFIND_LETTER_A && id < IDC_PATFIND_LETTER_A + 26)
    return TypeCharacter(static_cast<char>('A' + id - IDC_PATFIND_LETTER_A));
  switch (id) {
    case IDC_PATFIND_TEXT:
      if (code == EN_CHANGE && !state.quietEdit) SearchEditText();
      return;
    case IDC_PATFIND_LIST:
    case IDC_PATFIND_RECENT:
      if (code == LBN_DBLCLK) return Choose(control);
      if (code == LBN_SELCHANGE) {
        const int other = id == IDC_PATFIND_LIST ? IDC_PATFIND_RECENT : IDC_PATFIND_LIST;
        SendMessageA(Item(other), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        if (id == IDC_PATFIND_LIST)
          state.rememberedSelection = static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0));
      }
      return;
    case IDC_PATFIND_COMMA:
      return TypeCharacter(',');
    case IDC_PATFIND_CLEAR:
      return Clear();
    case IDC_PATFIND_ARCHIVED:
      state.options.showArchived =
          IsDlgButtonChecked(state.dialog, IDC_PATFIND_ARCHIVED) == BST_CHECKED;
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

INT_PTR SearchRun::SearchDialogMessage(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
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

void SearchRun::ScrollSearchDialog(ScrollMove move) {
  const LRESULT at = SendMessageA(Item(IDC_PATFIND_LIST), LB_GETCURSEL, 0, 0);
  ScrollPatients(state.dialog, state.patients, state.options, move, &state.window);
  const int count = static_cast<int>(state.window.lines.size());
  state.window.selected = at == LB_ERR ? -1 : (at < count ? static_cast<int>(at) : count - 1);
  ShowSearchWindow();
}

void ScrollSearchDialog(HWND dialog, ScrollMove move) {
  if (auto* run = static_cast<SearchRun*>(guarded::DialogOf(dialog))) run->ScrollSearchDialog(move);
}

short SelectPatient(HWND owner, HINSTANCE instance, const FileDescriptor* patients, char* text,
                    WORD modeWord, long ignored, long* patientId, short guarantorMode) {
  (void)ignored;
  SearchRun run;
  SearchDialogState& state = run.state;
  state.instance = instance;
  state.patients = patients ? patients : DescriptorForFile(patient_record::kFile);
  state.callerText = text;
  state.startMode = modeWord & 0xFF;
  state.newFamilyMode = (modeWord >> 8) & 0x7F;
  state.options.noMark = (modeWord & MODE_NO_MARK) != 0;
  state.options.guarantors = guarantorMode != 0;
  INT_PTR shown;
  {
    PhoneSessionScope phoneSession;  // one session for the dialog's phone searches
    shown = guarded::RunModal(instance, SUITE_DLG_PATFIND, owner, run);
  }
  if (shown == -1) {
    PlrMessage(owner, PLR_MSG_ERROR, MSG_NO_MEMORY, 0, 0, MB_SYSTEMMODAL);
    return SELECT_FAILED;
  }
  if (patientId) *patientId = state.patient;
  return state.result;
}

long SelectGuarantor(HWND owner, HINSTANCE instance, const FileDescriptor* patients, char* text,
                     WORD modeWord, long ignored) {
  long id = 0;
  const short result = SelectPatient(owner, instance, patients, text, modeWord, ignored, &id, 1);
  if (result == SELECT_FAILED || result == SELECT_NEW_FAMILY) return result;
  return result == SELECT_NONE ? 0 : id;
}
