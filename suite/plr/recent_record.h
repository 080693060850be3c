/*
** recent_record.h - the record image of a recent patient of a user: data file 905 "recent
** patients", 116 bytes. Index 906: user number, then sequence (unique; higher = newer).
*/
#pragma once
#include <cstddef>

namespace plr {

namespace recent_record {
constexpr short kFile = 905;
constexpr short kByUserSequence = 906;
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
