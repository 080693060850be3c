/*
** stress_notes.h - the note records that the multi-process tests write and check: their keys,
** their texts and the counters kept in them. Shared by the child process and the tests, so
** both sides agree on what a write looks like.
**
** Note record (data file 44, index 45): type byte at 0, patient id at 2, date at 6, the text from
** offset 10 to its NUL; the fixed part is 36 bytes.
*/
#pragma once

#include "kdb.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace stress {

constexpr short kNoteFile = 44;
constexpr short kNoteIndex = 45;
constexpr int kFixedPart = 36;
constexpr int kTextOffset = 10;
constexpr uint8_t kWriteType = 77;    /* crash test: one note per acknowledged write */
constexpr uint8_t kProgressType = 78; /* crash test: the writer's last sequence number */
constexpr uint8_t kCounterType = 79;  /* lost-update test: one counter per note */

/* The 13-byte search key of a note: type, patient id, date and four zero bytes. */
struct NoteKey {
  uint8_t bytes[13];
};
inline NoteKey MakeKey(uint8_t type, int32_t patient, int32_t date) {
  NoteKey k{};
  k.bytes[0] = type;
  std::memcpy(k.bytes + 1, &patient, 4);
  std::memcpy(k.bytes + 5, &date, 4);
  return k;
}

/* A note record image: header and text, at least the fixed part, zero-filled. */
inline std::string NoteImage(uint8_t type, int32_t patient, int32_t date, const std::string& text) {
  std::string image(kTextOffset + (text.size() + 1 > 26 ? text.size() + 1 : 26), '\0');
  image[0] = static_cast<char>(type);
  std::memcpy(&image[2], &patient, 4);
  std::memcpy(&image[6], &date, 4);
  std::memcpy(&image[kTextOffset], text.data(), text.size());
  return image;
}

/* The text of the crash test's write `seq` of round `round`: its length varies from shorter
** than the fixed part to several hundred bytes, so that both record shapes are written. */
inline std::string WriteText(int round, int seq) {
  char head[48];
  std::snprintf(head, sizeof head, "r%d s%d ", round, seq);
  std::string text = head;
  text.append(static_cast<size_t>((seq * 37) % 400), static_cast<char>('a' + seq % 26));
  return text;
}

/* The whole text of the current record of `handle` (fixed part in `fixed`). */
inline std::string CurrentText(KDB_HANDLE handle, const uint8_t* fixed) {
  const long length = KDB_GetVarRecLength(handle);
  if (length <= kFixedPart) {
    return std::string(reinterpret_cast<const char*>(fixed + kTextOffset));
  }
  std::string whole(static_cast<size_t>(length) + 1, '\0');
  if (!KDB_ReadEntireVarRec(handle, &whole[0])) return std::string();
  return std::string(whole.c_str() + kTextOffset);
}

/* The highest "done N" on a complete line of the child's output; -1 when it reported a failure. */
inline int LastAcknowledged(const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  int last = 0;
  size_t consumed = 0;
  while (std::getline(lines, line)) {
    consumed += line.size() + 1;
    if (consumed > output.size()) break;  // the last line was cut by the kill
    if (line.rfind("fail", 0) == 0) return -1;
    if (line.rfind("done ", 0) == 0) last = std::atoi(line.c_str() + 5);
  }
  return last;
}

}  // namespace stress
