/*
** note_test.h - the fixture of the note and exam tests: a practice database with the host's
** session (DbTest), a second session that sees the store as another user does, and helpers for
** notes stored, blocks of text and what the clipboard holds.
*/
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "file_table.h"
#include "record_store.h"

constexpr short kNoteFile = 44, kNoteIndex = 45;

class StoreTest : public DbTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  static const FileDescriptor* Notes() { return DescriptorForFile(kNoteFile); }
  /* Adds a note through the other session. */
  void StoreNote(uint8_t type, long patient, long date, const std::string& text);
  /* The texts of the notes stored for the type, patient and date (9 key bytes), in index order. */
  std::vector<std::string> StoredTexts(uint8_t type, long patient, long date);
  /* Whole records of one note key, or of all notes of a type and patient. */
  std::vector<Bytes> StoredNotes(uint8_t type, long patient, long date);
  std::vector<Bytes> StoredNotesOf(uint8_t type, long patient);
  /* Whether the note file is closed, as every note operation leaves it. */
  static bool NoteFileClosed() { return DbSlotHandle(Notes()->slot) == 0; }

  std::unique_ptr<RecordStore> store;
};

/* A movable block holding `text` and its NUL. */
HGLOBAL TextBlock(const std::string& text);
/* The text of a block up to its NUL (within its size). */
std::string BlockText(HGLOBAL block);
/* What the clipboard holds as CF_TEXT ("" when nothing), and putting a text there. */
std::string ClipboardText();
void PutClipboardText(const std::string& text);
/* A text of `n` characters that shows where it was cut. */
std::string LongText(size_t n);
