/*
** record_fields.h - reading and writing the fields of record images: little-endian integers and
** NUL-terminated texts in fixed-width fields.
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

}  // namespace plr
