/*
** module_instance.h - the instance of the module this code is linked into (the program, or a
** library that carries the module), for the windows and classes it creates.
*/
#ifndef TORVANE_MODULES_LISTBOX_MODULE_INSTANCE_H
#define TORVANE_MODULES_LISTBOX_MODULE_INSTANCE_H

#include <windows.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;

inline HINSTANCE ModuleInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

#endif
