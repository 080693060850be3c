/*
** library_module.h - the module handle of plr32.dll itself (its string table, its dialogs, the
** folder it lies in).
*/
#pragma once
#include <windows.h>

namespace plr {

/* The module this code is linked into. */
HMODULE ThisLibrary();

}  // namespace plr
