/*
** list_field.h - a dialog field over an owner-drawn list box control (without has-strings) and
** the control one identifier lower, which becomes its column header. The field draws, measures,
** compares and deletes the list's rows for the dialog; it copies no variable.
**
** Layout (i686), after DialogField's 24 bytes: PlrListBox list_ (right-button mode off, one
** column); PlrColumnHeader header_; int count_ (at most 10); int widths_[10];
** int alignments_[10]. Adds the virtual slot SetColumns after Enable.
*/
#ifndef TORVANE_MODULES_LISTBOX_LIST_FIELD_H
#define TORVANE_MODULES_LISTBOX_LIST_FIELD_H

#include "column_block.h"
#include "column_header.h"
#include "dialog_field.h"
#include "plr_list_box.h"

class ListField : public DialogField {
 public:
  /* `count` columns (at most 10) with their `captions` (separated by tabs), `widths` and
  ** `alignments` (either may be null: 0 and left). */
  ListField(PlrDialog* dialog, int control, int count, const char* captions, const int* widths,
            const int* alignments);

  /* Attaches the list and the header, sets the row height, gives the header the dialog's font
  ** and lays the columns out. */
  void Init() override;
  /* WM_DRAWITEM, WM_MEASUREITEM, WM_DELETEITEM (answer 1) and WM_COMPAREITEM (the comparison)
  ** of this list only. */
  LRESULT HandleMessage(UINT message, WPARAM first, LPARAM second) override;
  /* Enables or disables the list and its header. */
  void Enable(BOOL on) override;
  /* Lays out the header (without fill) and the list (without fill, `outWidths` filled) with
  ** `count` (cut to 10) columns; the list's answer. */
  virtual int SetColumns(int count, const int* widths, const int* alignments, int* outWidths);

  PlrListBox& List() { return list_; }
  PlrColumnHeader& Header() { return header_; }

 private:
  PlrListBox list_;
  PlrColumnHeader header_;
  int count_;
  int widths_[kMaxColumns] = {};
  int alignments_[kMaxColumns] = {};
};

#endif
