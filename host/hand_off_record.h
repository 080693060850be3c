/*
** hand_off_record.h - the 8-byte image of the hand-off mapping through which a later start passes
** its patient to the running copy. Little-endian 32-bit fields, no padding.
*/
#pragma once

#include <cstdint>
#include <cstring>

namespace hand_off_record {
constexpr size_t kPatientOffset = 0; /* 4 bytes: patient identifier */
constexpr size_t kPatientWidth = 4;
constexpr size_t kDateOffset = 4;    /* 4 bytes: date, a suite day number; 0 = no date */
constexpr size_t kDateWidth = 4;
constexpr size_t kSize = 8;
static_assert(kPatientOffset + kPatientWidth == kDateOffset, "fields are packed");
static_assert(kDateOffset + kDateWidth == kSize, "the image is 8 bytes");

inline void Put(unsigned char* image, long patient, long date) {
  int32_t p = static_cast<int32_t>(patient), d = static_cast<int32_t>(date);
  std::memcpy(image + kPatientOffset, &p, kPatientWidth);
  std::memcpy(image + kDateOffset, &d, kDateWidth);
}
inline void Get(const unsigned char* image, long* patient, long* date) {
  int32_t p = 0, d = 0;
  std::memcpy(&p, image + kPatientOffset, kPatientWidth);
  std::memcpy(&d, image + kDateOffset, kDateWidth);
  *patient = p;
  *date = d;
}
}  // namespace hand_off_record
