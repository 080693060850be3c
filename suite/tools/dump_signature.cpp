/* dump_signature.cpp - see dump_signature.h. */
#include "dump_signature.h"

#include <cstdio>

#include "records/signature_record.h"
#include "shared/day_numbers.h"
#include "signature_image.h"
#include "signature_text.h"

namespace {

std::string Date(long day) {
  int y = 0, m = 0, d = 0;
  if (!suite_calendar::SplitDayNumber(day, &y, &m, &d)) return "day " + std::to_string(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", m, d, y);
  return text;
}

}  // namespace

std::string SignatureDetail(short file, const uint8_t* record, long length) {
  if (file != signature_record::kFile) return "";
  fenwirt::SignatureData s;
  const fenwirt::ImageRead read = fenwirt::ReadSignatureImage(record, length, &s);
  if (read == fenwirt::ImageRead::kShort) return " | signature: record too short";
  std::string line = " | signature: patient " + std::to_string(s.patient) + ", note " +
                     Date(s.noteDate) + ", signed " + Date(s.signedDate) + " " +
                     fenwirt::TimeOfDayText(s.signedTime) + " by \"" + s.userName + "\" (login \"" +
                     s.login + "\", user " + std::to_string(s.user) + ") at \"" + s.workstation +
                     "\"; ";
  if (read == fenwirt::ImageRead::kDamaged) return line + "strokes damaged";
  return line + std::to_string(s.ink.strokes.size()) + " strokes, " +
         std::to_string(s.ink.PointCount()) + " points, drawn in a " +
         std::to_string(s.ink.width) + " x " + std::to_string(s.ink.height) + " box";
}
