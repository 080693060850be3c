/*
** test_note_templates.cpp - the note templates: the exact pieces each appends (the labels they
** append differ from the screen's), the occlusion groups, and the real dialogs opened from the
** editor's Templates button, whose pieces reach the stored note one by one and show in the
** editor when the chooser returns.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "editor_test.h"
#include "lock_state.h"
#include "note_editor.h"
#include "note_templates.h"
#include "notes_ids.h"

namespace {

// The dialog tests below store and open their notes under this patient, while the piece tests need
// neither patient nor database.
constexpr long kPatient = 1001;

using Strings = std::vector<std::string>;

/* The field texts of a template: its initial texts with some replaced. */
Strings Texts(const NoteTemplate& t, std::initializer_list<std::pair<int, const char*>> set) {
  Strings texts;
  // TemplatePieces receives these texts without ids, so position is the only link between a text
  // and its field. The loop therefore follows t.fields and pushes a text for each field, even an
  // empty one; skipping one would shift the later texts under the wrong labels.
  for (const TemplateField& f : t.fields) {
    std::string text = f.initial;
    // If an id appears twice in `set` the last pair wins, and an id the template does not have is
    // ignored without any failure.
    for (const auto& s : set)
      if (s.first == f.id) text = s.second;
    texts.push_back(text);
  }
  return texts;
}

// One row of the table below: the template, what is filled in or chosen, and the exact pieces that
// must result.
struct PiecesCase {
  const char* what;
  int chooserId;
  // An initializer_list only refers to its pairs and does not own them. They live as long as the
  // table because each row is initialized in place with braces; a copy of a row that outlived the
  // table would refer to dead pairs.
  std::initializer_list<std::pair<int, const char*>> set;
  // Control ids of the chosen class and position boxes, 0 where the group has no choice. Only the
  // functional rows set them.
  int classId, positionId;
  Strings pieces;
};

const PiecesCase kPiecesCases[] = {
    {"oral hygiene with light plaque", IDC_TEMPLATE_ORAL, {{IDC_ORAL_PLAQUE, "light"}}, 0, 0,
     {"\r\n -- Oral Hygiene --", "\r\n Plaque: light"}},
    {"oral hygiene left empty", IDC_TEMPLATE_ORAL, {}, 0, 0, {"\r\n -- Oral Hygiene --"}},
    {"soft tissue at its defaults", IDC_TEMPLATE_SOFT_TISSUE, {}, 0, 0,
     {"\r\n -- Soft Tissue Exam --", "\r\n Ext.Head/Neck: Normal", "\r\n Lymph Chain: Normal",
      "\r\n Lips: Normal", "\r\n Labial/Buccal Mucosa: Normal", "\r\n Tongue: Normal",
      "\r\n Floor of Mouth: Normal", "\r\n Palate,Hard/Soft: Normal", "\r\n Pharynx: Normal"}},
    {"soft tissue with the lips emptied", IDC_TEMPLATE_SOFT_TISSUE, {{IDC_SOFT_LIPS, ""}}, 0, 0,
     {"\r\n -- Soft Tissue Exam --", "\r\n Ext.Head/Neck: Normal", "\r\n Lymph Chain: Normal",
      "\r\n Labial/Buccal Mucosa: Normal", "\r\n Tongue: Normal", "\r\n Floor of Mouth: Normal",
      "\r\n Palate,Hard/Soft: Normal", "\r\n Pharynx: Normal"}},
    {"periodontium at its defaults, bleeding noted", IDC_TEMPLATE_PERIO,
     {{IDC_PERIO_BLEEDING, "on probing"}}, 0, 0,
     {"\r\n -- Periodontium --", "\r\n Color/Texture: Normal", "\r\n Architecture: Normal",
      "\r\n Attached Gingiva: Normal", "\r\n Frenum Attachments: Normal",
      "\r\n Bone Level (X-rays): Normal", "\r\n Bleeding: on probing"}},
    {"functional with nothing chosen or typed", IDC_TEMPLATE_FUNCTIONAL, {}, 0, 0,
     {"\r\n -- Functional Evaluation --"}},
    {"functional CL II and CO", IDC_TEMPLATE_FUNCTIONAL, {}, IDC_OCCLUSION_CLASS_2,
     IDC_OCCLUSION_CO, {"\r\n -- Functional Evaluation --", "\r\n Occlusion: Class II CO"}},
    {"functional CR alone", IDC_TEMPLATE_FUNCTIONAL, {}, 0, IDC_OCCLUSION_CR,
     {"\r\n -- Functional Evaluation --", "\r\n Occlusion: CR"}},
    {"functional CL I alone ends in a blank", IDC_TEMPLATE_FUNCTIONAL, {}, IDC_OCCLUSION_CLASS_1,
     0, {"\r\n -- Functional Evaluation --", "\r\n Occlusion: Class I "}},
    {"functional labels differ from the screen's", IDC_TEMPLATE_FUNCTIONAL,
     {{IDC_FUNC_SYMPTOMS, "clicking"}, {IDC_FUNC_TONGUE, "thrust"}, {IDC_FUNC_LIPS, "biting"},
      {IDC_FUNC_MOTION, "none"}},
     IDC_OCCLUSION_CLASS_3, IDC_OCCLUSION_CR,
     {"\r\n -- Functional Evaluation --", "\r\n Occlusion: Class III CR",
      "\r\n Motion/Deviation: none", "\r\n Symptoms Reported: clicking", "\r\n Tongue: thrust",
      "\r\n Lips: biting"}},
};

TEST(TemplatePieces, AreTheHeadingThenOneLabelledPiecePerFilledField) {
  for (const PiecesCase& c : kPiecesCases) {
    SCOPED_TRACE(c.what);
    const NoteTemplate* t = FindNoteTemplate(c.chooserId);
    // This has to be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TemplatePieces(*t, Texts(*t, c.set), c.classId, c.positionId), c.pieces);
  }
  EXPECT_EQ(FindNoteTemplate(IDC_TEMPLATE_ORTHODONTIC), nullptr) << "no dialog of its own";
  // With neither group chosen the occlusion text is empty, which agrees with the row above where
  // the functional template yields its heading alone.
  EXPECT_EQ(OcclusionPiece(0, 0), "");
}

TEST(TemplatePieces, CustomNotesAreTheSelectedLinesInListOrder) {
  const Strings lines = {"Rinse", "Recall in 6 months", "Floss daily"};
  EXPECT_EQ(CustomNotePieces(lines, {true, false, true}), (Strings{"", "\r\n Rinse", "\r\n Floss daily"}));
  EXPECT_EQ(CustomNotePieces(lines, {false, false, false}), Strings{""});
}

// The function sees one group's current choice and the pressed box: the same id gives 0, another
// id replaces the choice. The caller has to pass the choice of the group the pressed box belongs
// to.
TEST(TemplatePieces, AnOcclusionBoxPressedAgainClearsTheGroupsChoice) {
  const struct {
    int choice, pressed, after;
  } cases[] = {{0, IDC_OCCLUSION_CLASS_1, IDC_OCCLUSION_CLASS_1},
               {IDC_OCCLUSION_CLASS_1, IDC_OCCLUSION_CLASS_3, IDC_OCCLUSION_CLASS_3},
               {IDC_OCCLUSION_CLASS_3, IDC_OCCLUSION_CLASS_3, 0},
               {IDC_OCCLUSION_CR, IDC_OCCLUSION_CO, IDC_OCCLUSION_CO}};
  for (const auto& c : cases) EXPECT_EQ(OcclusionChoiceAfter(c.choice, c.pressed), c.after);
}

/* ---- the real dialogs ---- */

using Templates = EditorTest;

/* Presses Templates in the editor, then `choice` in the chooser; the template dialog (if any)
** is handled by `inTemplate`. */
void RunTemplate(ModalDriver& driver, HWND editor, int choice,
                 std::function<void(HWND)> inTemplate = nullptr) {
  // Both handlers are queued before Templates is pressed, because that press returns only once the
  // chooser is done. They are queued in the order the dialogs open, chooser first.
  driver.Expect([choice](HWND chooser) {
    EXPECT_EQ(ModalDriver::Title(chooser), "Clinical Notes");
    EXPECT_TRUE(ModalDriver::Press(chooser, choice));
  });
  // Left out for choices that open no further dialog, such as Orthodontic or Cancel; a handler
  // queued for them would have no dialog to answer.
  if (inTemplate) driver.Expect(inTemplate);
  EXPECT_TRUE(ModalDriver::Press(editor, IDC_NOTE_TEMPLATES));
}

TEST_F(Templates, OralHygieneAppendsEachPieceOnItsOwnAndTheEditorShowsThem) {
  StoreNote(6, kPatient, Day(2024, 4, 2), "abc");
  driver.Expect([&](HWND dlg) {
    // Typed but not yet stored, so the test can tell whether the editor's own text gets written
    // before the template appends to the stored note.
    TypeAtEnd(dlg, " def");
    RunTemplate(driver, dlg, IDC_TEMPLATE_ORAL, [&](HWND oral) {
      EXPECT_EQ(ModalDriver::Title(oral), "Add to Clinical Notes - Oral Hygiene");
      for (int id : {IDC_ORAL_PLAQUE, IDC_ORAL_CALCULUS, IDC_ORAL_STAIN, IDC_ORAL_FOOD_IMPACTION})
        EXPECT_EQ(ModalDriver::Text(oral, id), "");
      ModalDriver::SetText(oral, IDC_ORAL_PLAQUE, "light");
      ModalDriver::SetText(oral, IDC_ORAL_STAIN, "tea");
      // Created just before OK so that it covers the appends alone. The heading, plaque and stain
      // make three pieces, hence three pairs of 2 and 0; the two fields left empty add none.
      CallLog log;
      EXPECT_TRUE(ModalDriver::Press(oral, IDOK));
      EXPECT_EQ(log.lockCommands(), (std::vector<int>{2, 0, 2, 0, 2, 0}))
          << "lock commands 2 and 0 around each of the three pieces";
    });
    const std::string expected = "abc def\r\n -- Oral Hygiene --\r\n Plaque: light\r\n Stain: tea";
    EXPECT_EQ(NoteShown(dlg), expected) << "typed text written first, then the pieces after it";
    // Checked while the editor is still open: the pieces are in the store before the editor is
    // closed.
    EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)), Strings{expected});
    // No lock may be left behind once the chooser has returned.
    EXPECT_EQ(DbReadLockState(), KDB_LOCK_END);
    ModalDriver::Press(dlg, IDCANCEL);
  });
  Open(kPatient, Day(2024, 4, 2));
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)).size(), 1u) << "Cancel keeps what the templates wrote";
}

TEST_F(Templates, TheFunctionalOcclusionBoxesActAsTwoGroupsOfOne) {
  driver.Expect([&](HWND dlg) {
    RunTemplate(driver, dlg, IDC_TEMPLATE_FUNCTIONAL, [&](HWND f) {
      auto checked = [f](int id) { return IsDlgButtonChecked(f, id) == BST_CHECKED; };
      // The loop relies on the occlusion ids being consecutive from the first class to CO.
      for (int id = IDC_OCCLUSION_CLASS_1; id <= IDC_OCCLUSION_CO; ++id) EXPECT_FALSE(checked(id));
      ModalDriver::Press(f, IDC_OCCLUSION_CLASS_1);
      ModalDriver::Press(f, IDC_OCCLUSION_CLASS_2);
      EXPECT_FALSE(checked(IDC_OCCLUSION_CLASS_1));
      EXPECT_TRUE(checked(IDC_OCCLUSION_CLASS_2));
      ModalDriver::Press(f, IDC_OCCLUSION_CO);
      EXPECT_TRUE(checked(IDC_OCCLUSION_CLASS_2)) << "the groups are independent";
      // Clears the class but leaves CO, so the stored line below reads "Occlusion: CO" with no
      // class in front.
      ModalDriver::Press(f, IDC_OCCLUSION_CLASS_2);
      EXPECT_FALSE(checked(IDC_OCCLUSION_CLASS_2)) << "pressed again: no class chosen";
      ModalDriver::SetText(f, IDC_FUNC_SPEECH, "clear");
      EXPECT_TRUE(ModalDriver::Press(f, IDOK));
    });
    ModalDriver::Press(dlg, IDOK);
  });
  Open(kPatient, Day(2024, 4, 2));
  // No note was stored beforehand, so the heading is the first text of the note; only its line
  // break is dropped, and the later pieces keep theirs.
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)),
            Strings{" -- Functional Evaluation --\r\n Occlusion: CO\r\n Speech: clear"})
      << "a new note starts without the first line break";
}

TEST_F(Templates, PeriodontiumAndSoftTissueStartWithTheirDefaults) {
  driver.Expect([&](HWND dlg) {
    RunTemplate(driver, dlg, IDC_TEMPLATE_PERIO, [&](HWND p) {
      // The blank at the end is part of the dialog's title, and the comparison is exact.
      EXPECT_EQ(ModalDriver::Title(p), "Add to Clinical Notes - Periodontium ");
      EXPECT_EQ(ModalDriver::Text(p, IDC_PERIO_BONE_LEVEL), "Normal");
      EXPECT_EQ(ModalDriver::Text(p, IDC_PERIO_POCKETS), "");
      ModalDriver::SetText(p, IDC_PERIO_POCKETS, "4 mm at 3 distal");
      EXPECT_TRUE(ModalDriver::Press(p, IDOK));
    });
    // A second template in the same editor session. The note is no longer empty by then, so this
    // heading keeps its line break in the result below.
    RunTemplate(driver, dlg, IDC_TEMPLATE_SOFT_TISSUE, [&](HWND t) {
      EXPECT_EQ(ModalDriver::Title(t), "Add to Clinical Notes - Soft Tissue Exam");
      for (int id = IDC_SOFT_FLOOR; id <= IDC_SOFT_TONGUE; ++id)
        EXPECT_EQ(ModalDriver::Text(t, id), "Normal") << id;
      // Emptying each field but the tongue leaves two pieces, the heading and one line. Both loops
      // need the soft tissue ids to be consecutive from floor to tongue.
      for (int id = IDC_SOFT_FLOOR; id <= IDC_SOFT_TONGUE; ++id)
        if (id != IDC_SOFT_TONGUE) ModalDriver::SetText(t, id, "");
      EXPECT_TRUE(ModalDriver::Press(t, IDOK));
    });
    ModalDriver::Press(dlg, IDOK);
  });
  Open(kPatient, Day(2024, 4, 2));
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)),
            Strings{" -- Periodontium --\r\n Color/Texture: Normal\r\n Architecture: Normal"
                    "\r\n Attached Gingiva: Normal\r\n Frenum Attachments: Normal"
                    "\r\n Bone Level (X-rays): Normal\r\n Pockets: 4 mm at 3 distal"
                    "\r\n -- Soft Tissue Exam --\r\n Tongue: Normal"});
}

TEST_F(Templates, OrthodonticAppendsItsHeadingAtOnceAndCancelAppendsNothing) {
  driver.Expect([&](HWND dlg) {
    // No template handler is passed, since this choice appends its heading straight from the
    // chooser.
    RunTemplate(driver, dlg, IDC_TEMPLATE_ORTHODONTIC);
    EXPECT_EQ(NoteShown(dlg), " -- Orthodontia --");
    RunTemplate(driver, dlg, IDC_TEMPLATE_ORAL, [](HWND oral) {
      ModalDriver::SetText(oral, IDC_ORAL_PLAQUE, "heavy");
      EXPECT_TRUE(ModalDriver::Press(oral, IDCANCEL));
    });
    // Here Cancel is pressed in the chooser itself, whereas the step before cancelled inside the
    // template dialog; the note must stay as it was in both cases.
    RunTemplate(driver, dlg, IDCANCEL);
    EXPECT_EQ(NoteShown(dlg), " -- Orthodontia --");
    ModalDriver::Press(dlg, IDCANCEL);
  });
  Open(kPatient, Day(2024, 4, 2));
  // The heading is stored although the editor was left with Cancel and no note existed before.
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)), Strings{" -- Orthodontia --"});
}

TEST_F(Templates, CustomNotesListTheType11DefinitionsByNumberAndAppendTheSelected) {
  StoreCustomNote(3, "Floss daily");
  StoreCustomNote(1, "Rinse with chlorhexidine");
  StoreCustomNote(2, "Recall in 6 months");
  StoreNote(6, kPatient, Day(2024, 4, 2), "Seen.");
  {
    // A definition of another type is not a custom note.
    Bytes other(64, 0);
    other[0] = 2;
    other[1] = 1;
    // Copies the 14 characters without a terminator; the zero-filled buffer supplies it.
    memcpy(&other[2], "a patient flag", 14);
    ASSERT_TRUE(store->Add(47, other));
  }
  driver.Expect([&](HWND dlg) {
    RunTemplate(driver, dlg, IDC_TEMPLATE_CUSTOM, [](HWND c) {
      EXPECT_EQ(ModalDriver::Title(c), "Add to Clinical Notes - Custom Notes");
      const HWND list = GetDlgItem(c, IDC_CUSTOM_NOTES);
      // Four definitions are stored and three must be listed, which shows that the one of the
      // other type was filtered out.
      ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
      // LB_GETTEXT takes no buffer size, so this must stay larger than the longest entry, here 24
      // characters plus the terminator.
      char line[80] = {};
      SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
      EXPECT_STREQ(line, "Rinse with chlorhexidine");
      SendMessageA(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(line));
      EXPECT_STREQ(line, "Floss daily");
      // Selected last line first, to show that the pieces follow the list order and not the order
      // of selection.
      SendMessageA(list, LB_SETSEL, TRUE, 2);
      SendMessageA(list, LB_SETSEL, TRUE, 0);
      EXPECT_TRUE(ModalDriver::Press(c, IDOK));
    });
    RunTemplate(driver, dlg, IDC_TEMPLATE_CUSTOM, [](HWND c) {
      EXPECT_TRUE(ModalDriver::Press(c, IDOK)) << "nothing selected: nothing appended";
    });
    ModalDriver::Press(dlg, IDOK);
  });
  Open(kPatient, Day(2024, 4, 2));
  // The second visit, with nothing selected, leaves no trace, not even a line break. The note
  // already had text, so the first custom line keeps its own break.
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)),
            Strings{"Seen.\r\n Rinse with chlorhexidine\r\n Floss daily"});
}

}  // namespace
