/*
** dump_clinical.cpp - see dump_clinical.h.
*/
#include "dump_clinical.h"

#include <cstdio>
#include <cstring>

#include "records/exam_record.h"
#include "records/note_record.h"
#include "shared/day_numbers.h"

namespace {

std::string DateText(int32_t day) {
  if (day == 0) return "none";
  if (day < 0) return "day " + std::to_string(day);
  int y = 0, m = 0, d = 0;
  suite_calendar::SplitDayNumber(day, &y, &m, &d);
  char text[24];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", m, d, y);
  return text;
}

const char* NoteTypeName(uint8_t type) {
  switch (type) {
    case note_record::kClinical: return "clinical note";
    case note_record::kExamText: return "exam note";
    case note_record::kSignature: return "signature marker";
    default: return "other";
  }
}

std::string NoteDetail(const uint8_t* r, long length) {
  namespace n = note_record;
  const char* text = reinterpret_cast<const char*>(r) + n::kText.offset;
  const size_t chars = length > n::kText.offset ? strnlen(text, length - n::kText.offset) : 0;
  return " | note: type " + std::to_string(GetU8(r, n::kType)) + " (" +
         NoteTypeName(GetU8(r, n::kType)) + "), patient " + std::to_string(GetI32(r, n::kPatient)) +
         ", " + DateText(GetI32(r, n::kDate)) + ", " + std::to_string(chars) + " characters";
}

std::string ExamDetail(const uint8_t* r) {
  namespace e = exam_record;
  std::string s = " | exam: patient " + std::to_string(GetI32(r, e::kPatient)) + ", " +
                  DateText(GetI32(r, e::kDate)) + ", provider \"" + GetText(r, e::kProvider) + "\", ";
  s += (GetU8(r, e::kFlags) & e::kProvisional) ? "provisional" : "saved";
  s += ", dates at 10/22/69: " + DateText(GetI32(r, e::kDate10)) + ", " +
       DateText(GetI32(r, e::kDate22)) + ", " + DateText(GetI32(r, e::kDate69));
  return s;
}

std::string ExamIndexDetail(const uint8_t* r) {
  namespace x = exam_index_record;
  double first, second;
  std::memcpy(&first, r + x::kFirstValue.offset, sizeof first);
  std::memcpy(&second, r + x::kSecondValue.offset, sizeof second);
  char values[96];
  std::snprintf(values, sizeof values, "first %.4g, second %.4g", first, second);
  return " | exam index: patient " + std::to_string(GetI32(r, x::kPatient)) + ", " +
         DateText(GetI32(r, x::kDate)) + ", " + values;
}

}  // namespace

std::string ClinicalDetail(short file, const uint8_t* record, long length) {
  if (file == note_record::kFile && length >= note_record::kFixedSize)
    return NoteDetail(record, length);
  if (file == exam_record::kFile && length >= exam_record::kSize) return ExamDetail(record);
  if (file == exam_index_record::kFile && length >= exam_index_record::kSize)
    return ExamIndexDetail(record);
  return "";
}
