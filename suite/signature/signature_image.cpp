/* signature_image.cpp - see signature_image.h. */
#include "signature_image.h"

#include <algorithm>
#include <cstring>

#include "records/note_record.h"
#include "records/signature_record.h"
#include "signature_text.h"

namespace fenwirt {

namespace rec = signature_record;

std::vector<uint8_t> SignatureImage(const SignatureData& s) {
  const std::string strokes = EncodeStrokes(s.ink);
  std::vector<uint8_t> r(std::max<size_t>(rec::kFixedSize, rec::kStrokes.offset + strokes.size() + 1));
  uint8_t* p = r.data();
  PutI32(p, rec::kPatient, s.patient);
  PutI32(p, rec::kNoteDate, s.noteDate);
  PutI32(p, rec::kSignedDate, s.signedDate);
  PutI32(p, rec::kSignedTime, s.signedTime);
  PutI32(p, rec::kUser, s.user);
  PutText(p, rec::kLogin, s.login.c_str());
  PutText(p, rec::kUserName, s.userName.c_str());
  PutText(p, rec::kWorkstation, s.workstation.c_str());
  PutI16(p, rec::kPadWidth, int16_t(s.ink.width));
  PutI16(p, rec::kPadHeight, int16_t(s.ink.height));
  PutI16(p, rec::kStrokeCount, int16_t(s.ink.strokes.size()));
  PutI32(p, rec::kPointCount, int32_t(s.ink.PointCount()));
  std::memcpy(p + rec::kStrokes.offset, strokes.data(), strokes.size());
  return r;
}

ImageRead ReadSignatureImage(const uint8_t* p, long length, SignatureData* s) {
  if (!p || length < rec::kFixedSize) return ImageRead::kShort;
  s->patient = GetI32(p, rec::kPatient);
  s->noteDate = GetI32(p, rec::kNoteDate);
  s->signedDate = GetI32(p, rec::kSignedDate);
  s->signedTime = GetI32(p, rec::kSignedTime);
  s->user = GetI32(p, rec::kUser);
  s->login = GetText(p, rec::kLogin);
  s->userName = GetText(p, rec::kUserName);
  s->workstation = GetText(p, rec::kWorkstation);
  const char* text = reinterpret_cast<const char*>(p) + rec::kStrokes.offset;
  const std::string strokes(text, strnlen(text, size_t(length - rec::kStrokes.offset)));
  const bool decoded =
      DecodeStrokes(strokes, GetI16(p, rec::kPadWidth), GetI16(p, rec::kPadHeight), &s->ink);
  if (!decoded || s->ink.strokes.size() != size_t(GetU16(p, rec::kStrokeCount)) ||
      s->ink.PointCount() != size_t(GetI32(p, rec::kPointCount))) {
    s->ink.strokes.clear();
    return ImageRead::kDamaged;
  }
  return ImageRead::kOk;
}

void SignatureKey(long patient, long noteDate, uint8_t key[8]) {
  std::memset(key, 0, rec::kKeySize);
  PutI32(key, rec::kPatient, patient);
  PutI32(key, rec::kNoteDate, noteDate);
}

void MarkerKey(long patient, long noteDate, uint8_t key[13]) {
  std::memset(key, 0, 13);
  PutU8(key, note_record::kType, note_record::kSignature);
  // The note key packs type, patient and date without the record's padding byte.
  PutI32(key, {1, 4}, patient);
  PutI32(key, {5, 4}, noteDate);
}

std::vector<uint8_t> MarkerImage(const SignatureData& s, const std::string& dateText) {
  namespace n = note_record;
  const std::string who = UserText("%1 (%2)", s.login, s.userName);
  std::string text = "Signed by " + who + " on " + dateText + " at " + TimeOfDayText(s.signedTime);
  std::vector<uint8_t> r(std::max<size_t>(n::kFixedSize, n::kText.offset + text.size() + 1));
  PutU8(r.data(), n::kType, n::kSignature);
  PutI32(r.data(), n::kPatient, s.patient);
  PutI32(r.data(), n::kDate, s.noteDate);
  std::memcpy(r.data() + n::kText.offset, text.data(), text.size());
  return r;
}

}  // namespace fenwirt
