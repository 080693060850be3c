/*
** abort_dialog.h - the progress and abort window of the suite's long runs: a small modeless
** window with two lines of progress text and an abort button, opened over a disabled owner.
** The run calls PumpMessages or AbortRequested between its steps; the window's messages are
** handled inside those calls. One such window exists at a time; its state is process-wide and
** belongs to the user-interface thread.
**
** Templates "DLG_ABORT_ABORT" and "DLG_ABORT_ABORT3" (res/ledger.rc) come from the module
** instance the caller passes; controls 101 abort button, 102 second line, 103 first line.
*/
#ifndef TORVANE_LEDGER_ABORT_DIALOG_H
#define TORVANE_LEDGER_ABORT_DIALOG_H

#include <windows.h>

/* Defaults of the title and of the confirmation the abort button asks. */
#define ABORT_DEFAULT_TITLE "ABORT"
#define ABORT_DEFAULT_QUESTION "Abort Procedure?"
#define ABORT_DEFAULT_CAPTION "ABORT"

/* Most messages one PumpMessages call handles. */
constexpr int kAbortPumpLimit = 100;

/* Opens the window from "DLG_ABORT_ABORT" of `instance` with `owner` as parent and title
** `title` (at most 31 characters; "ABORT" when null or empty). `mode` 1 centres it on the owner,
** any other mode leaves it where the template puts it. The abort button is shown or hidden as
** EnableAbortButton last said. Disables the owner and returns 1 when the window is up; 0 (owner
** enabled again) otherwise. A window still open from an earlier call is closed first. */
short OpenAbortDialog(HWND owner, HINSTANCE instance, const char* title, short mode);
/* As OpenAbortDialog from "DLG_ABORT_ABORT3"; a nonempty `buttonText` becomes the abort
** button's caption. */
short OpenAbortDialogWithButton(HWND owner, HINSTANCE instance, const char* title,
                                const char* buttonText, short mode);
/* Enables `owner` again and, unless the user aborted (the window is then gone already),
** destroys the window. */
void CloseAbortDialog(HWND owner);

/* Progress text: line 0 is the first line (control 103), any other line the second (102). */
void SetProgressLine(const char* text, short line);
/* The question and caption the abort button asks with, cut to 79 and 39 characters (null is
** empty). Opening a window resets them to "Abort Procedure?" and "ABORT". */
void SetAbortConfirmation(const char* text, const char* caption);
/* Remembers whether windows show the abort button (1 at program start) and shows and enables
** (nonzero) or hides and disables (0) the button of the open window. */
void EnableAbortButton(short flag);
/* Makes the open window `extraWidth` wider and `extraHeight` taller (pixels, either may be
** negative) in place; the abort button moves right by half the extra width (toward zero) and
** down by the extra height, the first line right by half the extra width, and the second line
** grows by both. */
void GrowAbortDialog(int extraWidth, int extraHeight);

/* Handles up to 100 waiting messages of the thread (the window's through its dialog handling),
** stopping early once the user has aborted. Returns 1 to go on, 0 when the user has aborted. */
short PumpMessages();
/* PumpMessages, then 1 when the user has aborted (confirmed the abort since the window
** opened), else 0; before any window was opened it only pumps and gives 0. */
short AbortRequested();

/* The open window, or null (none opened, closed, or gone after an abort). */
HWND AbortDialogWindow();

#endif
