/*
** note_template_dialogs.h - the note templates' dialogs: the chooser "TP_CLINICALNOTES" and the
** template dialogs it opens, which append their pieces straight to the stored clinical note of
** the note editor's patient and date. The dialogs only collect values; the pieces come from
** note_templates.h.
*/
#ifndef TORVANE_NOTES_NOTE_TEMPLATE_DIALOGS_H
#define TORVANE_NOTES_NOTE_TEMPLATE_DIALOGS_H

#include <windows.h>

#include <string>
#include <vector>

/* Runs the chooser owned by the editor `editor`, then the template dialog chosen, both from
** `instance`. Returns false when the chooser could not be created or `editor` is no open note
** editor (nothing appended); a
** template dialog that cannot be created shows message 3040 itself. */
bool RunNoteTemplates(HWND editor, HINSTANCE instance);

struct NoteEditorState;

/* Appends each piece to the stored note of the patient and date of the editor whose state is
** `note`, each between lock commands 2 and 0. A piece that fails has been reported and does not
** stop the next one. */
void AppendNotePieces(const NoteEditorState& note, const std::vector<std::string>& pieces);

#endif
