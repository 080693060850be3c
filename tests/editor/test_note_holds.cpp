/*
** test_note_holds.cpp - two workstations on one note, on both engines: this test program runs
** the real note editor (one workstation), note_peer.exe is the other (a process and session of
** its own, logged in as Elena). A note the other holds is shown read-only with the holder named
** and taken with Try Again once free; a holder that dies frees it at once; a write-back that finds
** the note changed or stored since it was loaded overwrites nothing and keeps both texts in one
** record, or keeps theirs with the editor's text in the note's history.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "hex_text.h"
#include "editor_test.h"
#include "kdb.h"
#include "note_editor.h"
#include "note_records.h"
#include "notes_ids.h"
#include "process.h"
#include "records/signature_record.h"

namespace {

constexpr long kPatient = 1001;
constexpr const char* kPeerLogin = "elena";
constexpr const char* kPeerName = "Elena Marsh";

class NoteHolds : public EditorTest {
 protected:
  std::string PeerArguments(const std::string& command) const {
    return "\"" + DataDir() + "\" " + kPeerLogin + " \"" + kPeerName + "\" " + command;
  }
  /* The other workstation takes the editing hold of the note and keeps it until released. */
  void StartHolder(ChildProcess& peer, long date) {
    DeleteFileA(DataFile("peer.release").c_str());
    DeleteFileA(DataFile("peer.ready").c_str());
    unsigned char key[kNoteHoldKeyBytes];
    NoteHoldKey(6, kPatient, date, key);
    const std::string hex = HexText(key, sizeof key);
    ASSERT_TRUE(peer.Start("note_peer.exe", PeerArguments("hold 44 " + hex),
                           DataFile("peer-hold.txt")));
    for (int i = 0; i < 600 && GetFileAttributesA(DataFile("peer.ready").c_str()) ==
                                   INVALID_FILE_ATTRIBUTES; ++i) {
      ASSERT_TRUE(peer.Running()) << "the holder ended with " << peer.Wait(0);
      Sleep(50);
    }
    ASSERT_NE(GetFileAttributesA(DataFile("peer.ready").c_str()), INVALID_FILE_ATTRIBUTES);
  }
  void ReleaseHolder(ChildProcess& peer) {
    if (std::FILE* f = std::fopen(DataFile("peer.release").c_str(), "w")) std::fclose(f);
    EXPECT_EQ(peer.Wait(30000), 0);
  }
  /* The other workstation stores `text` as the note (rewriting it, or adding it), or with
  ** `command` "renote" deletes the note and adds `text` as a new one, with "unnote" deletes it. */
  void PeerWrites(long date, const std::string& text, const std::string& command = "note") {
    ASSERT_EQ(RunProcess("note_peer.exe",
                         PeerArguments(command + " " + std::to_string(kPatient) + " " +
                                       std::to_string(date) + " \"" + text + "\""),
                         60000, DataFile("peer-note.txt")),
              0)
        << ReadTextFile(DataFile("peer-note.txt"));
  }
  /* The editor's hold is lost under it (its connection cut, its lock file entry gone): what the
  ** version check is the safety net for. */
  static void LoseTheEditorsHold(HWND dlg, long date) {
    unsigned char key[kNoteHoldKeyBytes];
    NoteHoldKey(6, kPatient, date, key);
    KDB_ReleaseEditHold(EditorOf(dlg).session, 44, key, kNoteHoldKeyBytes);
  }
  static std::string Computer() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD n = sizeof name;
    GetComputerNameA(name, &n);
    return name;
  }
  static std::string LocalClock() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", t.wHour, t.wMinute);
    return text;
  }
  /* Queues the answer `button` for the conflict dialog, checking what it says first. */
  void ExpectConflict(const std::string& says, int button) {
    driver.Expect([=](HWND c) {
      EXPECT_EQ(ModalDriver::Title(c), "Clinical Notes");
      const std::string text = ModalDriver::Text(c, IDC_CONFLICT_TEXT);
      EXPECT_NE(text.find(says), std::string::npos) << text;
      EXPECT_EQ(LOWORD(SendMessageA(c, DM_GETDEFID, 0, 0)), IDOK) << "the safe choice is the default";
      EXPECT_EQ(ModalDriver::Text(c, IDOK), "Keep &Both");
      EXPECT_TRUE(ModalDriver::Press(c, button));
    });
  }
};

TEST_F(NoteHolds, ANoteHeldElsewhereIsReadOnlyNamesItsHolderAndTryAgainTakesItOnceFree) {
  const long date = Day(2026, 12, 8);
  StoreNote(6, kPatient, date, "as Elena opened it");
  ChildProcess holder;
  const std::string before = LocalClock();
  StartHolder(holder, date);
  if (HasFatalFailure()) return;
  const std::string after = LocalClock();
  driver.Expect([&](HWND dlg) {
    ShowNow(dlg);
    EXPECT_TRUE(TextReadOnly(dlg));
    EXPECT_EQ(ModalDriver::Text(dlg, IDOK), "Close");
    EXPECT_FALSE(Visible(dlg, IDCANCEL));
    const std::string line = ModalDriver::Text(dlg, IDC_NOTE_REASON);
    const std::string stem = std::string(kPeerName) + " at " + Computer() +
                             " has been editing this note since ";
    EXPECT_TRUE(line == stem + before || line == stem + after) << line;
    EXPECT_TRUE(Visible(dlg, IDC_NOTE_REASON));
    EXPECT_TRUE(Visible(dlg, IDC_NOTE_TRY_AGAIN));
    EXPECT_FALSE(Enabled(dlg, IDC_NOTE_APPEND)) << "nothing is appended to a note in use";
    EXPECT_TRUE(Enabled(dlg, IDC_NOTE_COPY));
    // Elena saves while this workstation looks: its Copy Note writes nothing back over her.
    PeerWrites(date, "as Elena saved it");
    Command(dlg, IDC_NOTE_COPY);
    EXPECT_EQ(Clinical(kPatient, date), std::vector<std::string>{"as Elena saved it"});
    EXPECT_EQ(ClipboardText(), "as Elena saved it");
    Command(dlg, IDC_NOTE_TRY_AGAIN);  // still hers
    EXPECT_TRUE(TextReadOnly(dlg));
    ReleaseHolder(holder);
    Command(dlg, IDC_NOTE_TRY_AGAIN);
    EXPECT_FALSE(TextReadOnly(dlg));
    EXPECT_EQ(ModalDriver::Text(dlg, IDOK), "&OK");
    EXPECT_FALSE(Visible(dlg, IDC_NOTE_REASON));
    EXPECT_FALSE(Visible(dlg, IDC_NOTE_TRY_AGAIN));
    EXPECT_EQ(NoteShown(dlg), "as Elena saved it") << "Try Again shows the note as she left it";
    TypeAtEnd(dlg, ", then mine");
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
  });
  EXPECT_EQ(Open(kPatient, date), kPatient);
  EXPECT_EQ(Clinical(kPatient, date), std::vector<std::string>{"as Elena saved it, then mine"});
}

TEST_F(NoteHolds, WhileTheEditorHoldsANoteAnotherWorkstationIsRefused) {
  const long date = Day(2026, 12, 8);
  StoreNote(6, kPatient, date, "mine");
  driver.Expect([&](HWND dlg) {
    ShowNow(dlg);
    unsigned char key[kNoteHoldKeyBytes];
    NoteHoldKey(6, kPatient, date, key);
    const std::string hex = HexText(key, sizeof key);
    // Were the hold granted, the peer would let it go at once (the release is there already).
    if (std::FILE* f = std::fopen(DataFile("peer.release").c_str(), "w")) std::fclose(f);
    EXPECT_EQ(RunProcess("note_peer.exe", PeerArguments("hold 44 " + hex), 60000,
                         DataFile("peer-refused.txt")),
              3)
        << "the hold is the editor's";
    EXPECT_TRUE(ModalDriver::Press(dlg, IDCANCEL));
  });
  EXPECT_EQ(Open(kPatient, date), 0);
}

TEST_F(NoteHolds, AHolderThatDiesFreesTheNoteAtOnce) {
  const long date = Day(2026, 12, 8);
  StoreNote(6, kPatient, date, "left behind");
  ChildProcess holder;
  StartHolder(holder, date);
  if (HasFatalFailure()) return;
  holder.Kill();
  // The server ends the dead connection's locks once it sees the connection gone, a moment later.
  unsigned char key[kNoteHoldKeyBytes];
  NoteHoldKey(6, kPatient, date, key);
  KDB_LOCK_HOLDER who = {};
  for (int i = 0; i < 100 && KDB_GetEditHolder(44, key, kNoteHoldKeyBytes, &who); ++i) Sleep(50);
  driver.Expect([&](HWND dlg) {
    ShowNow(dlg);
    EXPECT_FALSE(TextReadOnly(dlg));
    EXPECT_FALSE(Visible(dlg, IDC_NOTE_REASON));
    EXPECT_FALSE(Visible(dlg, IDC_NOTE_TRY_AGAIN));
    TypeAtEnd(dlg, " and picked up");
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
  });
  EXPECT_EQ(Open(kPatient, date), kPatient);
  EXPECT_EQ(Clinical(kPatient, date), std::vector<std::string>{"left behind and picked up"});
}

TEST_F(NoteHolds, AWriteBackAfterALostHoldKeepsBothTextsInOneRecord) {
  const long date = Day(2026, 12, 8);
  StoreNote(6, kPatient, date, "first visit");
  driver.Expect([&](HWND dlg) {
    ShowNow(dlg);
    TypeAtEnd(dlg, "; mine");
    LoseTheEditorsHold(dlg, date);
    PeerWrites(date, "first visit; Elena's");
    ExpectConflict(std::string(kPeerName) + " at " + Computer() + " changed this note at ",
                   IDOK);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
  });
  EXPECT_EQ(Open(kPatient, date), kPatient);
  EXPECT_EQ(Clinical(kPatient, date),
            std::vector<std::string>{"first visit; Elena's\r\n--------------- Appended on " +
                                     TodayText() + " ---------------\r\nfirst visit; mine"});
}

/* A note only ever added has no kept change: what another workstation did to it meanwhile is
** told apart by the record's position too, and a note gone meanwhile is added again. */
TEST_F(NoteHolds, AWriteBackSeesWhatTheOtherDidToANoteThatWasOnlyAdded) {
  const std::string appended = "\r\n--------------- Appended on " + TodayText() + " ---------------\r\n";
  const struct {
    const char* peer;     /* note_peer's command */
    const char* theirs;   /* the text it stores */
    const char* says;     /* what the conflict dialog says; null: none is shown */
    std::string stored;   /* the one note stored afterwards */
  } cases[] = {
      // Deleted and added again: same key, no version, another record. Keep Both.
      {"renote", "Elena's new note", "Someone else changed this note after you opened it.",
       "Elena's new note" + appended + "first visit; mine"},
      // Deleted: nothing of theirs to overwrite; the editor's text is the note again and the
      // deletion stays in the note's history.
      {"unnote", "-", nullptr, "first visit; mine"},
      // Rewritten: the first kept change of the note.
      {"note", "first visit; Elena's", "changed this note at ",
       "first visit; Elena's" + appended + "first visit; mine"},
  };
  long date = Day(2026, 12, 10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.peer);
    StoreNote(6, kPatient, ++date, "first visit");
    driver.Expect([&](HWND dlg) {
      ShowNow(dlg);
      TypeAtEnd(dlg, "; mine");
      LoseTheEditorsHold(dlg, date);
      PeerWrites(date, c.theirs, c.peer);
      if (c.says) ExpectConflict(c.says, IDOK);
      EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
    });
    EXPECT_EQ(Open(kPatient, date), kPatient);
    EXPECT_EQ(Clinical(kPatient, date), std::vector<std::string>{c.stored});
  }
}

TEST_F(NoteHolds, DiscardMineKeepsTheirNoteAndCancelWritesNothing) {
  const long date = Day(2026, 12, 8);
  StoreNote(6, kPatient, date, "first visit");
  driver.Expect([&](HWND dlg) {
    ShowNow(dlg);
    TypeAtEnd(dlg, "; mine");
    LoseTheEditorsHold(dlg, date);
    PeerWrites(date, "first visit; Elena's");
    ExpectConflict("changed this note", IDCANCEL);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
    EXPECT_TRUE(StillOpen(dlg)) << "Cancel goes back to the note";
    EXPECT_EQ(NoteShown(dlg), "first visit; mine");
    EXPECT_EQ(Clinical(kPatient, date), std::vector<std::string>{"first visit; Elena's"});
    ExpectConflict("changed this note", IDC_CONFLICT_SECOND);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
  });
  EXPECT_EQ(Open(kPatient, date), kPatient);
  EXPECT_EQ(Clinical(kPatient, date), std::vector<std::string>{"first visit; Elena's"});
  // What was discarded is one version of the note's history.
  const std::string history = DataFile("history.txt");
  ASSERT_EQ(RunProcess("pelloradb.exe",
                       "history \"" + DataDir() + "\" --file 44 --patient " +
                           std::to_string(kPatient) + " --date 12/08/2026",
                       60000, history),
            0)
      << ReadTextFile(history);
  EXPECT_NE(ReadTextFile(history).find("first visit; mine"), std::string::npos)
      << ReadTextFile(history);
}

TEST_F(NoteHolds, TwoNewNotesForOneKeyEndAsOneRecordHoldingBoth) {
  const long date = Day(2026, 12, 9);
  driver.Expect([&](HWND dlg) {
    ShowNow(dlg);
    Type(dlg, "my new note");
    LoseTheEditorsHold(dlg, date);
    PeerWrites(date, "Elena's new note");
    ExpectConflict("saved a note for this day", IDOK);
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
  });
  EXPECT_EQ(Open(kPatient, date), kPatient);
  EXPECT_EQ(Clinical(kPatient, date),
            std::vector<std::string>{"Elena's new note\r\n--------------- Appended on " +
                                     TodayText() + " ---------------\r\nmy new note"});
}

TEST_F(NoteHolds, TheEditorsOwnWritesAreNoConflict) {
  const long date = Day(2026, 12, 9);
  driver.Expect([&](HWND dlg) {
    ShowNow(dlg);
    Type(dlg, "one");
    Command(dlg, IDC_NOTE_COPY);  // writes the new note
    TypeAtEnd(dlg, " two");
    Command(dlg, IDC_NOTE_COPY_ALL);
    TypeAtEnd(dlg, " three");
    EXPECT_TRUE(ModalDriver::Press(dlg, IDOK));
  });
  EXPECT_EQ(Open(kPatient, date), kPatient);
  EXPECT_EQ(Clinical(kPatient, date), std::vector<std::string>{"one two three"});
}

/* A set started on the note file that lets another workstation write right after the first one:
** between a read of the note and the write that follows it. */
using StartSetFn = KDB_SET(WINAPI*)(KDB_HANDLE, short, short, const void*, void*, short);
StartSetFn g_realStartSet = nullptr;
std::function<void()> g_afterFirstSet;
KDB_SET WINAPI StartSetThenOtherWrites(KDB_HANDLE h, short index, short e, const void* key,
                                       void* record, short prefix) {
  const KDB_SET set = g_realStartSet(h, index, e, key, record, prefix);
  if (g_afterFirstSet) {
    auto write = std::move(g_afterFirstSet);
    g_afterFirstSet = nullptr;
    write();
  }
  return set;
}

TEST_F(NoteHolds, AnAppendedPieceGoesBelowANoteStoredMeanwhileNeverIntoASecondOne) {
  const long date = Day(2026, 12, 9);
  // Elena's workstation adds the day's note just after the append found none: the piece goes
  // below hers, in the one record of the key.
  ReplacedEntry entry(PE_KDB_StartSet, reinterpret_cast<void*>(&StartSetThenOtherWrites));
  g_realStartSet = reinterpret_cast<StartSetFn>(entry.real());
  g_afterFirstSet = [&] { PeerWrites(date, "Elena's note"); };
  ASSERT_EQ(NoteAppend(6, Notes(), kPatient, date, "\r\n -- Orthodontia --"), 1);
  EXPECT_EQ(Clinical(kPatient, date),
            std::vector<std::string>{"Elena's note\r\n -- Orthodontia --"});
  // And her change to a stored note made between the read and the write is kept the same way.
  g_afterFirstSet = [&] { PeerWrites(date, "Elena's note, revised"); };
  ASSERT_EQ(NoteAppend(6, Notes(), kPatient, date, "\r\n -- Soft Tissue Exam --"), 1);
  EXPECT_EQ(Clinical(kPatient, date),
            std::vector<std::string>{"Elena's note, revised\r\n -- Soft Tissue Exam --"});
}

TEST_F(NoteHolds, TheReadOnlyLineSaysWhyAndAnEditableNoteHasNone) {
  namespace sr = signature_record;
  const long closed = Day(2026, 3, 10), signedDay = Day(2026, 11, 2), open = Day(2026, 12, 8);
  StoreClosing(2026, 4);
  StoreNote(6, kPatient, closed, "of a closed month");
  StoreNote(6, kPatient, signedDay, "signed");
  StoreNote(6, kPatient, open, "open");
  StoreSignatureMarker(kPatient, signedDay);
  Bytes signature(sr::kFixedSize, 0);
  PutI32(signature.data(), sr::kPatient, kPatient);
  PutI32(signature.data(), sr::kNoteDate, signedDay);
  PutI32(signature.data(), sr::kSignedDate, Day(2026, 11, 3));
  PutText(signature.data(), sr::kLogin, "hmarsh");
  PutText(signature.data(), sr::kUserName, "Helen Marsh, DDS");
  ASSERT_TRUE(store->Add(sr::kFile, signature));
  const struct {
    long date;
    std::string line;
  } cases[] = {{closed, "Read-only: the month of this note is closed"},
               {signedDay, "Read-only: signed by Helen Marsh, DDS on 11/03/2026"},
               {open, ""}};
  for (const auto& c : cases) {
    driver.Expect([&](HWND dlg) {
      ShowNow(dlg);
      EXPECT_EQ(ModalDriver::Text(dlg, IDC_NOTE_REASON), c.line);
      EXPECT_EQ(Visible(dlg, IDC_NOTE_REASON), !c.line.empty());
      EXPECT_FALSE(Visible(dlg, IDC_NOTE_TRY_AGAIN)) << "nothing to try again for";
      EXPECT_EQ(TextReadOnly(dlg), !c.line.empty());
      EXPECT_TRUE(ModalDriver::Press(dlg, c.line.empty() ? IDCANCEL : IDOK));
    });
    Open(kPatient, c.date);
  }
}

}  // namespace
