/*
** note_delete.cpp - NoteDelete: the stored note of a type, patient and date removed.
*/
#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"
#include "note_internal.h"
#include "note_records.h"
#include "records/note_record.h"

using namespace notes;

short NoteDelete(short type, long patient, long date, const FileDescriptor* d, short dataFile) {
  if (!ValidNoteType(type) || !d) return 0;
  if (!OpenDescriptor(d)) return 0;
  short result = 0;
  uint8_t fixed[note_record::kFixedSize + 1] = {};
  for (;;) {
    const short r = DbFind(note_record::kIndex, NoteSearchKey(type, patient, date), fixed);
    if (r == 0) {
      const short deleted = DbDelete(dataFile);
      if (deleted == 0)
        result = 1;
      else
        ShowNoteMessage(NOTE_MSG_DELETE_FAILED, NoteError(deleted), 0);
      break;
    }
    const short error = NoteError(r);
    if (error == kNotFound) {
      result = 1;
    } else if (error == kLocked) {
      if (AskTryAgain(GetActiveWindow(), d->dataFile)) continue;
    } else {
      ShowNoteMessage(NOTE_MSG_LOOKUP_FAILED, error, 0);
    }
    break;
  }
  CloseDescriptor(d);
  return result;
}
