/* dump_signature.cpp - see dump_signature.h. */
#include "dump_signature.h"

#include "day_text.h"
#include "records/signature_record.h"
#include "signature_image.h"
#include "signature_text.h"

std::string SignatureDetail(short file, const uint8_t* record, long length) {
  if (file != signature_record::kFile) return "";
  fenwirt::SignatureData s;
  const fenwirt::ImageRead read = fenwirt::ReadSignatureImage(record, length, &s);
  if (read == fenwirt::ImageRead::kShort) return " | signature: record too short";
  std::string line = " | signature: patient " + std::to_string(s.patient) + ", note " +
                     DayText(s.noteDate) + ", signed " + DayText(s.signedDate) + " " +
                     fenwirt::TimeOfDayText(s.signedTime) + " by \"" + s.userName + "\" (login \"" +
                     s.login + "\", user " + std::to_string(s.user) + ") at \"" + s.workstation +
                     "\"; ";
  if (read == fenwirt::ImageRead::kDamaged) return line + "strokes damaged";
  return line + std::to_string(s.ink.strokes.size()) + " strokes, " +
         std::to_string(s.ink.PointCount()) + " points, drawn in a " +
         std::to_string(s.ink.width) + " x " + std::to_string(s.ink.height) + " box";
}
