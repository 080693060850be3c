/*
** note_templates.cpp - the note templates and the pieces they append (see note_templates.h).
*/
#include "note_templates.h"

#include "notes_ids.h"

namespace {

// Holds the templates as a table and turns collected values into the strings to append, without
// touching a window or the store. A chooser id leads through FindNoteTemplate to a table entry;
// its dialog is filled from the entry's fields, and TemplatePieces joins the entered texts to the
// same fields by position. Custom notes and the occlusion boxes have functions of their own. Apart
// from the constant table no state is kept, so results depend on the arguments alone.
const char* const kNormal = "Normal";

// The order of the fields is the order of the appended lines. A field that starts as "Normal" is
// appended even if the user leaves it alone, while one that starts empty is left out: an untouched
// periodontium form gives its heading and five "Normal" lines, without inflammation, bleeding or
// pockets.
const NoteTemplate kTemplates[] = {
    {IDC_TEMPLATE_ORAL,
     IDD_TEMPLATE_ORAL,
     "\r\n -- Oral Hygiene --",
     {{IDC_ORAL_PLAQUE, "Plaque:", ""},
      {IDC_ORAL_CALCULUS, "Calculus:", ""},
      {IDC_ORAL_STAIN, "Stain:", ""},
      {IDC_ORAL_FOOD_IMPACTION, "Food Impaction Areas:", ""}},
     false},
    {IDC_TEMPLATE_FUNCTIONAL,
     IDD_TEMPLATE_FUNCTIONAL,
     "\r\n -- Functional Evaluation --",
     {{IDC_FUNC_LEFT_LATERAL, "Left Lateral:", ""},
      {IDC_FUNC_RIGHT_LATERAL, "Right Lateral:", ""},
      {IDC_FUNC_APPLIANCE_SPACE, "Space for Appliances:", ""},
      {IDC_FUNC_MOTION, "Motion/Deviation:", ""},
      {IDC_FUNC_SUBLUXATION, "Subluxation/Crepitus:", ""},
      {IDC_FUNC_SYMPTOMS, "Symptoms Reported:", ""},
      {IDC_FUNC_TONGUE, "Tongue:", ""},
      {IDC_FUNC_LIPS, "Lips:", ""},
      {IDC_FUNC_SPEECH, "Speech:", ""}},
     true},
    {IDC_TEMPLATE_PERIO,
     IDD_TEMPLATE_PERIO,
     "\r\n -- Periodontium --",
     {{IDC_PERIO_COLOR, "Color/Texture:", kNormal},
      {IDC_PERIO_ARCHITECTURE, "Architecture:", kNormal},
      {IDC_PERIO_ATTACHED, "Attached Gingiva:", kNormal},
      {IDC_PERIO_FRENUM, "Frenum Attachments:", kNormal},
      {IDC_PERIO_BONE_LEVEL, "Bone Level (X-rays):", kNormal},
      {IDC_PERIO_INFLAMMATION, "Inflammation:", ""},
      {IDC_PERIO_BLEEDING, "Bleeding:", ""},
      {IDC_PERIO_POCKETS, "Pockets:", ""}},
     false},
    {IDC_TEMPLATE_SOFT_TISSUE,
     IDD_TEMPLATE_SOFT_TISSUE,
     "\r\n -- Soft Tissue Exam --",
     {{IDC_SOFT_HEAD_NECK, "Ext.Head/Neck:", kNormal},
      {IDC_SOFT_LYMPH, "Lymph Chain:", kNormal},
      {IDC_SOFT_LIPS, "Lips:", kNormal},
      {IDC_SOFT_MUCOSA, "Labial/Buccal Mucosa:", kNormal},
      {IDC_SOFT_TONGUE, "Tongue:", kNormal},
      {IDC_SOFT_FLOOR, "Floor of Mouth:", kNormal},
      {IDC_SOFT_PALATE, "Palate,Hard/Soft:", kNormal},
      {IDC_SOFT_PHARYNX, "Pharynx:", kNormal}},
     false},
};

/* What a chosen occlusion box adds to the occlusion piece. */
const char* OcclusionText(int id) {
  switch (id) {
    // The class texts end in a space to part them from the position text that may follow.
    case IDC_OCCLUSION_CLASS_1: return "Class I ";
    case IDC_OCCLUSION_CLASS_2: return "Class II ";
    case IDC_OCCLUSION_CLASS_3: return "Class III ";
    case IDC_OCCLUSION_CR: return "CR";
    case IDC_OCCLUSION_CO: return "CO";
    // Covers 0, no box chosen; OcclusionPiece relies on the empty text to tell that nothing was
    // added.
    default: return "";
  }
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be local to its source file.
const char* const kOrthodontiaPiece = "\r\n -- Orthodontia --";

// The pointer refers into the static table, so the caller must not free it.
const NoteTemplate* FindNoteTemplate(int chooserId) {
  for (const NoteTemplate& t : kTemplates)
    if (t.chooserId == chooserId) return &t;
  return nullptr;
}

std::string OcclusionPiece(int classId, int positionId) {
  const std::string start = "\r\n Occlusion: ";
  const std::string piece = start + OcclusionText(classId) + OcclusionText(positionId);
  // A piece no longer than its start means that neither box added text. Class 841 with position
  // 843 gives "\r\n Occlusion: Class II CR"; 0 and 0 give an empty string.
  return piece.size() > start.size() ? piece : std::string();
}

std::vector<std::string> TemplatePieces(const NoteTemplate& t,
                                        const std::vector<std::string>& texts, int classId,
                                        int positionId) {
  // The heading goes in unconditionally, so a form confirmed with every field blank still appends
  // it.
  std::vector<std::string> pieces{t.heading};
  if (t.occlusion) {
    std::string occlusion = OcclusionPiece(classId, positionId);
    if (!occlusion.empty()) pieces.push_back(std::move(occlusion));
  }
  // Stops at the shorter of the two lists, so a missing text is never read. For the label
  // "Plaque:" and the text "light" the piece is "\r\n Plaque: light"; a text of blanks alone
  // counts as filled in.
  for (size_t i = 0; i < t.fields.size() && i < texts.size(); ++i)
    if (!texts[i].empty()) pieces.push_back(std::string("\r\n ") + t.fields[i].label + " " + texts[i]);
  return pieces;
}

std::vector<std::string> CustomNotePieces(const std::vector<std::string>& lines,
                                          const std::vector<bool>& selected) {
  std::vector<std::string> pieces{std::string()};
  // `lines` and `selected` are parallel, one flag per line. Two selected lines out of five give
  // three pieces, counting the empty first one.
  for (size_t i = 0; i < lines.size() && i < selected.size(); ++i)
    if (selected[i]) pieces.push_back("\r\n " + lines[i]);
  return pieces;
}

// Starting from 0, pressing 841 gives 841, then 842 gives 842, and 842 again gives 0.
int OcclusionChoiceAfter(int choice, int pressed) { return pressed == choice ? 0 : pressed; }
