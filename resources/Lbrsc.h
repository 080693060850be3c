/*
** Lbrsc.h - the resource list control: fills a report-style list-view control with the
** practice's providers, staff members and operatories (data file 6), keeps a copy of each
** listed record as the row's data, sorts the rows by a column and frees the rows' data again.
**
** torvane.exe exports the three operations so that other modules of the suite running in its
** process fill their own list-view controls the same way (resources/Lbrsc.def):
**   _PLR_RscFillListCtrl@8   PLR_RscFillListCtrl, stdcall
**   _SortListCtrl@8          SortListCtrl, stdcall
**   DeleteListControlData    cdecl (the caller removes the argument)
** A module finds them with GetProcAddress on the host's module (GetModuleHandle(NULL)).
*/
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

/* The fill request: a block the caller owns and passes by address to the fill and the sort.
** Its layout is shared with the suite's other modules; do not reorder or widen a field. */
struct RscListCtrlInfo {
  HWND owner;             /* owner of the error messages */
  HWND list;              /* the list-view control to fill and sort */
  int32_t sortedColumn;   /* the column of the last sort; kept by the caller, not read here */
  int32_t idWidth;        /* pixels of "ID"; 0 or less = default */
  int32_t nameWidth;      /* pixels of "Name" or "Operatory Title"; 0 or less = default */
  int32_t statusWidth;    /* pixels of "Status"; 0 or less = default */
  int32_t descending;     /* non-zero: sort descending */
  int32_t providers;      /* non-zero: list providers (type 1) */
  int32_t staff;          /* non-zero: list staff members (type 2) */
  int32_t operatories;    /* non-zero: list operatories (type 3); exactly 1 also selects the
                             operatory column layout */
  int32_t includeInactive; /* non-zero: also providers and staff whose inactive byte is set */
  int32_t idFilter;       /* 0 no filter; 1 only providers and staff whose text at offset 296
                             has exactly 10 characters; any other value admits none of them */
  int32_t allRow;         /* non-zero: an "<ALL>" row first */
  uint8_t classFilter;    /* 255 any; otherwise only records whose class byte equals it */
};
static_assert(offsetof(RscListCtrlInfo, owner) == 0 && offsetof(RscListCtrlInfo, list) == 4 &&
              offsetof(RscListCtrlInfo, sortedColumn) == 8 &&
              offsetof(RscListCtrlInfo, idWidth) == 12 &&
              offsetof(RscListCtrlInfo, nameWidth) == 16 &&
              offsetof(RscListCtrlInfo, statusWidth) == 20 &&
              offsetof(RscListCtrlInfo, descending) == 24 &&
              offsetof(RscListCtrlInfo, providers) == 28 &&
              offsetof(RscListCtrlInfo, staff) == 32 &&
              offsetof(RscListCtrlInfo, operatories) == 36 &&
              offsetof(RscListCtrlInfo, includeInactive) == 40 &&
              offsetof(RscListCtrlInfo, idFilter) == 44 &&
              offsetof(RscListCtrlInfo, allRow) == 48 &&
              offsetof(RscListCtrlInfo, classFilter) == 52 && sizeof(RscListCtrlInfo) == 56,
              "the request block is shared with the suite's modules");

/* The class filter that admits every record. */
constexpr uint8_t kRscAnyClass = 255;
/* Mode of PLR_RscFillListCtrl that sets the control up first. */
constexpr long kRscSetUp = 1;
/* Message shown when reading the resources fails (the error number in its text). */
constexpr short kRscReadErrorMessage = 3017;

extern "C" {

/* Fills info->list with the resources the request asks for. Mode 1 (kRscSetUp) first turns
** redrawing off, deletes the control's rows (without freeing their data: call
** DeleteListControlData before a refill), adds full-row selection and puts the column layout in
** place; any other mode appends rows. Runs under a database session and file of its own.
** Returns the number of resource rows listed (the "<ALL>" row not counted), or -1: no session or
** no file (the control untouched, no message), or a read error other than "end of set"
** (message 3017 shown to info->owner, the rows listed so far kept). */
long WINAPI PLR_RscFillListCtrl(RscListCtrlInfo* info, long mode);

/* Sorts info->list by `column` (0 "ID", 1 name or title, 2 "Status"), descending when
** info->descending is non-zero; the "<ALL>" row stays first. Returns the list control's answer
** (non-zero on success). */
BOOL WINAPI SortListCtrl(RscListCtrlInfo* info, long column);

/* Frees every row's data block of `list` and deletes every row, from the last to the first. */
void __cdecl DeleteListControlData(HWND list);

/* The comparison SortListCtrl hands to the list control: negative, 0 or positive for the rows
** whose data blocks are `row1` and `row2`, by `column`, in the direction of the sort in
** progress. An unknown column answers 0 and writes a text to the debugger output. */
int CALLBACK RscSortCompareFunc(LPARAM row1, LPARAM row2, LPARAM column);
}

/* Row data blocks handed out by the fill and not yet freed by DeleteListControlData (for
** diagnostics: a control destroyed without freeing its rows leaves them counted). */
long RscRowBlocksLive();
