/*
** definition_lookup.h - pick one definition of a type from the suite's definitions file (data
** file 47, index 48 by type and number): the practice's numbered short texts such as billing
** types (type 1) and custom notes (type 11).
**
** The dialog "LB_DLG_FIND_DEF" (list 903, OK, Cancel) is taken from the instance the caller
** passes, the utility library's module (GetModuleHandleA("plr32.dll")). Its caption reads
** "Select Billing Type" whatever the type. One dialog at a time: its state is process-wide.
** Results are 16-bit signed values.
*/
#ifndef TORVANE_DEFINITION_LOOKUP_DEFINITION_LOOKUP_H
#define TORVANE_DEFINITION_LOOKUP_DEFINITION_LOOKUP_H

#include <windows.h>

#include <string>

#include "file_table.h"

/* A list line: "%2d: %-.50s" (or "%02d: %-.50s" when `padded`): the number, a colon and a
** blank, then at most 50 characters of the text. */
std::string DefinitionLine(int number, const char* text, bool padded);
/* The number a list line begins with ("%d"); 0 when it begins with none. */
int DefinitionLineNumber(const char* line);

/* The definition picked; 0 when cancelled or nothing was listed; when the dialog cannot be
** created, message 3040 and `preselect` itself. */
short SelectDefinition(HWND owner, HINSTANCE instance, const FileDescriptor* definitions,
                       short preselect, short type);
/* As SelectDefinition with an "<ALL>" line first: the definition picked, 0 for "<ALL>"; -1 when
** cancelled, nothing was listed, or the dialog cannot be created (after message 3040). */
short SelectDefinitionWithAll(HWND owner, HINSTANCE instance, const FileDescriptor* definitions,
                              short preselect, short type);
/* The definition picked; -1 when cancelled, nothing was listed, or the dialog cannot be created
** (after message 3040). */
short SelectDefinitionOrFail(HWND owner, HINSTANCE instance, const FileDescriptor* definitions,
                             short preselect, short type);

/* Fills list box `listId` of `dialog` with the definitions of `type` in number order (an
** "<ALL>" line first while SelectDefinitionWithAll's dialog is open), read through the
** descriptor, and selects the line of `preselect` when it is not 0 and listed. Shows the wait
** cursor meanwhile. Error 160 empties the list and lists again from the first definition;
** another database error shows message 3027 and gives 0 (the lines read stay). Returns the
** number of definition lines ("<ALL>" not counted), 0 on an error, -1 when the file cannot be
** opened. */
short FillDefinitionList(HWND dialog, int listId, short preselect, short type,
                         const FileDescriptor* definitions);
/* FillDefinitionList on the definitions file whatever `ignored` is, with the line format
** "%02d: %-.50s" and never an "<ALL>" line. */
short FillDefinitionListPadded(const FileDescriptor* ignored, HWND dialog, short preselect,
                               short type, int listId);

#endif
