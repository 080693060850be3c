/*
** main_window.h - the host's hidden main window: its window procedure and the handlers it calls.
** The procedure is a switch of one-line calls; the handlers are plain functions over the host
** state (host_state.h) and the module binding (module_binding.h).
*/
#pragma once

#include <windows.h>

#include "shared/guarded_window.h"

/* The message handler of the class "Torvane", whose procedure is the shared guarded one (no C++
** exception leaves it); the window is created with HostWindowObject() as its object. */
LRESULT HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
guarded::GuardedWindow* HostWindowObject();

/* Command 101: logs the user in (right 58), fills the service table, enables and suspends
** record locking, runs ClMain until the clinical record closes, ends locking, and destroys
** `window` - after a refused login at once, without calling the module. */
void RunClinicalRecord(HWND window);

/* Message 3127: reads the patient and date from the hand-off mapping `mapping` and passes them
** (the date as a module day number) to ClUpdate with `flag`; when the module takes them the
** patient becomes the host's current patient. Nothing happens when the mapping cannot be read.
** Either way the channel's event tells the start that wrote the mapping that it has been read. */
void ReceiveHandOff(HWND window, HANDLE mapping, WPARAM flag);

/* Message 3126: asks the module to close (ClDestroy); the host ends when ClMain returns. */
void RequestClose(HWND window);

/* WM_DESTROY: ends the host's database session and posts the quit message with exit code 0. */
void EndHost();
