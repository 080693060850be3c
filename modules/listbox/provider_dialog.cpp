/*
** provider_dialog.cpp - the provider list dialog over the module's dialog fields.
*/
#include "provider_dialog.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "listbox_ids.h"
#include "module_instance.h"

namespace {

const char kCaptions[] = "Name\tId\tDegree\tClass\tStatus";
const int kColumnUnits[kProviderColumns] = {96, 34, 36, 50, 46};
const int kAlignments[kProviderColumns] = {kAlignLeft, kAlignLeft, kAlignCentre, kAlignLeft,
                                           kAlignCentre};
constexpr int kStatusExtraWidth = 40;  // the status drop-down shows its entries in full
constexpr short kMsgNameRequired = 0;  // the name is never required

}  // namespace

void ProviderColumnWidths(HWND dialog, int clientWidth, int* widths) {
  int used = 0;
  for (int i = 0; i < kProviderColumns - 1; ++i) {
    RECT r{0, 0, kColumnUnits[i], 0};
    MapDialogRect(dialog, &r);
    widths[i] = r.right;
    used += r.right;
  }
  const int rest = clientWidth - used;
  widths[kProviderColumns - 1] = rest > 0 ? rest : 0;
}

ProviderListDialog::ProviderListDialog(std::vector<ProviderRow> rows, ProviderListChoice* choice,
                                       TodayFn today)
    : rows_(std::move(rows)),
      choice_(choice),
      name_(new TextField(this, IDC_PROVLIST_NAME, choice->namePrefix, sizeof choice->namePrefix,
                          FALSE, kMsgNameRequired)),
      status_(new ChoiceField(this, IDC_PROVLIST_STATUS, &choice->status, sizeof choice->status,
                              TRUE, kStatusExtraWidth)),
      date_(new DateField(this, IDC_PROVLIST_DATE, &choice->reportDate, TRUE)),
      list_(new ListField(this, IDC_PROVLIST_LIST, kProviderColumns, kCaptions, kColumnUnits,
                          kAlignments)) {
  if (today) date_->SetToday(today);
}

INT_PTR ProviderListDialog::Show(HWND owner) {
  return Run(ModuleInstance(), IDD_PROVIDER_LIST, owner);
}

INT_PTR ProviderListDialog::OnInitDialog() {
  HWND dialog = Window();
  HWND status = GetDlgItem(dialog, IDC_PROVLIST_STATUS);
  const struct {
    const char* text;
    ProviderStatus data;
  } entries[] = {{"Active", kStatusActive}, {"Inactive", kStatusInactive}};
  for (const auto& e : entries) {
    const LRESULT i = SendMessageA(status, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text));
    if (i >= 0) SendMessageA(status, CB_SETITEMDATA, static_cast<WPARAM>(i), e.data);
  }
  InitFields();
  list_->List().SetSorted(true);
  RECT client{};
  GetClientRect(GetDlgItem(dialog, IDC_PROVLIST_LIST), &client);
  int widths[kProviderColumns];
  ProviderColumnWidths(dialog, client.right, widths);
  list_->SetColumns(kProviderColumns, widths, kAlignments, nullptr);
  ExchangeFields(kToControl);
  Refill();
  return TRUE;
}

void ProviderListDialog::Refill() {
  HWND dialog = Window();
  if (!dialog) return;
  char prefix[sizeof choice_->namePrefix] = {};
  GetDlgItemTextA(dialog, IDC_PROVLIST_NAME, prefix, sizeof prefix);
  TrimTrailingBlanks(prefix);
  HWND status = GetDlgItem(dialog, IDC_PROVLIST_STATUS);
  const LRESULT sel = SendMessageA(status, CB_GETCURSEL, 0, 0);
  const int filter =
      sel < 0 ? kStatusAll : static_cast<int>(SendMessageA(status, CB_GETITEMDATA, sel, 0));

  PlrListBox& list = list_->List();
  list.Reset();
  int shown = 0, chosen = -1;
  const LONG wanted = choice_->providerId[0] ? ProviderValue(choice_->providerId) : 0;
  for (const ProviderRow& row : rows_) {
    if (!ProviderMatches(row, prefix, filter)) continue;
    char text[160];
    ProviderRowText(row, text, sizeof text);
    const COLORREF colour = row.inactive ? GetSysColor(COLOR_GRAYTEXT) : 0xFF000000u;
    if (list.AddItem(text, colour, ProviderValue(row.id), 0) >= 0) ++shown;
  }
  for (int i = 0; wanted && i < list.Count() && chosen < 0; ++i)
    if (list.ValueAt(i) == wanted) chosen = i;
  if (chosen >= 0) list.Select(chosen, true);
  char line[64];
  std::snprintf(line, sizeof line, "%d of %u providers", shown,
                static_cast<unsigned>(rows_.size()));
  SetDlgItemTextA(dialog, IDC_PROVLIST_COUNT, line);
}

void ProviderListDialog::OnOK(int code) {
  if (!ValidateFields()) return;
  ExchangeFields(kFromControl);
  PlrListBox& list = list_->List();
  const int sel = list.CurrentSelection();
  choice_->providerId[0] = '\0';
  if (sel >= 0) ProviderIdOfValue(list.ValueAt(sel), choice_->providerId);
  EndDialogOnce(code);
}

INT_PTR ProviderListDialog::DialogProc(UINT message, WPARAM first, LPARAM second) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(first), code = HIWORD(first);
    if ((id == IDC_PROVLIST_NAME && code == EN_CHANGE) ||
        (id == IDC_PROVLIST_STATUS && code == CBN_SELCHANGE))
      Refill();
    if (id == IDC_PROVLIST_LIST && code == LBN_DBLCLK) {
      OnOK(IDOK);
      return 1;
    }
  }
  return DispatchToFields(message, first, second);
}
