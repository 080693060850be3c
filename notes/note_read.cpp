/*
** note_read.cpp - NoteRead, NoteReadRecord and NoteReadText: a stored note in a new block.
*/
#include <cstring>

#include "descriptor_ops.h"
#include "note_internal.h"
#include "note_records.h"
#include "records/note_record.h"

using namespace notes;

NoteReadOutcome NoteRead(short type, const FileDescriptor* d, long patient, long date,
                         NoteReadPart part, HGLOBAL* block) {
  if (!ValidNoteType(type) || patient == 0 || !d || !block) return NOTE_READ_FAILED;
  if (!OpenDescriptor(d)) return NOTE_READ_FAILED;
  GlobalBlock whole;
  const NoteReadOutcome outcome =
      ReadNoteWhole(GetActiveWindow(), d->dataFile, type, patient, date, &whole);
  CloseDescriptor(d);
  if (outcome != NOTE_READ_FOUND) return outcome;
  if (part == NOTE_READ_TEXT) {
    const size_t n = std::strlen(whole.data() + note_record::kText.offset);
    std::memmove(whole.data(), whole.data() + note_record::kText.offset, n);
    std::memset(whole.data() + n, 0, whole.size() - n);
  }
  *block = whole.Release();
  return NOTE_READ_FOUND;
}

short NoteReadRecord(short type, const FileDescriptor* d, long patient, long date,
                     HGLOBAL* block) {
  return NoteRead(type, d, patient, date, NOTE_READ_WHOLE_RECORD, block) == NOTE_READ_FOUND;
}

short NoteReadText(short type, const FileDescriptor* d, long patient, long date, HGLOBAL* block) {
  return NoteRead(type, d, patient, date, NOTE_READ_TEXT, block) == NOTE_READ_FOUND;
}
