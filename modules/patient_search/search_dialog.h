/*
** search_dialog.h - the state of the open patient search dialog, shared by its dialog procedure
** (search_dialog.cpp) and the keyboard handling of its two subclassed controls
** (search_dialog_keys.cpp). One dialog at a time.
*/
#ifndef TORVANE_PATIENT_SEARCH_SEARCH_DIALOG_H
#define TORVANE_PATIENT_SEARCH_SEARCH_DIALOG_H

#include <windows.h>

#include "file_table.h"
#include "search_window.h"

struct SearchDialogState {
  HWND dialog = nullptr;
  HINSTANCE instance = nullptr;
  const FileDescriptor* patients = nullptr;
  char* callerText = nullptr;
  int startMode = 0;
  int newFamilyMode = 0;
  SearchOptions options;
  short result = 0;
  long patient = 0;
  bool archivedShown = false;
  int rememberedSelection = -1;
  SearchWindow window;
  bool quietEdit = false; /* the dialog itself is setting the search text */
};

SearchDialogState& SearchDialog();

/* Moves the window (and redraws the list), keeping the selected line index. */
void ScrollSearchDialog(ScrollMove move);

/* Replaces the window procedures of the result list and the search text with the dialog's
** keyboard handling. */
void SubclassSearchControls(HWND dialog);

#endif
