/*
** note_context_menu.cpp - the note text's context menu (see note_context_menu.h).
*/
#include "note_context_menu.h"

#include <richedit.h>

#include "note_editor_rules.h"
#include "notes_ids.h"

namespace {

UINT Greyed(bool greyed) { return greyed ? MF_GRAYED : MF_ENABLED; }

}  // namespace

HMENU BuildNoteContextMenu(HWND text, bool readOnly) {
  DWORD start = 0, end = 0;
  SendMessageA(text, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const NoteMenuGreying g = NoteMenuGreyed(
      SendMessageA(text, EM_CANUNDO, 0, 0) != 0, SendMessageA(text, EM_CANPASTE, 0, 0) != 0,
      GetWindowTextLengthA(text) > 0, end != start, readOnly);
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  AppendMenuA(menu, MF_STRING | Greyed(g.undo), IDM_NOTE_UNDO, "Undo");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | Greyed(g.cut), IDM_NOTE_CUT, "Cut");
  AppendMenuA(menu, MF_STRING | Greyed(g.copy), IDM_NOTE_COPY, "Copy");
  AppendMenuA(menu, MF_STRING | Greyed(g.paste), IDM_NOTE_PASTE, "Paste");
  AppendMenuA(menu, MF_STRING | Greyed(g.remove), IDM_NOTE_DELETE, "Delete");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | Greyed(g.selectAll), IDM_NOTE_SELECT_ALL, "Select All");
  return menu;
}

void RunNoteContextCommand(HWND text, int command, bool readOnly) {
  switch (command) {
    case IDM_NOTE_COPY:
      SendMessageA(text, WM_COPY, 0, 0);
      return;
    case IDM_NOTE_SELECT_ALL:
      SendMessageA(text, EM_SETSEL, 0, -1);
      return;
    default:
      break;
  }
  // The rich edit itself lets undo and delete through on a read-only text.
  if (readOnly) return;
  switch (command) {
    case IDM_NOTE_UNDO:
      SendMessageA(text, EM_UNDO, 0, 0);
      break;
    case IDM_NOTE_CUT:
      SendMessageA(text, WM_CUT, 0, 0);
      break;
    case IDM_NOTE_PASTE:
      SendMessageA(text, WM_PASTE, 0, 0);
      break;
    case IDM_NOTE_DELETE:
      SendMessageA(text, WM_CLEAR, 0, 0);
      break;
    default:
      break;
  }
}

void ShowNoteContextMenu(HWND dialog, HWND text, POINT at, bool readOnly) {
  HMENU menu = BuildNoteContextMenu(text, readOnly);
  if (!menu) return;
  const int command = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                     at.x, at.y, 0, dialog, nullptr);
  DestroyMenu(menu);
  if (command) RunNoteContextCommand(text, command, readOnly);
}

POINT NoteCaretPoint(HWND text) {
  POINT at = {0, 0};
  if (!GetCaretPos(&at)) at = {0, 0};
  ClientToScreen(text, &at);
  return at;
}
