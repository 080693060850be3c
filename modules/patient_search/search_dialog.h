/*
** search_dialog.h - the state of an open patient search dialog, kept by the dialog's own object
** (search_dialog.cpp), and what the keyboard handling of its two subclassed controls
** (search_dialog_keys.cpp) asks of the dialog.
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

/* Moves the window of the search dialog `dialog` (and redraws the list), keeping the selected
** line index. */
void ScrollSearchDialog(HWND dialog, ScrollMove move);

/* Replaces the window procedures of the result list and the search text with the dialog's
** keyboard handling. */
void SubclassSearchControls(HWND dialog);

#endif
