/*
** select_rules.h - what the select-resource dialog decides, as plain functions over plain data:
** the kinds, the request it fills the list with, the ID to select at the start, the scrolling
** that brings that row into view, the column-click sort order and the picked value and text.
*/
#pragma once

#include <windows.h>

#include <cstdint>

#include "Lbrsc.h"

/* Kinds of SelectResource. */
enum : short {
  kSelectProvider = 1,
  kSelectStaff = 2,
  kSelectOperatory = 3,
  kSelectPrimaryProvider = 10,
  kSelectSecondaryProvider = 11
};

/* What a kind lists and how the dialog is called. */
struct SelectKind {
  uint8_t type;        /* 1 provider, 2 staff, 3 operatory; other kinds: the kind itself */
  uint8_t classFilter; /* 0 primary, 1 secondary, 255 any */
  const char* caption; /* nullptr: the template's caption stays */
};
SelectKind SelectKindOf(short kind);

/* The fill request of the dialog: cleared, owner `dialog`, list `list`, the kind's class filter,
** and the operatories field for type 3, providers for type 1, staff for any other type. */
void SelectRequest(const SelectKind& kind, HWND dialog, HWND list, RscListCtrlInfo* request);

/* The ID to select at the start, as four bytes: the first four of `text` when its first
** character is not NUL, else of `setting` (the "def_prov" setting); the bytes after a zero byte
** are zero. False when the ID is empty. */
bool SelectWantedId(const char* text, const char* setting, char id[4]);
/* Whether a row's ID text (at most 4 characters) is `id`, compared as four bytes. */
bool SelectIdMatches(const char* rowId, const char id[4]);
/* Line-down scrolls that bring the row at `index` (from 0) into a list showing six rows. */
int SelectScrollLines(int index);

/* The request's sort after a click on `column`: the same column again flips the direction,
** another column sorts ascending; the column becomes the sorted column. */
void SelectColumnClicked(RscListCtrlInfo* request, int column);

/* The picked value: the four bytes of the ID text in memory order (zero after its end). */
uint32_t SelectPickedValue(const char* idText);
/* The picked text for a buffer of `length` bytes: the ID text, a blank and the name or title,
** cut to length - 1 characters and ended with NUL. Nothing is written for a length of 4 or
** less. */
void SelectPickedText(const char* idText, const char* name, char* buffer, short length);
