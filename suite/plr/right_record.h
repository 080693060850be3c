/*
** right_record.h - the record image of a right held by a user: data file 903 "user rights",
** 8 bytes. Index 904: user number, then right number (unique).
*/
#pragma once
#include <cstddef>

namespace plr {

namespace right_record {
constexpr short kFile = 903;
constexpr short kByUserRight = 904;
constexpr size_t kSize = 8;
constexpr size_t kUser = 0;    // int32 user number
constexpr size_t kRight = 4;   // int16 right number
constexpr size_t kZero = 6;    // int16 zero
constexpr size_t kKeySize = 6; // user number, right number
static_assert(kRight == kUser + 4 && kZero == kRight + 2 && kSize == kZero + 2);
}  // namespace right_record

}  // namespace plr
