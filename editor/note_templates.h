/*
** note_templates.h - the note templates as data, and the pieces of text each one appends to the
** stored clinical note, computed from the values its dialog collected.
**
** Every piece is appended on its own (a read of the stored note, the piece added at its end, a
** write), each beginning with "\r\n" so that it starts a line. The labels appended are the
** templates' own and differ on purpose from the labels on screen ("Bone Level (X-rays):"
** against "&Bone Level (X-ray):", a colon where the screen asks a question).
*/
#ifndef TORVANE_NOTES_NOTE_TEMPLATES_H
#define TORVANE_NOTES_NOTE_TEMPLATES_H

#include <string>
#include <vector>

struct TemplateField {
  int id;              /* the edit field's control id */
  const char* label;   /* the label appended before its text */
  const char* initial; /* the field's text when the dialog opens */
};

struct NoteTemplate {
  int chooserId;       /* the chooser's button */
  const char* dialog;  /* the dialog template's name */
  const char* heading; /* the heading piece, always appended first */
  std::vector<TemplateField> fields; /* top to bottom, in the order their pieces are appended */
  bool occlusion;      /* the functional evaluation's occlusion groups */
};

/* The template of chooser button `chooserId` (1101, 1102, 1104, 1106), null for any other. */
const NoteTemplate* FindNoteTemplate(int chooserId);

/* The orthodontia heading, appended at once by the chooser's Orthodontic button. */
extern const char* const kOrthodontiaPiece;

/* The longest field text a template reads. */
constexpr int kTemplateFieldMax = 254;

/* The occlusion piece for the chosen class box (840-842, 0 = none) and position box (843, 844,
** 0 = none): "\r\n Occlusion: " then "Class I " / "Class II " / "Class III " and "CR" / "CO".
** Empty when neither is chosen. */
std::string OcclusionPiece(int classId, int positionId);

/* The pieces of a filled-in template, in the order they are appended: the heading, the occlusion
** piece when there is one, then "\r\n " + label + " " + text for every field whose text (one per
** field of `t`, in its order) is not empty. */
std::vector<std::string> TemplatePieces(const NoteTemplate& t,
                                        const std::vector<std::string>& texts, int classId,
                                        int positionId);

/* The pieces of the custom notes: first an empty piece (which appends nothing), then
** "\r\n " + line for every selected line, top to bottom. */
std::vector<std::string> CustomNotePieces(const std::vector<std::string>& lines,
                                          const std::vector<bool>& selected);

/* An occlusion group's choice after a press on box `pressed`: the pressed box, or none (0) when
** it was the choice already. */
int OcclusionChoiceAfter(int choice, int pressed);

#endif
