/*
** note_append.cpp - NoteAppend: text added to the end of a stored note, or a new note.
*/
#include <cstring>

#include "note_internal.h"
#include "note_records.h"
#include "records/note_record.h"

using namespace notes;

short NoteAppend(short type, const FileDescriptor* d, long patient, long date, const char* text) {
  if (!text || !*text) return 0;
  HGLOBAL stored = nullptr;
  const NoteReadOutcome outcome = NoteRead(type, d, patient, date, NOTE_READ_WHOLE_RECORD, &stored);
  // A note that exists but could not be read is never replaced by a second one: index 45 keeps
  // duplicates, and the first note found would hide the appended text.
  if (outcome == NOTE_READ_FAILED) return 0;
  const char* storedText = "";
  if (outcome == NOTE_READ_FOUND) {
    storedText = static_cast<const char*>(GlobalLock(stored)) + note_record::kText.offset;
  } else if (text[0] == '\r' && text[1] == '\n') {
    text += 2;
  }
  const size_t a = std::strlen(storedText), b = std::strlen(text);
  GlobalBlock joined(a + b + 1);
  if (joined.ok()) {
    std::memcpy(joined.data(), storedText, a);
    std::memcpy(joined.data() + a, text, b);
  }
  if (stored) {
    GlobalUnlock(stored);
    GlobalFree(stored);
  }
  if (!joined.ok()) {
    ShowNoMemory();
    return 0;
  }
  const short isNew = outcome == NOTE_READ_MISSING ? 1 : 0;
  HGLOBAL block = joined.Release();
  if (NoteStore(isNew, d, type, patient, date, block)) return 1;
  GlobalFree(block);
  return 0;
}
