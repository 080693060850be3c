/*
** test_note_conflict_rules.cpp - the note editor's decisions about other sessions as plain
** functions: the write-back rule with the editing hold, when a stored record counts as changed
** since it was loaded, the text Keep Both stores, and the texts that name a holder, a change and
** why a note is read-only.
*/
#include <gtest/gtest.h>

#include <cstring>

#include "change_texts.h"
#include "note_editor_rules.h"
#include "note_records.h"

namespace {

/* 4 January 2027 10:42:00 UTC and 02:05:00 UTC; 29 February 2024 23:59 UTC. */
constexpr long long kJan4At1042 = 1799059320, kJan4At0205 = 1799028300, kLeapDay = 1709251140;

TEST(NoteConflictRules, AHeldNoteIsNeverWrittenBackWhateverTheWrittenFlagSays) {
  struct {
    bool readOnly, written, heldElsewhere, writes;
  } cases[] = {
      {false, true, false, true},   {false, false, false, true},  // editable: always
      {true, false, false, true},   {true, true, false, false},   // read-only: only a change not stored
      {true, false, true, false},   {true, true, true, false},    // held by another: never
      {false, false, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EditorWrites(c.readOnly, c.written, c.heldElsewhere), c.writes)
        << "readOnly " << c.readOnly << " written " << c.written << " held " << c.heldElsewhere;
}

TEST(NoteConflictRules, AStoredRecordChangedSinceItWasLoadedIsAConflict) {
  struct {
    bool storedThen;
    long long versionThen;
    long positionThen;
    bool storedNow;
    long long versionNow;
    long positionNow;
    bool changed;
  } cases[] = {
      {true, 7, 4, true, 7, 4, false},   // as loaded
      {true, 7, 4, true, 8, 4, true},    // written by someone since
      {true, 0, 4, true, 0, 4, false},   // only ever added (or written before history), untouched
      {true, 0, 4, true, 3, 4, true},    // such a record written since
      {true, 0, 4, true, 0, 9, true},    // deleted and added again: no version, a new position
      {true, 7, 4, true, 7, 9, true},    // a moved record is another record whatever its version
      {false, 0, 0, true, 0, 2, true},   // a record found where none was: never added a second time
      {false, 0, 0, true, 5, 2, true},
      {false, 0, 0, false, 0, 0, false}, // still none
      {true, 7, 4, false, 0, 0, false},  // gone since: nothing there to overwrite
  };
  for (const auto& c : cases) {
    NoteSeen then, now;
    then.stored = c.storedThen, then.change.version = c.versionThen, then.position = c.positionThen;
    now.stored = c.storedNow, now.change.version = c.versionNow, now.position = c.positionNow;
    EXPECT_EQ(StoredChangedSince(then, now), c.changed)
        << c.storedThen << "/" << c.versionThen << "@" << c.positionThen << " -> " << c.storedNow
        << "/" << c.versionNow << "@" << c.positionNow;
  }
}

TEST(NoteConflictRules, KeepBothPutsTheEditorsTextBelowTheStoredOneAsAnAppendedNote) {
  EXPECT_EQ(KeepBothText("theirs", "mine", "01/04/2027"),
            "theirs\r\n--------------- Appended on 01/04/2027 ---------------\r\nmine");
  EXPECT_EQ(KeepBothText("", "mine", "01/04/2027"),
            "\r\n--------------- Appended on 01/04/2027 ---------------\r\nmine");
}

TEST(NoteConflictRules, TimesAreTheLocalClockAndDayOfTheGivenZone) {
  struct {
    long long utc;
    long offset;
    const char *clock, *day;
  } cases[] = {
      {kJan4At1042, 0, "10:42", "01/04/2027"},   {kJan4At1042, 60, "11:42", "01/04/2027"},
      {kJan4At1042, -300, "05:42", "01/04/2027"}, {kJan4At0205, -300, "21:05", "01/03/2027"},
      {kLeapDay, 0, "23:59", "02/29/2024"},      {kLeapDay, 1, "00:00", "03/01/2024"},
      {0, 0, "00:00", "01/01/1970"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClockText(c.utc, c.offset), c.clock) << c.utc << " " << c.offset;
    EXPECT_EQ(DayText(c.utc, c.offset), c.day) << c.utc << " " << c.offset;
  }
}

KDB_LOCK_HOLDER Holder(const char* login, const char* name, const char* workstation,
                       long long since) {
  KDB_LOCK_HOLDER h = {};
  std::strcpy(h.login, login);
  std::strcpy(h.name, name);
  std::strcpy(h.workstation, workstation);
  h.since = since;
  return h;
}

KDB_RECORD_CHANGE Change(long long version, const char* login, const char* name,
                         const char* workstation, long long time) {
  KDB_RECORD_CHANGE c = {};
  c.version = version;
  std::strcpy(c.login, login);
  std::strcpy(c.name, name);
  std::strcpy(c.workstation, workstation);
  c.time = time;
  return c;
}

TEST(NoteConflictRules, TheHolderIsNamedByDisplayNameElseLoginWithWorkstationAndTime) {
  EXPECT_EQ(HolderLine(Holder("elena", "Elena", "FRONTDESK", kJan4At1042), "note", 0),
            "Elena at FRONTDESK has been editing this note since 10:42");
  EXPECT_EQ(HolderLine(Holder("elena", "", "FRONTDESK", kJan4At1042), "exam", 0),
            "elena at FRONTDESK has been editing this exam since 10:42");
  EXPECT_EQ(HolderLine(Holder("", "", "OP2", kJan4At0205), "note", -300),
            "Someone at OP2 has been editing this note since 21:05");
  EXPECT_EQ(HolderLine(KDB_LOCK_HOLDER{}, "note", 0), "Someone else is editing this note");
}

TEST(NoteConflictRules, TheChangeIsNamedWhenHistoryKeptItAndSaidToBeUnknownOtherwise) {
  const KDB_RECORD_CHANGE kept = Change(12, "elena", "Elena", "FRONTDESK", kJan4At1042);
  EXPECT_EQ(ChangeLine(kept, "note", false, 0),
            "Elena at FRONTDESK changed this note at 10:42 on 01/04/2027, after you opened it.");
  EXPECT_EQ(ChangeLine(kept, "note", true, 0),
            "Elena at FRONTDESK saved a note for this day at 10:42 on 01/04/2027, while you were "
            "writing yours.");
  EXPECT_EQ(ChangeLine(Change(0, "", "", "", 0), "exam", false, 0),
            "Someone else changed this exam after you opened it.");
  const ConflictTexts t = NoteConflictTexts(kept, false, 0);
  EXPECT_EQ(t.message.find(ChangeLine(kept, "note", false, 0)), 0u) << t.message;
  EXPECT_EQ(t.first, "Keep &Both") << "the default choice is the one that loses nothing";
  EXPECT_EQ(t.second, "&Discard Mine");
}

TEST(NoteConflictRules, TheReadOnlyLineSaysWhy) {
  EXPECT_EQ(ClosedMonthLine(), "Read-only: the month of this note is closed");
  EXPECT_EQ(SignedLine("Dr. Helen Marsh", "12/08/2026"),
            "Read-only: signed by Dr. Helen Marsh on 12/08/2026");
  EXPECT_EQ(SignedLine("", "12/08/2026"), "Read-only: signed on 12/08/2026");
  EXPECT_EQ(SignedLine("", ""), "Read-only: signed");
  EXPECT_EQ(PersonText("Elena", "elena"), "Elena");
  EXPECT_EQ(PersonText("", "elena"), "elena");
}

}  // namespace
