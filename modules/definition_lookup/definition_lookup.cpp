/*
** definition_lookup.cpp - the definition lookup dialog and its list (definition_lookup.h).
*/
#include "definition_lookup.h"

#include <cstdio>
#include <cstdlib>

#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"
#include "plr.h"
#include "records/definition_record.h"
#include "shared/guarded_window.h"
#include "suite_dialogs.h"

namespace def = definition_record;

namespace {

enum { MSG_LIST_FAILED = 3027, MSG_NO_MEMORY = 3040 };
/* Restarts after error 160 before it counts as an error. */
constexpr int kRestartLimit = 100;

/* What one lookup dialog keeps while it is open. */
struct LookupState {
  const FileDescriptor* definitions = nullptr;
  short number = 0; /* to preselect; the number picked once OK is pressed */
  short type = 0;
  bool showAll = false;
};

/* Adds a line; its index, or a negative value when the list cannot take it. */
LRESULT AddLine(HWND list, const std::string& line) {
  return SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

/* One listing from the first definition of the type. Returns the count, or -1 after error 160
** (start again), or -2 after another error (reported). */
int ListOnce(HWND dialog, HWND list, short preselect, short type, bool padded, bool showAll,
             LRESULT* preselected) {
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  *preselected = LB_ERR;
  if (showAll) AddLine(list, DefinitionLine(0, "<ALL>", padded));
  uint8_t key[2] = {static_cast<uint8_t>(type), 0};
  uint8_t record[def::kSize + 1] = {};
  int count = 0;
  short r = DbStartSet(def::kIndex, key, record, 1);
  while (r == 0) {
    ++count;
    const int number = GetU8(record, def::kNumber);
    const LRESULT at =
        AddLine(list, DefinitionLine(number, GetText(record, def::kText).c_str(), padded));
    if (at >= 0 && number == preselect) *preselected = at;
    r = DbNextInSet(def::kIndex, record);
  }
  const short e = DbLastError();
  if (e == KDB_ERR_NOT_FOUND) return count;
  if (e == KDB_ERR_RESTART_SET) return -1;
  PlrMessage(dialog, PLR_MSG_ERROR, MSG_LIST_FAILED, e ? e : r, 0, 0);
  return -2;
}

short Fill(HWND dialog, int listId, short preselect, short type, const FileDescriptor* descriptor,
           bool padded, bool showAll) {
  if (!OpenDescriptor(descriptor)) return -1;
  HWND list = GetDlgItem(dialog, listId);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  LRESULT preselected = LB_ERR;
  int count = -1;
  for (int attempt = 0; count == -1 && attempt <= kRestartLimit; ++attempt)
    count = ListOnce(dialog, list, preselect, type, padded, showAll, &preselected);
  if (count == -1) {
    PlrMessage(dialog, PLR_MSG_ERROR, MSG_LIST_FAILED, KDB_ERR_RESTART_SET, 0, 0);
    count = 0;
  }
  if (count < 0) count = 0;
  CloseDescriptor(descriptor);
  if (preselect != 0 && preselected != LB_ERR) SendMessageA(list, LB_SETCURSEL, preselected, 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  SetCursor(previous);
  return static_cast<short>(count);
}

void Pick(HWND dialog, LookupState& lookup) {
  lookup.number = 0;
  HWND list = GetDlgItem(dialog, IDC_FINDDEF_LIST);
  const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return (void)EndDialog(dialog, 0);
  char line[128] = {};
  if (SendMessageA(list, LB_GETTEXTLEN, at, 0) < static_cast<LRESULT>(sizeof line))
    SendMessageA(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(line));
  lookup.number = static_cast<short>(DefinitionLineNumber(line));
  EndDialog(dialog, 1);
}

INT_PTR LookupMessage(HWND dialog, UINT msg, WPARAM wp, LookupState& lookup) {
  switch (msg) {
    case WM_INITDIALOG:
      if (Fill(dialog, IDC_FINDDEF_LIST, lookup.number, lookup.type, lookup.definitions, false,
               lookup.showAll) <= 0) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      SetWindowTextA(dialog, "Select Billing Type");
      SetFocus(GetDlgItem(dialog, IDC_FINDDEF_LIST));
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_FINDDEF_LIST:
          if (HIWORD(wp) == LBN_DBLCLK) Pick(dialog, lookup);
          return TRUE;
        case IDOK:
          Pick(dialog, lookup);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

/* Runs the dialog: 1 picked (*picked), 0 cancelled or nothing listed, -1 not created
** (message 3040 shown). */
INT_PTR RunLookup(HWND owner, HINSTANCE instance, const FileDescriptor* definitions,
                  short preselect, short type, bool showAll, short* picked) {
  LookupState lookup{definitions ? definitions : DescriptorForFile(def::kFile), preselect, type,
                     showAll};
  // A failing dialog ends with 0, as cancelled: nothing is picked.
  const INT_PTR result = guarded::RunModal(
      instance, SUITE_DLG_FIND_DEF, owner, "Select Billing Type", 0,
      [&](HWND d, UINT m, WPARAM w, LPARAM) { return LookupMessage(d, m, w, lookup); });
  *picked = lookup.number;
  if (result == -1) PlrMessage(owner, PLR_MSG_ERROR, MSG_NO_MEMORY, 0, 0, MB_SYSTEMMODAL);
  return result;
}

}  // namespace

std::string DefinitionLine(int number, const char* text, bool padded) {
  char line[64];
  std::snprintf(line, sizeof line, padded ? "%02d: %-.50s" : "%2d: %-.50s", number,
                text ? text : "");
  return line;
}

int DefinitionLineNumber(const char* line) {
  int number = 0;
  return line && std::sscanf(line, "%d", &number) == 1 ? number : 0;
}

short FillDefinitionList(HWND dialog, int listId, short preselect, short type,
                         const FileDescriptor* definitions) {
  return Fill(dialog, listId, preselect, type, definitions, false, false);
}

short FillDefinitionListPadded(const FileDescriptor*, HWND dialog, short preselect, short type,
                               int listId) {
  return Fill(dialog, listId, preselect, type, DescriptorForFile(def::kFile), true, false);
}

short SelectDefinition(HWND owner, HINSTANCE instance, const FileDescriptor* definitions,
                       short preselect, short type) {
  short picked = 0;
  const INT_PTR r = RunLookup(owner, instance, definitions, preselect, type, false, &picked);
  return r == -1 ? preselect : r == 1 ? picked : 0;
}

short SelectDefinitionWithAll(HWND owner, HINSTANCE instance, const FileDescriptor* definitions,
                              short preselect, short type) {
  short picked = 0;
  const INT_PTR r = RunLookup(owner, instance, definitions, preselect, type, true, &picked);
  return r == 1 ? picked : -1;
}

short SelectDefinitionOrFail(HWND owner, HINSTANCE instance, const FileDescriptor* definitions,
                             short preselect, short type) {
  short picked = 0;
  const INT_PTR r = RunLookup(owner, instance, definitions, preselect, type, false, &picked);
  return r == 1 ? picked : -1;
}
