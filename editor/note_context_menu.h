/*
** note_context_menu.h - the context menu of the note editor's text: Undo, Cut, Copy, Paste,
** Delete and Select All, greyed out where they cannot act and, on a read-only note, wherever
** they would change the text.
*/
#ifndef TORVANE_NOTES_NOTE_CONTEXT_MENU_H
#define TORVANE_NOTES_NOTE_CONTEXT_MENU_H

#include <windows.h>

/* The pop-up menu for the rich edit `text` as it stands: "Undo", separator, "Cut", "Copy",
** "Paste", "Delete", separator, "Select All", greyed as NoteMenuGreyed says. The caller
** destroys it. */
HMENU BuildNoteContextMenu(HWND text, bool readOnly);

/* Carries out context-menu command `command` (1200-1205) on `text`. A command that would change
** a read-only note does nothing. */
void RunNoteContextCommand(HWND text, int command, bool readOnly);

/* Shows the menu at the screen point `at`, owned by `dialog`, waits for the choice and carries
** it out. */
void ShowNoteContextMenu(HWND dialog, HWND text, POINT at, bool readOnly);

/* The screen point of the caret in `text` (where the keyboard's menu key opens the menu). */
POINT NoteCaretPoint(HWND text);

#endif
