/*
** note_clipboard.cpp - NoteCopyToClipboard: Copy Note and Copy All of the clinical-note editor.
** The texts are bare, not headed or dated; Copy All joins them with line feed, carriage return.
*/
#include <cstring>
#include <new>
#include <string>

#include "descriptor_ops.h"
#include "keyed_ops.h"
#include "note_internal.h"
#include "note_records.h"
#include "records/note_record.h"

using namespace notes;

namespace {

namespace rec = note_record;

constexpr char kSeparator[] = "\n\r";

/* The text of the set member just read (its fixed part in `fixed`), appended to `out`. */
bool AppendCurrentText(const uint8_t* fixed, std::string* out) {
  GlobalBlock whole;
  if (ReadCurrentNote(fixed, &whole) != WholeRead::kOk) return false;
  out->append(whole.data() + rec::kText.offset);
  return true;
}

/* The text of the one note (date != 0) or of all the patient's clinical notes (date 0); false
** when there is none. */
bool CollectTexts(long patient, long date, std::string* out) {
  uint8_t fixed[rec::kFixedSize + 1] = {};
  const short prefix = date ? rec::kKeyBytes : rec::kPatientKeyBytes;
  if (DbStartSet(rec::kIndex, NoteSearchKey(rec::kClinical, patient, date), fixed, prefix) != 0)
    return false;
  if (!AppendCurrentText(fixed, out)) return false;
  if (date) return true;
  while (DbNextInSet(rec::kIndex, fixed) == 0) {
    out->append(kSeparator);
    if (!AppendCurrentText(fixed, out)) break;
  }
  return true;
}

/* Hands `text` to the clipboard as CF_TEXT in a block of exactly its length + 1 bytes. */
short PutOnClipboard(const std::string& text, HWND owner) {
  GlobalBlock block(text.size() + 1);
  if (!block.ok()) {
    ShowNoMemory();
    return 0;
  }
  std::memcpy(block.data(), text.data(), text.size());
  if (!OpenClipboard(owner)) return 0;
  if (!EmptyClipboard()) {
    CloseClipboard();
    return 0;
  }
  HGLOBAL handed = block.Release();
  if (!SetClipboardData(CF_TEXT, handed)) {
    GlobalFree(handed);
    CloseClipboard();
    return 0;
  }
  CloseClipboard();
  return 1;
}

}  // namespace

short NoteCopyToClipboard(const FileDescriptor* d, long patient, long date, HWND owner) {
  if (!d || !OpenDescriptor(d)) return 0;
  std::string text;
  bool found = false;
  try {
    found = CollectTexts(patient, date, &text);
  } catch (const std::bad_alloc&) {
    ShowNoMemory();
    found = false;
  }
  CloseDescriptor(d);
  return found ? PutOnClipboard(text, owner) : 0;
}
