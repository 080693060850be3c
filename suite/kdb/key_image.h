/*
** key_image.h - sortable key images: an index key turned into bytes whose plain byte order
** (memcmp, SQLite's BLOB order) is the index's typed order, segment by segment.
**
** Per segment: integers become big-endian with the sign bit flipped; text is folded to upper
** case and everything after its first zero byte counts as zero; bytes and raw fields stay as
** they are. Every segment keeps its width, so a key image is exactly KeyLength bytes and the
** first n bytes of a caller's key map to the first n bytes of its image when n ends on a
** segment boundary or inside a text, byte or raw segment.
*/
#pragma once

#include <cstdint>

#include "dictionary.h"

namespace kdb {

constexpr int kMaxKey = 256;

/* The image of the key that `record` (a whole record image) has in `index`. */
void KeyFromRecord(const IndexDef& index, const uint8_t* record, uint8_t* image);
/* The image of a caller's key: the index's segments packed one after another, KeyLength(index)
** bytes read from `key` whatever its buffer's length. */
void KeyFromPacked(const IndexDef& index, const uint8_t* key, uint8_t* image);
/* Whether a set prefix of `prefix` key bytes may be taken as image bytes: false when it ends
** inside an integer segment (its bytes are reordered in the image). */
bool PrefixOnBoundary(const IndexDef& index, int prefix);
/* The smallest image above every image beginning with the `length` bytes of `prefix`, written
** to `upper`; returns its length, or 0 when there is none (all bytes 0xFF). */
int PrefixUpperBound(const uint8_t* prefix, int length, uint8_t* upper);

}  // namespace kdb
