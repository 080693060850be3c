/*
** account_records.h - the record images of the users, their rights and their recent patients
** in the practice database (little-endian, packed, texts NUL-terminated in fixed fields).
**
** Data file 300 "users", 128 bytes; the library gives each new user its number at offset 0.
**   index 301: login name (text 21, case-insensitive, unique); index 302: user number (unique)
** Data file 303 "user rights", 8 bytes; index 304: user number, right number (unique).
** Data file 305 "recent patients", 116 bytes; index 306: user number, sequence (unique).
*/
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plr {

/* Reads and writes little-endian fields of a record image. */
inline int32_t GetI32(const uint8_t* p) {
  return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                   (uint32_t)p[3] << 24);
}
inline void PutI32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (uint8_t)((uint32_t)v >> (8 * i));
}
inline int16_t GetI16(const uint8_t* p) { return (int16_t)(p[0] | p[1] << 8); }
inline void PutI16(uint8_t* p, int16_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)((uint16_t)v >> 8);
}
/* Copies `text` into a fixed field of `width` bytes, cut to width - 1, zero-filled. */
inline void PutText(uint8_t* p, size_t width, const char* text) {
  memset(p, 0, width);
  size_t n = text ? strnlen(text, width - 1) : 0;
  memcpy(p, text, n);
}

namespace user_record {
constexpr short kFile = 300;
constexpr short kByLogin = 301;
constexpr short kByNumber = 302;
constexpr size_t kSize = 128;
constexpr size_t kNumber = 0;          // int32  user number, given by the library on add
constexpr size_t kLogin = 4;           // text[21] login name
constexpr size_t kLoginWidth = 21;
constexpr size_t kDisplay = 25;        // text[41] display name
constexpr size_t kDisplayWidth = 41;
constexpr size_t kActive = 66;         // byte   1 = may log in, 0 = disabled
constexpr size_t kIterations = 67;     // int32  PBKDF2 iteration count of the hash
constexpr size_t kSalt = 71;           // raw[16] salt
constexpr size_t kSaltWidth = 16;
constexpr size_t kHash = 87;           // raw[32] PBKDF2-HMAC-SHA256 of the password
constexpr size_t kHashWidth = 32;
constexpr size_t kReserved = 119;      // 9 bytes, zero
static_assert(kLogin == kNumber + 4 && kDisplay == kLogin + kLoginWidth);
static_assert(kActive == kDisplay + kDisplayWidth && kIterations == kActive + 1);
static_assert(kSalt == kIterations + 4 && kHash == kSalt + kSaltWidth);
static_assert(kReserved == kHash + kHashWidth && kSize == kReserved + 9);
}  // namespace user_record

namespace right_record {
constexpr short kFile = 303;
constexpr short kByUserRight = 304;
constexpr size_t kSize = 8;
constexpr size_t kUser = 0;    // int32 user number
constexpr size_t kRight = 4;   // int16 right number
constexpr size_t kZero = 6;    // int16 zero
constexpr size_t kKeySize = 6; // user number, right number
static_assert(kRight == kUser + 4 && kZero == kRight + 2 && kSize == kZero + 2);
}  // namespace right_record

namespace recent_record {
constexpr short kFile = 305;
constexpr short kByUserSequence = 306;
constexpr size_t kSize = 116;
constexpr size_t kUser = 0;       // int32 user number (0 = nobody logged in)
constexpr size_t kSequence = 4;   // int32 higher = newer
constexpr size_t kPatient = 8;    // int32 patient id
constexpr size_t kLine = 12;      // text[103] the line the patient search shows
constexpr size_t kLineWidth = 103;
constexpr size_t kZero = 115;     // byte zero
static_assert(kSequence == kUser + 4 && kPatient == kSequence + 4 && kLine == kPatient + 4);
static_assert(kZero == kLine + kLineWidth && kSize == kZero + 1);
}  // namespace recent_record

}  // namespace plr
