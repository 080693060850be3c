/*
** password_hash.h - password hashes of the suite's users: PBKDF2-HMAC-SHA256 through the
** system's CNG API (bcrypt), a 16-byte random salt per user, a 32-byte derived key, and an
** iteration count stored with each user (new and changed passwords get kPasswordIterations).
** Passwords are never stored or logged; comparisons take the same time wherever the first
** difference lies.
*/
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plr {

constexpr long kPasswordIterations = 600000;
/* Counts above this are refused: a damaged record must not stall a login for minutes. */
constexpr long kMaxPasswordIterations = 10000000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

/* Fills `salt` with kSaltBytes random bytes from the system's generator. False on failure. */
bool NewSalt(uint8_t* salt);
/* Derives the hash of `password` with `salt` and `iterations` into `hash` (kHashBytes).
** False when the system's KDF is not available or `iterations` is outside
** 1..kMaxPasswordIterations. */
bool HashPassword(const std::string& password, const uint8_t* salt, long iterations,
                  uint8_t* hash);
/* Compares two byte strings of `n` bytes in time independent of their contents. */
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n);

}  // namespace plr
