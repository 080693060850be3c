/*
** pad_window.h - the signature box: a child window of class FENWIRT_PAD_CLASS in which the
** provider draws with the mouse or a pen (a pen's touches arrive as mouse messages). Each stroke
** is drawn as it is made; Backspace takes back the last stroke, Delete clears the box. A box that
** shows a stored signature takes no input.
**
** The box tells its parent of every change with WM_COMMAND (its id, PADN_CHANGED), and once per
** stroke that ran out of room with PADN_FULL.
*/
#pragma once

#include <windows.h>

#include "ink.h"

namespace fenwirt {

enum : UINT {
  PADM_SETINK = WM_APP + 1, /* lParam const Ink*: shows that signature, read-only from now on */
  PADM_GETINK,              /* lParam Ink*: the signature drawn so far (in the box's pixels) */
  PADM_CLEAR,               /* empties the box */
};
enum : WORD { PADN_CHANGED = 1, PADN_FULL = 2 };

/* Registers and unregisters the box's window class for the module `instance`. The class goes
** with the module: it is unregistered before the module is released. */
bool RegisterPadClass(HINSTANCE instance);
void UnregisterPadClass(HINSTANCE instance);

}  // namespace fenwirt
