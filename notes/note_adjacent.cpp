/*
** note_adjacent.cpp - NoteFindAdjacent and NoteLoadAdjacent: the previous or next note of the
** same type and patient, the core of the editor's Previous and Next.
*/
#include "descriptor_ops.h"
#include "keyed_ops.h"
#include "note_internal.h"
#include "note_records.h"
#include "records/note_record.h"
#include "var_records.h"

using namespace notes;

namespace {

namespace rec = note_record;

bool SameOwner(const uint8_t* record, short type, long patient) {
  return GetU8(record, rec::kType) == static_cast<uint8_t>(type) &&
         GetI32(record, rec::kPatient) == static_cast<int32_t>(patient);
}

/* What one attempt found: an answer, none, or the step was refused by a lock and the user asked
** to try again. */
enum class Step { kFound, kNone, kAgain };

/* One attempt of the search from (type, patient, date) in `direction` into `record`. */
Step FindOnce(short type, long patient, long date, short direction, uint8_t* record) {
  const uint8_t* key = NoteSearchKey(type, patient, date);
  const bool next = direction == NOTE_NEXT;
  short r = next ? DbFindGreaterOrEqual(rec::kIndex, key, record)
                 : DbFindLessOrEqual(rec::kIndex, key, record);
  if (r != 0) {
    if (NoteError(r) != kNotFound) ShowNoteDbError(GetActiveWindow(), rec::kFile);
    return Step::kNone;
  }
  if (!SameOwner(record, type, patient)) return Step::kNone;
  const long found = GetI32(record, rec::kDate);
  if (next ? found > date : found < date) return Step::kFound;
  // The note of the current date itself: its neighbour in the index.
  r = next ? DbNext(rec::kIndex, record) : DbPrevious(rec::kIndex, record);
  if (r != 0) {
    const short error = NoteError(r);
    if (error == kLocked) return AskTryAgain(GetActiveWindow(), rec::kFile) ? Step::kAgain : Step::kNone;
    if (error != kNotFound) ShowNoteDbError(GetActiveWindow(), rec::kFile);
    return Step::kNone;
  }
  if (!SameOwner(record, type, patient)) return Step::kNone;
  if (!next && GetI32(record, rec::kDate) == 0) return Step::kNone;
  return Step::kFound;
}

}  // namespace

long NoteFindAdjacent(short type, long* patient, long* date, short direction, void* record,
                      short close) {
  if (!ValidNoteType(type) || !patient || !date || !record) return 0;
  const FileDescriptor* d = DescriptorForFile(rec::kFile);
  if (!OpenDescriptor(d)) return 0;
  uint8_t* image = static_cast<uint8_t*>(record);
  Step step;
  while ((step = FindOnce(type, *patient, *date, direction, image)) == Step::kAgain) {
  }
  const long length = step == Step::kFound ? static_cast<long>(DbRecordLength(rec::kFile)) : 0;
  if (length > 0) {
    *patient = GetI32(image, rec::kPatient);
    *date = GetI32(image, rec::kDate);
  }
  if (length <= 0 || close) CloseDescriptor(d);
  return length > 0 ? length : 0;
}

short NoteLoadAdjacent(short type, const FileDescriptor* d, long* patient, long* date,
                       HWND window, short direction) {
  if (!patient || !date || !d) return 0;
  long foundPatient = *patient, foundDate = *date;
  uint8_t fixed[rec::kFixedSize + 1] = {};
  const long length = NoteFindAdjacent(type, &foundPatient, &foundDate, direction, fixed, 0);
  if (length == 0) return 0;
  GlobalBlock whole;
  const char* text = reinterpret_cast<const char*>(fixed) + rec::kText.offset;
  if (length >= rec::kFixedSize) {
    const WholeRead got = ReadCurrentNote(fixed, &whole);
    if (got != WholeRead::kOk) {
      if (got == WholeRead::kNoMemory)
        ShowNoMemory();
      else
        ShowNoteDbError(NoteOwner(window), rec::kFile);
      CloseDescriptor(d);
      return 0;
    }
    text = whole.data() + rec::kText.offset;
  }
  SetWindowTextA(window, text);
  *patient = foundPatient;
  *date = foundDate;
  CloseDescriptor(d);
  return 1;
}
