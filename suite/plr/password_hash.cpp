/*
** password_hash.cpp - PBKDF2-HMAC-SHA256 and random salts through bcrypt (see password_hash.h).
*/
#include "password_hash.h"

#include <windows.h>

#include <bcrypt.h>

namespace plr {

bool NewSalt(uint8_t* salt) {
  return BCRYPT_SUCCESS(
      BCryptGenRandom(nullptr, salt, (ULONG)kSaltBytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

bool HashPassword(const std::string& password, const uint8_t* salt, long iterations,
                  uint8_t* hash) {
  if (iterations < 1 || iterations > kMaxPasswordIterations) return false;
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                  BCRYPT_ALG_HANDLE_HMAC_FLAG)))
    return false;
  NTSTATUS status = BCryptDeriveKeyPBKDF2(
      algorithm, (PUCHAR)password.data(), (ULONG)password.size(), (PUCHAR)salt, (ULONG)kSaltBytes,
      (ULONGLONG)iterations, hash, (ULONG)kHashBytes, 0);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  return BCRYPT_SUCCESS(status);
}

bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
  volatile uint8_t difference = 0;
  for (size_t i = 0; i < n; ++i) difference = difference | (uint8_t)(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace plr
