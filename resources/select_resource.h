/*
** select_resource.h - the select-resource dialog "LB_DLG_SELECT_RSC": the user picks one
** provider, staff member or operatory from a sorted list, the practice's default provider
** ("def_prov" of "GENERAL") selected at the start. One dialog at a time.
*/
#pragma once

#include <windows.h>

#include <cstdint>

#include "select_rules.h"

/* Runs the dialog modally with `owner`, its template from `instance`, for `kind` (1 providers,
** 2 staff, 3 operatories, 10 primary providers, 11 secondary providers).
** `text`: on entry, when its first character is not NUL, the ID to select at the start; on a
** pick with `textLength` above 4 it receives the ID text, a blank and the name or title, cut to
** textLength - 1 characters. With `pickSingleRow` 1 the dialog does not show itself when the
** list holds at most one row: it answers that row's ID, or 0.
** Returns the picked ID, its four characters as the four bytes of the value in memory order;
** 0 when the user cancelled or picked nothing. */
uint32_t SelectResource(HWND owner, HINSTANCE instance, short kind, char* text,
                        short pickSingleRow, short textLength);
