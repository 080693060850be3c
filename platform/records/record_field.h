/*
** record_field.h - fields of record images: an offset and a width in a packed little-endian byte
** array, the reads and writes of integers and texts at such a field, and the compile-time check
** that a record kind's fields lie inside its record and do not overlap.
*/
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

struct RecordField {
  int offset; /* first byte in the record */
  int width;  /* bytes */
};

/* True when every field lies inside a record of `size` bytes and no two fields share a byte. */
template <int N>
constexpr bool FieldsFit(const RecordField (&fields)[N], int size) {
  for (int i = 0; i < N; ++i) {
    if (fields[i].offset < 0 || fields[i].width <= 0 || fields[i].offset + fields[i].width > size)
      return false;
    for (int j = i + 1; j < N; ++j) {
      const bool apart = fields[i].offset + fields[i].width <= fields[j].offset ||
                         fields[j].offset + fields[j].width <= fields[i].offset;
      if (!apart) return false;
    }
  }
  return true;
}

inline void PutU8(uint8_t* record, RecordField f, uint8_t value) { record[f.offset] = value; }
inline uint8_t GetU8(const uint8_t* record, RecordField f) { return record[f.offset]; }

/* Little-endian 16-bit and 32-bit integers (the target is little-endian, fields unaligned). */
inline void PutI16(uint8_t* record, RecordField f, int16_t value) {
  std::memcpy(record + f.offset, &value, 2);
}
inline int16_t GetI16(const uint8_t* record, RecordField f) {
  int16_t v;
  std::memcpy(&v, record + f.offset, 2);
  return v;
}
/* Unsigned 16-bit counters: read, and add to (wrapping at 65536). */
inline uint16_t GetU16(const uint8_t* record, RecordField f) {
  return static_cast<uint16_t>(GetI16(record, f));
}
inline void AddU16(uint8_t* record, RecordField f, int n) {
  PutI16(record, f, static_cast<int16_t>(static_cast<uint16_t>(GetU16(record, f) + n)));
}
inline void PutI32(uint8_t* record, RecordField f, int32_t value) {
  std::memcpy(record + f.offset, &value, 4);
}
inline int32_t GetI32(const uint8_t* record, RecordField f) {
  int32_t v;
  std::memcpy(&v, record + f.offset, 4);
  return v;
}
inline void PutF64(uint8_t* record, RecordField f, double value) {
  std::memcpy(record + f.offset, &value, 8);
}
inline double GetF64(const uint8_t* record, RecordField f) {
  double v;
  std::memcpy(&v, record + f.offset, 8);
  return v;
}

/* A NUL-terminated text: at most width - 1 characters, the rest of the field zero. */
inline void PutText(uint8_t* record, RecordField f, const char* text) {
  std::memset(record + f.offset, 0, f.width);
  const size_t n = std::strlen(text);
  std::memcpy(record + f.offset, text, n < static_cast<size_t>(f.width) ? n : f.width - 1);
}
/* A blank-padded text of exactly width characters, no NUL (resource ids). */
inline void PutPadded(uint8_t* record, RecordField f, const char* text) {
  std::memset(record + f.offset, ' ', f.width);
  const size_t n = std::strlen(text);
  std::memcpy(record + f.offset, text, n < static_cast<size_t>(f.width) ? n : f.width);
}
/* The text of a field, up to its first NUL or its width. */
inline std::string GetText(const uint8_t* record, RecordField f) {
  const char* p = reinterpret_cast<const char*>(record + f.offset);
  size_t n = 0;
  while (n < static_cast<size_t>(f.width) && p[n]) ++n;
  return std::string(p, n);
}
