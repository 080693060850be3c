/*
** foreign_window.h - looks at and drives the windows of another process (torvane.exe under test)
** from the test: finding its dialogs, reading texts and filling edits by cross-process messages,
** and pressing buttons by posted commands; and ends the copies of a program that this test's
** own processes started.
*/
#pragma once
#include <windows.h>

#include <string>
#include <vector>

/* Visible top-level windows of process `pid` whose class is `className`. */
std::vector<HWND> TopLevelWindowsOf(DWORD pid, const char* className);
/* The processes whose program file is `exeName` (e.g. "torvane.exe"). */
std::vector<DWORD> ProcessesNamed(const char* exeName);
/* Ends every running process of program `exeName` that this test program started, or that one
** of those started in turn (a copy started by a hand-off has the host as its parent), and waits
** for each to end. Processes of that program started by anyone else are left alone. Returns how
** many were ended. */
int EndProcessesStartedHere(const char* exeName);
/* The first visible dialog ("#32770") of `pid` to appear within `ms`, or null. */
HWND WaitForDialogOf(DWORD pid, DWORD ms);
/* The first visible dialog of any process of program `exeName` to appear within `ms`, or null:
** a dialog of another test process with the same title is never taken for it. */
HWND WaitForDialogOfProgram(const char* exeName, DWORD ms);
/* A window's text, asked with WM_GETTEXT ("" when it does not answer). */
std::string ForeignText(HWND window);
/* The texts of all descendants of `window`, one per line: what a dialog or message box says. */
std::string ForeignTexts(HWND window);
/* Sets the text of control `id` of another process's dialog (WM_SETTEXT); false when it did not
** answer. */
bool SetForeignItemText(HWND dialog, int id, const std::string& text);
/* The lines of another process's list box. */
std::vector<std::string> ForeignListLines(HWND list);
/* Posts the command of button `id` to a dialog, as a click on it would. */
void PressForeignButton(HWND dialog, int id);
/* Fills a login dialog: the password edit (ES_PASSWORD) gets `password`, the first other edit
** `user`; then presses OK. False when the dialog has no such edits. */
bool AnswerLogin(HWND dialog, const std::string& user, const std::string& password);
