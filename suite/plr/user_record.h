/*
** user_record.h - the record image of a user in the practice database: data file 900
** "users", 128 bytes, the user number given by the library on add. Index 901: login name
** (text 21, case-insensitive, unique); index 902: user number (unique).
**
** The wrong-password count and the time of the last wrong password use bytes that records of
** earlier versions hold as zero, so a user stored before them reads as one without failures.
*/
#pragma once
#include <cstddef>

namespace plr {

namespace user_record {
constexpr short kFile = 900;
constexpr short kByLogin = 901;
constexpr short kByNumber = 902;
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
constexpr size_t kFailures = 119;      // int16  wrong passwords in a row since the last login
constexpr size_t kLastFailure = 121;   // uint32 when the last of them was given: seconds
                                       //        since 1 January 1970 UTC (0 = never)
constexpr size_t kReserved = 125;      // 3 bytes, zero
static_assert(kLogin == kNumber + 4 && kDisplay == kLogin + kLoginWidth);
static_assert(kActive == kDisplay + kDisplayWidth && kIterations == kActive + 1);
static_assert(kSalt == kIterations + 4 && kHash == kSalt + kSaltWidth);
static_assert(kFailures == kHash + kHashWidth && kLastFailure == kFailures + 2);
static_assert(kReserved == kLastFailure + 4 && kSize == kReserved + 3);
}  // namespace user_record

}  // namespace plr
