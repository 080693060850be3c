/*
** module_text.h - the module's instance and its user-visible texts, which live in the string
** table of orvalle.rc. The instance is ORVALLE.DLL's once it is loaded; a program that links the
** module's code and resources directly (its tests) sets its own.
*/
#pragma once

#include <windows.h>

#include <string>

HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);

/* The string `id` of the module's string table ("" when it has none). */
std::string Text(UINT id);
/* The string `id` with printf-style arguments filled in. */
std::string TextF(UINT id, ...);
