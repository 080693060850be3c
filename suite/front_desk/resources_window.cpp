/* resources_window.cpp - see resources_window.h. */
#include "resources_window.h"

#include <commctrl.h>

#include "front_desk_ids.h"
#include "plr.h"
#include "select_resource.h"
#include "select_rules.h"
#include "shared/guarded_window.h"

namespace {

constexpr int kPickedTextSize = 64;
constexpr short kCentreOnOwner = 10; /* placement code of the utility library */

struct ResourcesState {
  HINSTANCE instance = nullptr;
  HostExports exports;
  RscListCtrlInfo request{};
  short kind = kSelectProvider;
};

short ChosenKind(HWND dialog) {
  const LRESULT sel = SendDlgItemMessageA(dialog, IDC_FD_RSC_KIND, CB_GETCURSEL, 0, 0);
  return static_cast<short>(sel < 0 ? 1 : sel + 1);
}

void Refill(HWND dialog, ResourcesState* st) {
  st->kind = ChosenKind(dialog);
  const bool inactive = IsDlgButtonChecked(dialog, IDC_FD_RSC_INACTIVE) == BST_CHECKED;
  EnableWindow(GetDlgItem(dialog, IDC_FD_RSC_INACTIVE), st->kind != kSelectOperatory);
  st->request = ResourceRequest(dialog, GetDlgItem(dialog, IDC_FD_RSC_LIST), st->kind, inactive);
  const long count = FillResourceList(st->exports, &st->request);
  SetDlgItemTextA(dialog, IDC_FD_RSC_COUNT, ResourceCountText(st->kind, count).c_str());
}

void Pick(HWND dialog, ResourcesState* st) {
  char text[kPickedTextSize] = {};
  const uint32_t id = SelectResource(dialog, st->instance, st->kind, text, 0, sizeof text);
  SetDlgItemTextA(dialog, IDC_FD_RSC_PICKED,
                  id ? (std::string("Picked: ") + text).c_str() : "Nothing picked.");
}

void Close(HWND dialog, ResourcesState* st) {
  if (st->exports.erase) st->exports.erase(GetDlgItem(dialog, IDC_FD_RSC_LIST));
  EndDialog(dialog, 0);
}

bool Init(HWND dialog, ResourcesState* st) {
  PlrPlaceDialog(dialog, GetParent(dialog), kCentreOnOwner);
  for (int kind = 1; kind <= kResourceKinds; ++kind)
    SendDlgItemMessageA(dialog, IDC_FD_RSC_KIND, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(ResourceKindName(kind)));
  SendDlgItemMessageA(dialog, IDC_FD_RSC_KIND, CB_SETCURSEL, 0, 0);
  std::string why;
  if (!LoadHostExports(&st->exports, &why)) {
    MessageBoxA(dialog,
                ("The list of providers, staff and operatories cannot be shown:\n\n" + why +
                 "\n\nReinstall Pellora, then try again.").c_str(),
                "Providers, Staff and Operatories", MB_OK | MB_ICONERROR);
    return false;
  }
  Refill(dialog, st);
  return true;
}

INT_PTR ResourcesMessage(HWND dialog, UINT message, WPARAM wp, LPARAM lp, ResourcesState* st) {
  switch (message) {
    case WM_INITDIALOG:
      if (!Init(dialog, st)) EndDialog(dialog, -1);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_FD_RSC_KIND:
          if (HIWORD(wp) == CBN_SELCHANGE) Refill(dialog, st);
          return TRUE;
        case IDC_FD_RSC_INACTIVE: Refill(dialog, st); return TRUE;
        case IDC_FD_RSC_SELECT: Pick(dialog, st); return TRUE;
        case IDOK:
        case IDCANCEL: Close(dialog, st); return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr->idFrom == IDC_FD_RSC_LIST && hdr->code == LVN_COLUMNCLICK) {
        SelectColumnClicked(&st->request, reinterpret_cast<const NMLISTVIEW*>(lp)->iSubItem);
        st->exports.sort(&st->request, st->request.sortedColumn);
        return TRUE;
      }
      if (hdr->idFrom == IDC_FD_RSC_LIST && hdr->code == LVN_ITEMACTIVATE) {
        PostMessageA(dialog, WM_COMMAND, IDC_FD_RSC_SELECT, 0);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

}  // namespace

const char* ResourceKindName(int kind) {
  switch (kind) {
    case kSelectProvider: return "Providers";
    case kSelectStaff: return "Staff";
    case kSelectOperatory: return "Operatories";
    default: return "";
  }
}

RscListCtrlInfo ResourceRequest(HWND owner, HWND list, short kind, bool includeInactive) {
  RscListCtrlInfo request{};
  SelectRequest(SelectKindOf(kind), owner, list, &request);
  request.includeInactive = includeInactive ? 1 : 0;
  return request;
}

long FillResourceList(const HostExports& exports, RscListCtrlInfo* request) {
  exports.erase(request->list);
  const long count = exports.fill(request, kRscSetUp);
  request->descending = 0;
  request->sortedColumn = 0;
  exports.sort(request, 0);
  return count;
}

std::string ResourceCountText(short kind, long count) {
  if (count < 0) return "The list could not be read.";
  const char* one = kind == kSelectStaff ? "staff member" : kind == kSelectOperatory ? "operatory"
                                                                                    : "provider";
  const char* many = kind == kSelectStaff       ? "staff members"
                     : kind == kSelectOperatory ? "operatories"
                                                : "providers";
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void ShowResourcesWindow(HWND owner, HINSTANCE instance) {
  ResourcesState st;
  st.instance = instance;
  guarded::RunModal(instance, MAKEINTRESOURCEA(IDD_FD_RESOURCES), owner,
                    "Providers, Staff and Operatories", -1, [&](HWND d, UINT m, WPARAM w, LPARAM l) {
                      return ResourcesMessage(d, m, w, l, &st);
                    });
  FreeHostExports(&st.exports);
}
