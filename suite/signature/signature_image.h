/*
** signature_image.h - a stored signature as plain data, and its record image in the signature
** file (platform/records/signature_record.h) and the signature marker's note record.
*/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ink.h"

namespace fenwirt {

struct SignatureData {
  long patient = 0, noteDate = 0;     /* the signed note */
  long signedDate = 0;                /* day number, local time */
  long signedTime = 0;                /* seconds after midnight, local time */
  long user = 0;                      /* the signing user's number */
  std::string login, userName;        /* the signing user's login and display name */
  std::string workstation;            /* computer name */
  Ink ink;
};

/* The record image: the 160-byte fixed part followed by the strokes text and its NUL. Texts
** longer than their fields are cut. */
std::vector<uint8_t> SignatureImage(const SignatureData& s);

enum class ImageRead {
  kOk,
  kShort,   /* fewer bytes than the fixed part: nothing read */
  kDamaged  /* the fixed part was read; the strokes do not decode or disagree with their counts */
};
/* Reads `length` bytes of a record image into `s`. */
ImageRead ReadSignatureImage(const uint8_t* record, long length, SignatureData* s);

/* The key of the signature of a note (index 911): patient id, note date. */
void SignatureKey(long patient, long noteDate, uint8_t key[8]);

/* The key of a note's signature marker on the note index (45): type 53, patient id, note date,
** and four zero bytes. */
void MarkerKey(long patient, long noteDate, uint8_t key[13]);
/* The signature marker's note record for `s`: type 53, patient id, note date and the text
** "Signed by <user> on <date> at <time>" (`dateText` the signing date as the suite shows it). */
std::vector<uint8_t> MarkerImage(const SignatureData& s, const std::string& dateText);

}  // namespace fenwirt
