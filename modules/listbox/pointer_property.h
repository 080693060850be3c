/*
** pointer_property.h - an object's address in a 4-byte movable global memory block held by a
** window property: how the list box and the column header find their object from a window.
*/
#ifndef TORVANE_MODULES_LISTBOX_POINTER_PROPERTY_H
#define TORVANE_MODULES_LISTBOX_POINTER_PROPERTY_H

#include <windows.h>

/* A new movable block holding `address`; null when the memory cannot be had. */
HGLOBAL NewPointerBlock(void* address);
/* The address that the block of property `name` of `window` holds; null without one. */
void* PointerProperty(HWND window, const char* name);

#endif
