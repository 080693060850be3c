/* key_image.cpp - see key_image.h. */
#include "key_image.h"

#include <cstring>

namespace kdb {
namespace {

uint8_t Fold(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 'a' + 'A') : c; }

/* Writes one segment's image from the field bytes `src` (width of the segment). */
void SegmentImage(const SegmentDef& s, const uint8_t* src, uint8_t* out) {
  switch (s.type) {
    case kSegInt16:
      out[0] = uint8_t(src[1] ^ 0x80);
      out[1] = src[0];
      break;
    case kSegInt32:
      out[0] = uint8_t(src[3] ^ 0x80);
      out[1] = src[2];
      out[2] = src[1];
      out[3] = src[0];
      break;
    case kSegText: {
      int i = 0;
      for (; i < s.width && src[i]; ++i) out[i] = Fold(src[i]);
      for (; i < s.width; ++i) out[i] = 0;
      break;
    }
    default:
      std::memcpy(out, src, size_t(s.width));
      break;
  }
}

}  // namespace

void KeyFromRecord(const IndexDef& index, const uint8_t* record, uint8_t* image) {
  for (const SegmentDef& s : index.segments) {
    SegmentImage(s, record + s.offset, image);
    image += s.width;
  }
}

void KeyFromPacked(const IndexDef& index, const uint8_t* key, uint8_t* image) {
  for (const SegmentDef& s : index.segments) {
    SegmentImage(s, key, image);
    key += s.width;
    image += s.width;
  }
}

bool PrefixOnBoundary(const IndexDef& index, int prefix) {
  int start = 0;
  for (const SegmentDef& s : index.segments) {
    int end = start + s.width;
    if (prefix > start && prefix < end) return s.type != kSegInt16 && s.type != kSegInt32;
    start = end;
  }
  return true;
}

int PrefixUpperBound(const uint8_t* prefix, int length, uint8_t* upper) {
  std::memcpy(upper, prefix, size_t(length));
  while (length > 0) {
    if (upper[length - 1] != 0xFF) {
      ++upper[length - 1];
      return length;
    }
    --length;
  }
  return 0;
}

}  // namespace kdb
