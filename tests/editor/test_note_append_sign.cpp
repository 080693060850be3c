/*
** test_note_append_sign.cpp - Append to Note and the signature command, driven through the
** editor: the room an addendum needs, the append dialog putting back what does not fit, the
** confirmation, the exact appended note; signing through a stand-in component (the signature
** line once, the note read-only, the line in the store after Close), an already signed note, and
** a component that is missing, lacks its entry point or reports no signature.
*/
#include <gtest/gtest.h>

#include <commctrl.h>

#include "append_to_note.h"
#include "data_dir.h"
#include "editor_test.h"
#include "kdb_admin.h"
#include "library_search.h"
#include "note_context_menu.h"
#include "note_editor.h"
#include "notes_ids.h"
#include "process.h"
#include "records/signature_record.h"
#include "sha256.h"
#include "sign_note.h"
#include "signature_probe.h"

namespace {

constexpr long kPatient = 1001;

using Strings = std::vector<std::string>;

/* ---- texts ---- */

TEST(AppendTexts, SeparatorSignatureLineAndTheRoomAnAddendumNeeds) {
  // With a ten-character date the separator is 58 characters, both line breaks included: 2 + 15 +
  // 13 + 10 + 1 + 15 + 2. The signature line is 56, as its wording is two characters shorter. The
  // limits tested below depend on the 58.
  EXPECT_EQ(AppendSeparator("03/05/2024"),
            "\r\n--------------- Appended on 03/05/2024 ---------------\r\n");
  EXPECT_EQ(SignatureLine("03/05/2024"), "\r\n--------------- Signed on 03/05/2024 ---------------\r\n");
  // A note of 3924 characters plus the 58 of the separator makes 3982, which leaves 17 below the
  // 3999 a note may reach. One character more leaves 16, and the append is refused before its
  // dialog opens.
  EXPECT_FALSE(AppendRefused(3924));
  EXPECT_TRUE(AppendRefused(3925));
  // The first number is the note with its separator, here 3900 + 58. Adding 41 gives 3999, the
  // longest that fits; adding 42 gives 4000, which is already too long.
  EXPECT_TRUE(AppendFits(3958, 41));
  EXPECT_FALSE(AppendFits(3958, 42));
}

// Both conditions must hold: the platform is NT and the major version is at least 5. A high
// version number on another platform does not count, which the last two cases check.
TEST(SignatureSystem, OnlyTheNtFamilyFromVersionFiveRunsTheComponent) {
  const struct {
    DWORD platform, major;
    bool supported;
  } cases[] = {{VER_PLATFORM_WIN32_NT, 5, true},       {VER_PLATFORM_WIN32_NT, 10, true},
               {VER_PLATFORM_WIN32_NT, 4, false},      {VER_PLATFORM_WIN32_WINDOWS, 4, false},
               {VER_PLATFORM_WIN32_WINDOWS, 5, false}, {VER_PLATFORM_WIN32s, 6, false}};
  for (const auto& c : cases)
    EXPECT_EQ(SignatureSupported(c.platform, c.major), c.supported) << c.platform << " " << c.major;
}

/* ---- Append to Note ---- */

class Append : public EditorTest {
 protected:
  /* A closed month's note (read-only) of `text`. */
  long ClosedNote(const std::string& text) {
    // Closing March 2024 is what makes the note of 5 March read-only, and only a read-only note
    // offers Append.
    StoreClosing(2024, 3);
    const long date = Day(2024, 3, 5);
    // An empty text stores no record at all, so the editor opens on a new note in a closed month.
    if (!text.empty()) StoreNote(6, kPatient, date, text);
    return date;
  }
  // The separator carries today's date, the day of the append, not the date of the note.
  std::string Appended(const std::string& base, const std::string& text) {
    return base + AppendSeparator(TodayText().c_str()) + text;
  }
};

// The store is read twice: while the editor is still open, to show that the confirmed append
// writes without waiting for Close, and after Close, to show that closing neither adds a second
// record nor repeats the addendum.
TEST_F(Append, AppendsTheDatedAddendumAfterTheConfirmationAndWritesIt) {
  const long date = ClosedNote("abc");
  driver.Expect([&](HWND dlg) {
    driver.Expect([&](HWND a) {
      EXPECT_EQ(ModalDriver::Title(a), "Append to Clinical Note");
      EXPECT_EQ(ModalDriver::Text(a, IDC_NOTE_TEXT), "") << "empty at start";
      SendDlgItemMessageA(a, IDC_NOTE_TEXT, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
      ExpectBox("Append to Clinical Note", "Once the note is added, it cannot be edited.", IDYES);
      EXPECT_TRUE(ModalDriver::Press(a, IDOK));
    });
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_APPEND));
    EXPECT_EQ(NoteShown(dlg), Appended("abc", "x"));
    EXPECT_EQ(Clinical(kPatient, date), Strings{Appended("abc", "x")}) << "written at once";
    EXPECT_TRUE(TextReadOnly(dlg));
    ModalDriver::Press(dlg, IDOK);
  });
  EXPECT_EQ(Open(kPatient, date), kPatient);
  EXPECT_EQ(Clinical(kPatient, date), Strings{Appended("abc", "x")});
}

// The note of 2 April lies outside the closed month and so stays editable. The closed note is
// taken through both ways of backing out, No at the question and Cancel in the dialog, in one
// editor session, so the second append also shows that the first left nothing behind.
TEST_F(Append, NoAtTheConfirmationOrCancelWritesNothingAndAnEditableNoteHasNoAppend) {
  const long date = ClosedNote("abc");
  StoreNote(6, kPatient, Day(2024, 4, 2), "editable");
  driver.Expect([&](HWND dlg) {
    driver.Expect([&](HWND a) {
      SendDlgItemMessageA(a, IDC_NOTE_TEXT, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
      ExpectBox("Append to Clinical Note", "Append note?", IDNO);
      EXPECT_TRUE(ModalDriver::Press(a, IDOK));
    });
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_APPEND));
    driver.Expect([&](HWND a) { EXPECT_TRUE(ModalDriver::Press(a, IDCANCEL)); });
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_APPEND));
    EXPECT_EQ(NoteShown(dlg), "abc");
    ModalDriver::Press(dlg, IDOK);
  });
  Open(kPatient, date);
  EXPECT_EQ(Clinical(kPatient, date), Strings{"abc"});
  driver.Expect([&](HWND dlg) {
    EXPECT_FALSE(Enabled(dlg, IDC_NOTE_APPEND));
    // The command is sent straight to the dialog because a disabled button cannot be pressed. It
    // shows that the handler itself refuses, and does not rely on the button being grey.
    Command(dlg, IDC_NOTE_APPEND);  // no append dialog for an editable note
    ModalDriver::Press(dlg, IDOK);
  });
  Open(kPatient, Day(2024, 4, 2));
  EXPECT_EQ(Clinical(kPatient, Day(2024, 4, 2)), Strings{"editable"});
}

TEST_F(Append, ANoteCopyOf3925CharactersLeavesNoRoomAnd3924Does) {
  StoreClosing(2024, 3);
  for (size_t n : {3925u, 3924u}) {
    SCOPED_TRACE(n);
    // The length picks the day, so that the two notes do not share a record: 3925 goes to 25 March
    // and 3924 to 24 March, both in the closed month.
    const long date = Day(2024, 3, static_cast<int>(n - 3900));
    StoreNote(6, kPatient, date, LongText(n));
    driver.Expect([&](HWND dlg) {
      // The longer note must bring up the refusal box in place of the append dialog, so just one
      // of the two is queued for the same press.
      if (n == 3925)
        ExpectBox("Edit Note", "Note exceeds maximum size", IDOK);
      else
        driver.Expect([](HWND a) {
          EXPECT_EQ(ModalDriver::Title(a), "Append to Clinical Note");
          ModalDriver::Press(a, IDCANCEL);
        });
      EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_APPEND));
      ModalDriver::Press(dlg, IDOK);
    });
    Open(kPatient, date);
  }
}

TEST_F(Append, TypingThatWouldReachTheLimitIsPutBackToTheLastTextThatFit) {
  // 3900 characters and the 58 of the separator leave room for 41.
  const std::string base = LongText(3900);
  ASSERT_EQ(AppendSeparator(TodayText().c_str()).size(), 58u);
  const long date = ClosedNote(base);
  driver.Expect([&](HWND dlg) {
    driver.Expect([&](HWND a) {
      const HWND field = GetDlgItem(a, IDC_NOTE_TEXT);
      SetFocus(field);
      // The letters are sent one at a time, so the field has a fitting text to remember after
      // each. The last has i = 40, and 40 % 26 = 14 makes it an 'o'.
      for (int i = 0; i < 41; ++i) SendMessageA(field, WM_CHAR, 'a' + i % 26, 1);
      EXPECT_EQ(ModalDriver::Text(a, IDC_NOTE_TEXT).size(), 41u);
      ExpectBox("Edit Note", "Note exceeds maximum size", IDOK);
      // This 42nd character would make 3900 + 58 + 42 = 4000. A 'z' is used because it differs
      // from the 'o' before it, so the check of the last character can tell a restored text from
      // one that merely lost a letter.
      SendMessageA(field, WM_CHAR, 'z', 1);
      const std::string kept = ModalDriver::Text(a, IDC_NOTE_TEXT);
      EXPECT_EQ(kept.size(), 41u);
      EXPECT_EQ(kept.back(), 'a' + 40 % 26) << "the last text that fit";
      ExpectBox("Append to Clinical Note", "Append note?", IDYES);
      EXPECT_TRUE(ModalDriver::Press(a, IDOK));
    });
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_APPEND));
    // 3900 + 58 + 41 = 3999: the note is filled to the last character allowed, and nothing is cut
    // when it is stored.
    EXPECT_EQ(NoteShown(dlg).size(), 3999u);
    ModalDriver::Press(dlg, IDOK);
  });
  Open(kPatient, date);
  const Strings stored = Clinical(kPatient, date);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].size(), 3999u);
}

// The insertion arrives as a single change of 18 characters, one more than the room left, so no
// earlier fitting text exists except the empty field. The whole insertion is dropped, not
// shortened to 17.
TEST_F(Append, TheFirstTextTooLongForTheRoomLeftPutsTheFieldBackToEmpty) {
  const long date = ClosedNote(LongText(3924));  // room for 17 characters
  driver.Expect([&](HWND dlg) {
    driver.Expect([&](HWND a) {
      ExpectBox("Edit Note", "Note exceeds maximum size", IDOK);
      SendDlgItemMessageA(a, IDC_NOTE_TEXT, EM_REPLACESEL, TRUE,
                          reinterpret_cast<LPARAM>("eighteen letters!!"));
      EXPECT_EQ(ModalDriver::Text(a, IDC_NOTE_TEXT), "");
      ModalDriver::Press(a, IDCANCEL);
    });
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_APPEND));
    ModalDriver::Press(dlg, IDOK);
  });
  Open(kPatient, date);
}

TEST_F(Append, AFailedWriteKeepsTheAddendumOnShowAndCloseWritesItOnce) {
  const long date = ClosedNote("abc");
  driver.Expect([&](HWND dlg) {
    {
      // The failure lasts only for this inner block. It must end before Close is pressed, since
      // that later write is the one expected to succeed.
      InjectedFailure failing(PE_KDB_WriteRec, 8);
      driver.Expect([&](HWND a) {
        SendDlgItemMessageA(a, IDC_NOTE_TEXT, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
        ExpectBox("Append to Clinical Note", "Append note?", IDYES);
        ExpectMessage(3165, IDOK);
        EXPECT_TRUE(ModalDriver::Press(a, IDOK));
      });
      EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_APPEND));
    }
    EXPECT_EQ(NoteShown(dlg), Appended("abc", "x"));
    EXPECT_EQ(Clinical(kPatient, date), Strings{"abc"}) << "the store keeps the note as it was";
    // Close has to notice that the text on show is still unwritten, although the note is
    // read-only. Without that the addendum the user confirmed would be lost.
    ModalDriver::Press(dlg, IDOK);
  });
  Open(kPatient, date);
  EXPECT_EQ(Clinical(kPatient, date), Strings{Appended("abc", "x")});
}

// No record exists yet, so the append has to add one. The Copy button and Close then both give the
// editor a chance to write again, and a single stored record shows that they do not add another.
TEST_F(Append, AnAddendumToANewNoteOfAClosedMonthIsStoredOnce) {
  const long date = ClosedNote("");
  driver.Expect([&](HWND dlg) {
    driver.Expect([&](HWND a) {
      SendDlgItemMessageA(a, IDC_NOTE_TEXT, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("late"));
      ExpectBox("Append to Clinical Note", "Append note?", IDYES);
      EXPECT_TRUE(ModalDriver::Press(a, IDOK));
    });
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_APPEND));
    ModalDriver::Press(dlg, IDC_NOTE_COPY);  // a write-back
    ModalDriver::Press(dlg, IDOK);
  });
  Open(kPatient, date);
  EXPECT_EQ(Clinical(kPatient, date), Strings{Appended("", "late")});
}

/* ---- signing ---- */

/* A stand-in Fenwirt.dll, loaded from its own folder for the test's length, so that the
** signature command's load by name finds it. */
class Component {
 public:
  // Windows answers a load by bare file name with a module of that name already in the process, so
  // loading this one first by its full path decides which component the editor gets.
  explicit Component(const char* folder)
      : module_(LoadLibraryA((BinaryDir() + "\\" + folder + "\\Fenwirt.dll").c_str())) {}
  ~Component() {
    if (module_) FreeLibrary(module_);
  }
  // A copy would free the same module reference a second time, so copying is ruled out.
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  // Comparing the handles catches the case where another Fenwirt.dll was in the process first and
  // would be the one found by name.
  bool Loaded() const { return module_ && GetModuleHandleA("Fenwirt.dll") == module_; }
  // The result is null if the module lacks the name. Configure, Calls and Last call it unchecked,
  // so they are for the signature_probe build; the bare one exports ProbeCalls alone.
  template <class F>
  F Entry(const char* name) const {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }
  void Configure(int result, bool marker) const {
    Entry<ProbeConfigureFn>("ProbeConfigure")(result, marker ? 1 : 0);
  }
  int Calls() const { return Entry<ProbeCallsFn>("ProbeCalls")(); }
  ProbeCall Last() const {
    ProbeCall call{};
    Entry<ProbeLastCallFn>("ProbeLastCall")(&call);
    return call;
  }

 private:
  HMODULE module_;
};

class Sign : public EditorTest {
 protected:
  std::string Line() { return SignatureLine(TodayText().c_str()); }
};

TEST_F(Sign, AnUnsignedNoteGetsOneSignatureLineTurnsReadOnlyAndIsStoredWithItOnClose) {
  Component component("signature_probe");
  ASSERT_TRUE(component.Loaded());
  component.Configure(1, true);
  const long date = Day(2024, 4, 2);
  StoreNote(6, kPatient, date, "exam done");
  driver.Expect([&](HWND dlg) {
    TypeAtEnd(dlg, " today");
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_SIGNATURE));
    ASSERT_EQ(component.Calls(), 1);
    const ProbeCall call = component.Last();
    EXPECT_EQ(call.owner, dlg);
    EXPECT_EQ(call.isSigned, 0);
    EXPECT_EQ(call.patient, kPatient);
    EXPECT_STREQ(call.name, "") << "no name for a note not yet signed";
    EXPECT_EQ(call.date, date);
    EXPECT_STREQ(call.noteText, "exam done today") << "the editor's text as it stood";
    EXPECT_EQ(NoteShown(dlg), "exam done today" + Line());
    EXPECT_TRUE(TextReadOnly(dlg));
    // Nothing typed or inserted before the signature can be undone now.
    PressCtrl(dlg, 'Z');
    RunNoteContextCommand(Item(dlg, IDC_NOTE_TEXT), IDM_NOTE_UNDO, true);
    EXPECT_EQ(NoteShown(dlg), "exam done today" + Line());
    EXPECT_EQ(ModalDriver::Text(dlg, IDOK), "Close");
    EXPECT_FALSE(Visible(dlg, IDCANCEL));
    EXPECT_TRUE(EditorOf(dlg).isSigned);
    EXPECT_EQ(SendMessageA(EditorOf(dlg).tooltip, TTM_GETTOOLCOUNT, 0, 0), 1)
        << "the tooltip is attached again";
    EXPECT_EQ(Clinical(kPatient, date), Strings{"exam done"}) << "written with the next write-back";
    ModalDriver::Press(dlg, IDOK);
  });
  EXPECT_EQ(Open(kPatient, date), kPatient);
  EXPECT_EQ(Clinical(kPatient, date), Strings{"exam done today" + Line()});
  // The signature keeps the text it signed, the one the write-back stored: its length and the
  // first 16 bytes of its SHA-256.
  Bytes key(8);
  const int32_t p32 = kPatient, d32 = date;
  std::memcpy(key.data(), &p32, 4);
  std::memcpy(key.data() + 4, &d32, 4);
  const std::vector<Bytes> signatures = store->Records(signature_record::kIndex, key, 8);
  ASSERT_EQ(1u, signatures.size());
  const std::string signedText = "exam done today" + Line();
  int32_t length = 0;
  std::memcpy(&length, signatures[0].data() + signature_record::kSignedLength.offset, 4);
  EXPECT_EQ(int32_t(signedText.size()), length);
  const std::vector<uint8_t> digest = Sha256(signedText.data(), signedText.size());
  EXPECT_EQ(0, std::memcmp(digest.data(), signatures[0].data() + signature_record::kSignedDigest.offset, 16));
}

TEST_F(Sign, ASignedNotePassesThePackedNameAndGetsNoSecondLine) {
  Component component("signature_probe");
  ASSERT_TRUE(component.Loaded());
  component.Configure(1, true);
  const long date = Day(2024, 4, 2);
  StorePatient(kPatient, "Vasquez", "Elena", "R");
  const std::string signedText = "exam done" + Line();
  StoreNote(6, kPatient, date, signedText);
  StoreSignatureMarker(kPatient, date);
  driver.Expect([&](HWND dlg) {
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_SIGNATURE));
    EXPECT_EQ(component.Last().isSigned, 1);
    EXPECT_STREQ(component.Last().name, "Vasquez, Elena R");
    EXPECT_EQ(NoteShown(dlg), signedText);
    // The key is posted so that it passes through the dialog's message loop, as a typed one would;
    // a sent message would go directly to the text control. Leaving this way makes Open return 0
    // instead of the patient.
    PostMessageA(Item(dlg, IDC_NOTE_TEXT), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  EXPECT_EQ(Open(kPatient, date), 0);
  EXPECT_EQ(Clinical(kPatient, date), Strings{signedText});
}

TEST_F(Sign, NoSignatureReportedOrNoEntryPointOrAnEmptyNoteChangeNothing) {
  const long date = Day(2024, 4, 2);
  StoreNote(6, kPatient, date, "unsigned");
  {
    Component component("signature_probe");
    component.Configure(0, false);
    driver.Expect([&](HWND dlg) {
      EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_SIGNATURE));
      EXPECT_EQ(component.Calls(), 1);
      EXPECT_EQ(NoteShown(dlg), "unsigned");
      EXPECT_FALSE(TextReadOnly(dlg));
      // An empty note is refused before the component is asked.
      SetWindowTextA(Item(dlg, IDC_NOTE_TEXT), "");
      ExpectBox("Clinical Notes", "A Clinical Note must first be entered", IDOK);
      EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_SIGNATURE));
      EXPECT_EQ(component.Calls(), 1);
      // Cancel discards the emptied text, which is why the next block still finds "unsigned" in
      // the store.
      ModalDriver::Press(dlg, IDCANCEL);
    });
    Open(kPatient, date);
  }
  {
    Component bare("signature_probe_bare");
    ASSERT_TRUE(bare.Loaded());
    driver.Expect([&](HWND dlg) {
      EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_SIGNATURE));  // nothing shown
      EXPECT_EQ(NoteShown(dlg), "unsigned");
      EXPECT_FALSE(TextReadOnly(dlg));
      // The bare component still holds its own reference here. If the editor freed the library
      // once too often after failing to find the entry point, the module would already be gone.
      EXPECT_TRUE(GetModuleHandleA("Fenwirt.dll")) << "released only as often as it was loaded";
      ModalDriver::Press(dlg, IDOK);
    });
    Open(kPatient, date);
  }
  EXPECT_EQ(Clinical(kPatient, date), Strings{"unsigned"});
}

// The 3990 characters and the 56 of the signature line make 4046, beyond the 3999 that typing may
// reach. The limit must not apply to the line, since a shortened text would no longer be the one
// signed.
TEST_F(Sign, ASignatureLinePastTheTypingLimitIsKeptWholeAndStored) {
  Component component("signature_probe");
  component.Configure(1, true);
  const long date = Day(2024, 4, 2);
  const std::string text = LongText(3990);
  StoreNote(6, kPatient, date, text);
  driver.Expect([&](HWND dlg) {
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_SIGNATURE));
    EXPECT_EQ(NoteShown(dlg), text + Line());
    ModalDriver::Press(dlg, IDOK);  // no question: a signed note is not cut
  });
  EXPECT_EQ(Open(kPatient, date), kPatient);
  EXPECT_EQ(Clinical(kPatient, date), Strings{text + Line()});
}

// Escape would normally bring back the note as it was before the Clear, here "draft". Once the new
// text is signed, that must not happen: Open still returns 0, yet the store holds "final" with its
// line.
TEST_F(Sign, ClearThenSignThenEscapeKeepsTheSignedNote) {
  Component component("signature_probe");
  component.Configure(1, true);
  const long date = Day(2024, 4, 2);
  StoreNote(6, kPatient, date, "draft");
  driver.Expect([&](HWND dlg) {
    ExpectMessage(6068, IDYES);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_CLEAR));
    Type(dlg, "final");
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_SIGNATURE));
    PostMessageA(Item(dlg, IDC_NOTE_TEXT), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  EXPECT_EQ(Open(kPatient, date), 0);
  EXPECT_EQ(Clinical(kPatient, date), Strings{"final" + Line()})
      << "the signed note stays; Cancel does not undo the Clear over it";
}

/* ---- the written flag across Next and Close ---- */

/* The kept versions of the clinical notes of one patient: each rewrite keeps the record as it
** was (before) beside what the rewrite made of it (after). */
struct KeptVersion {
  // Whole record images, so a comparison covers the header bytes as well as the text. An image the
  // history does not have is left empty.
  Bytes before, after;
};
struct VersionsOf {
  long patient;
  std::vector<KeptVersion> kept;
};
// Picks out the records whose first byte is 6 and whose number at offset 2 is the wanted patient.
// Signature markers, which are type 53 in the same file, are passed over; returning TRUE for them
// lets the listing go on.
BOOL CALLBACK KeepClinicalVersion(void* context, const KDBA_VERSION* v) {
  auto* of = static_cast<VersionsOf*>(context);
  // One of the two images may be absent, so the type and patient are read from whichever exists,
  // the earlier one first.
  const unsigned char* image = v->before ? v->before : v->after;
  if (!image || image[0] != 6 || Int32At(Bytes(image, image + 10), 2) != of->patient) return TRUE;
  of->kept.push_back({Bytes(v->before, v->before + v->beforeLength),
                      Bytes(v->after, v->after + v->afterLength)});
  return TRUE;
}

class WrittenFlag : public Sign {
 protected:
  std::vector<KeptVersion> Versions(long patient) {
    VersionsOf of{patient, {}};
    EXPECT_EQ(KDBA_ListHistory(DataDir().c_str(), kNoteFile, -1, KeepClinicalVersion, &of), 0);
    return of.kept;
  }
};

// The last two press the signature button in the editor. They differ in how the note was loaded:
// kSignedAgain has its marker already and opens read-only, while kSignedInTheEditor opens editable
// and gains a signature line.
enum class FirstNote { kClosedMonth, kSigned, kSignedAgain, kSignedInTheEditor };

struct WrittenFlagCase {
  const char* what;
  FirstNote first;
  bool clearAtEntry;    /* nothing written yet in this run of the host, or a write made */
  bool firstRewritten;  /* Next writes the first note back; the second one is never written */
};

// The first note is rewritten if nothing had been written at entry or if the signature button was
// pressed, since either leaves the written flag clear when Next is reached. The two rows with
// neither expect no rewrite.
const WrittenFlagCase kWrittenFlagCases[] = {
    {"a closed month's note, nothing written before", FirstNote::kClosedMonth, true, true},
    {"a closed month's note after a write", FirstNote::kClosedMonth, false, false},
    {"a signed note, nothing written before", FirstNote::kSigned, true, true},
    {"a signed note after a write", FirstNote::kSigned, false, false},
    {"a signed note signed again in the editor", FirstNote::kSignedAgain, false, true},
    {"a note signed in the editor", FirstNote::kSignedInTheEditor, false, true},
};

// Open -> Next -> Close over two read-only notes of one patient. A read-only note is written back
// only while no write has succeeded since the host started or the last signature: a note signed
// in the editor once, with its signature line; one loaded read-only (or signed again) as it was
// loaded, the same bytes and one kept version whose two images are equal; the note reached by
// Next never.
TEST_F(WrittenFlag, OpenNextAndCloseOverReadOnlyNotes) {
  Component component("signature_probe");
  ASSERT_TRUE(component.Loaded());
  component.Configure(1, true);
  StoreClosing(2024, 3);
  // Line ends of every kind: what the note text gives back must be the stored bytes.
  const std::string firstText = "first\nsecond\rthird\r\n\tfourth", secondText = "the next note";
  long patient = 3000;
  for (const WrittenFlagCase& c : kWrittenFlagCases) {
    SCOPED_TRACE(c.what);
    // The cases share one store, so each gets its own patient, 3001 to 3006. Otherwise the notes
    // and kept versions of earlier cases would be counted again.
    ++patient;
    const bool closed = c.first == FirstNote::kClosedMonth;
    const long first = closed ? Day(2024, 3, 2) : Day(2024, 5, 2);
    const long second = closed ? Day(2024, 3, 9) : Day(2024, 5, 9);
    StoreNote(6, patient, first, firstText);
    StoreNote(6, patient, second, secondText);
    if (c.first == FirstNote::kSigned || c.first == FirstNote::kSignedAgain)
      StoreSignatureMarker(patient, first);
    // May is not closed, so the second note needs a marker of its own to be read-only. The
    // closed-month cases get this from the closing of March.
    if (!closed) StoreSignatureMarker(patient, second);
    if (c.clearAtEntry)
      LeaveWrittenClear();
    else
      LeaveWrittenSet();
    // Only a first signature adds the line. In the other cases the note must come back byte for
    // byte, bare line feeds, carriage returns and tab included.
    const std::string firstAfter =
        firstText + (c.first == FirstNote::kSignedInTheEditor ? Line() : std::string());
    driver.Expect([&](HWND dlg) {
      if (c.first == FirstNote::kSignedInTheEditor || c.first == FirstNote::kSignedAgain) {
        // This is the state before the press: a note with a marker is read-only already, one
        // without is still editable.
        EXPECT_EQ(TextReadOnly(dlg), c.first == FirstNote::kSignedAgain);
        EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_SIGNATURE));
      }
      EXPECT_TRUE(TextReadOnly(dlg));
      EXPECT_EQ(NoteShown(dlg), firstAfter);
      EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_NEXT));
      EXPECT_EQ(NoteShown(dlg), secondText);
      EXPECT_TRUE(TextReadOnly(dlg));
      EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
    });
    EXPECT_EQ(Open(patient, first), patient);
    EXPECT_EQ(StoredNotes(6, patient, first), std::vector<Bytes>{NoteImage(6, patient, first, firstAfter)});
    EXPECT_EQ(StoredNotes(6, patient, second),
              std::vector<Bytes>{NoteImage(6, patient, second, secondText)});
    const std::vector<KeptVersion> kept = Versions(patient);
    // Storing the two notes during setup keeps no version, so the count is of rewrites alone. Next
    // and Close together may make one at most, and it has to be of the first note.
    ASSERT_EQ(kept.size(), c.firstRewritten ? 1u : 0u);
    if (c.firstRewritten) {
      EXPECT_EQ(kept[0].before, NoteImage(6, patient, first, firstText));
      EXPECT_EQ(kept[0].after, NoteImage(6, patient, first, firstAfter));
    }
  }
}

/* ---- no component at all: in a copy of this program in a folder of its own ---- */

bool Isolated() { return GetEnvironmentVariableA("TORVANE_NOTES_ISOLATED", nullptr, 0) > 0; }

class SignWithoutComponent : public EditorTest {
 protected:
  // In the ordinary run the skip returns before any setup is done. In the copy, the library search
  // is restricted before the editor's own setup, so that libraries loaded from then on follow the
  // narrower search.
  void SetUp() override {
    if (!Isolated()) GTEST_SKIP() << "runs in the isolated copy";
    RestrictLibrarySearch();  // as the host does: not from the folder it was started in
    EditorTest::SetUp();
  }
};

TEST_F(SignWithoutComponent, TheSignatureButtonChangesNothing) {
  // If a component could be loaded here, the test would pass or fail for the wrong reason, so its
  // absence is checked before the editor is opened.
  ASSERT_EQ(LoadLibraryA("Fenwirt.dll"), nullptr) << "no component beside this copy";
  const long date = Day(2024, 4, 2);
  StoreNote(6, kPatient, date, "unsigned");
  driver.Expect([&](HWND dlg) {
    EXPECT_TRUE(ModalDriver::Press(dlg, IDC_NOTE_SIGNATURE));
    EXPECT_EQ(NoteShown(dlg), "unsigned");
    EXPECT_FALSE(TextReadOnly(dlg));
    ModalDriver::Press(dlg, IDOK);
  });
  EXPECT_EQ(Open(kPatient, date), kPatient);
  EXPECT_EQ(Clinical(kPatient, date), Strings{"unsigned"});
}

// Runs the test above in a copy of this program, placed in a temporary folder with the files it
// needs but no Fenwirt.dll. The skip keeps the copy from starting a further copy of itself.
TEST(SignatureComponent, MissingFromTheProgramsFolder) {
  if (Isolated()) GTEST_SKIP();
  TempDataDir folder;
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string copy = folder.File("test_note_append_sign.exe");
  ASSERT_TRUE(CopyFileA(self, copy.c_str(), FALSE));
  for (const char* file : {"PLRDB32.dll", "plr32.dll", "pelloradb.exe"})
    ASSERT_TRUE(CopyFileA((BinaryDir() + "\\" + file).c_str(), folder.File(file).c_str(), FALSE))
        << file;
  const std::string output = folder.File("output.txt");
  // The copy inherits this variable and so knows that it is the isolated one. It is removed again
  // after the run, as later tests in this process would otherwise take themselves for the copy.
  SetEnvironmentVariableA("TORVANE_NOTES_ISOLATED", "1");
  // The copy runs in its own folder too: the loader searches the current folder as well, and
  // ours holds the real component.
  char here[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, here);
  SetCurrentDirectoryA(folder.File("").c_str());
  const long code = RunProcess(copy, "--gtest_filter=SignWithoutComponent.*", 120000, output);
  SetCurrentDirectoryA(here);
  SetEnvironmentVariableA("TORVANE_NOTES_ISOLATED", nullptr);
  const std::string said = ReadTextFile(output);
  EXPECT_EQ(code, 0) << said;
  // GoogleTest also exits with 0 when a test is skipped, so the exit code alone does not show that
  // the test ran. The count of one passed test does.
  EXPECT_NE(said.find("[  PASSED  ] 1 test"), std::string::npos) << said;
}

}  // namespace
