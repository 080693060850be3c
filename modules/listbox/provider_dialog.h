/*
** provider_dialog.h - the provider list ("LB_DLG_PROVLIST"), a small dialog built from the
** module's parts: a text field (last name starts with), a choice field (status, with "<ALL>"
** and a widened drop-down), a date field (the report date, required) and a list field showing
** the practice's providers with their status in five columns under a column header. The list
** follows the name and status as they are typed; inactive providers are drawn in the grey text
** colour. OK (or a double click on a row) checks the fields and hands back their values and the
** selected provider.
*/
#ifndef TORVANE_MODULES_LISTBOX_PROVIDER_DIALOG_H
#define TORVANE_MODULES_LISTBOX_PROVIDER_DIALOG_H

#include <windows.h>

#include <vector>

#include "choice_field.h"
#include "date_field.h"
#include "dialog_object.h"
#include "list_field.h"
#include "provider_rows.h"
#include "text_field.h"

/* The caller's variables behind the fields, and the provider chosen. */
struct ProviderListChoice {
  char namePrefix[16];       // text field (at most 15 characters)
  unsigned char status;      // choice field: ProviderStatus
  long reportDate;           // date field: a day number, 0 = none
  char providerId[5];        // selected when shown; on OK the selected provider, "" for none
};

/* Column widths of the list in dialog units; the last column takes what is left of the list. */
constexpr int kProviderColumns = 5;

class ProviderListDialog : public PlrDialog {
 public:
  /* Shows `rows`; the fields edit `*choice`. `today` replaces the library's today (the date
  ** field's century window) when given. */
  ProviderListDialog(std::vector<ProviderRow> rows, ProviderListChoice* choice,
                     TodayFn today = nullptr);

  INT_PTR OnInitDialog() override;
  void OnOK(int code) override;
  INT_PTR DialogProc(UINT message, WPARAM first, LPARAM second) override;

  /* Runs the dialog owned by `owner`: IDOK or IDCANCEL (-1 when it could not be shown). */
  INT_PTR Show(HWND owner);
  /* Shows the rows that pass the name and status now in the controls, the chosen provider
  ** selected when it is among them; the count line says how many. */
  void Refill();

  TextField* NameField() const { return name_; }
  ChoiceField* StatusField() const { return status_; }
  DateField* ReportDateField() const { return date_; }
  ListField* Providers() const { return list_; }

 private:
  std::vector<ProviderRow> rows_;
  ProviderListChoice* choice_;
  TextField* name_;
  ChoiceField* status_;
  DateField* date_;
  ListField* list_;
};

/* Pixel widths of the list's columns for a list whose client area is `clientWidth` pixels wide,
** from the dialog-unit widths mapped by `dialog`: every column but the last as mapped, the last
** what remains (at least 0). */
void ProviderColumnWidths(HWND dialog, int clientWidth, int* widths);

#endif
