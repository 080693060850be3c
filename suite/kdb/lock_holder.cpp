/* lock_holder.cpp - see lock_holder.h. */
#include "lock_holder.h"

#include <algorithm>
#include <cstring>

namespace kdb {
// Turns a lock holder's identity into flat forms and back, with PackIdentity and UnpackIdentity
// walking the same five members in the same order, because position alone tells the packed texts
// apart.
void CopyText(const std::string& text, char (&out)[64]) {
  size_t n = std::min(text.size(), sizeof out - 1);
  std::memcpy(out, text.data(), n);
  std::memset(out + n, 0, sizeof out - n);
}

std::string PackIdentity(const LoginIdentity& who) {
  std::string packed;
  for (const std::string* t : {&who.login, &who.name, &who.workstation, &who.windowsUser, &who.program}) {
    // Cut at an embedded zero byte, which would otherwise pass for a terminator and shift the
    // later texts by one.
    packed += t->substr(0, t->find('\0'));
    packed += '\0';
  }
  return packed;
}

LoginIdentity UnpackIdentity(const uint8_t* data, size_t size) {
  LoginIdentity who;
  std::string* parts[] = {&who.login, &who.name, &who.workstation, &who.windowsUser, &who.program};
  size_t at = 0;
  for (std::string* t : parts) {
    const void* end = at < size ? std::memchr(data + at, 0, size - at) : nullptr;
    // Without a terminator this text and those after it stay empty.
    if (!end) break;
    size_t n = size_t(static_cast<const uint8_t*>(end) - (data + at));
    t->assign(reinterpret_cast<const char*>(data + at), std::min<size_t>(n, 63));
    // Steps by the full length, not the cut one, so a text over 63 bytes does not misalign the
    // next.
    at += n + 1;
  }
  return who;
}

void ToExported(const LockHolder& holder, KDB_LOCK_HOLDER* out) {
  std::memset(out, 0, sizeof *out);
  out->file = short(holder.offset >> 32);
  out->recno = long(uint32_t(holder.offset));
  out->since = holder.since;
  CopyText(holder.who.login, out->login);
  CopyText(holder.who.name, out->name);
  CopyText(holder.who.workstation, out->workstation);
  CopyText(holder.who.windowsUser, out->windowsUser);
  CopyText(holder.who.program, out->program);
}

}  // namespace kdb
