/* signed_text.cpp - see signed_text.h. */
#include "shared/signed_text.h"

#include <windows.h>

#include <bcrypt.h>

#include <cstdint>
#include <cstring>

#include "records/record_field.h"
#include "records/signature_record.h"

namespace signed_text {
namespace {

namespace sig = signature_record;
constexpr size_t kDigestBytes = size_t(sig::kSignedDigest.width);

bool Digest(const char* text, size_t length, uint8_t (&out)[kDigestBytes]) {
  BCRYPT_ALG_HANDLE a = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&a, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
    return false;
  BCRYPT_HASH_HANDLE h = nullptr;
  uint8_t hash[32];
  bool done = BCRYPT_SUCCESS(BCryptCreateHash(a, &h, nullptr, 0, nullptr, 0, 0)) &&
              BCRYPT_SUCCESS(BCryptHashData(h, reinterpret_cast<PUCHAR>(const_cast<char*>(text)),
                                            ULONG(length), 0)) &&
              BCRYPT_SUCCESS(BCryptFinishHash(h, hash, sizeof hash, 0));
  if (h) BCryptDestroyHash(h);
  BCryptCloseAlgorithmProvider(a, 0);
  if (done) std::memcpy(out, hash, kDigestBytes);
  return done;
}

}  // namespace

bool Record(unsigned char* record, const std::string& text) {
  uint8_t digest[kDigestBytes];
  if (text.empty() || !Digest(text.data(), text.size(), digest)) return false;
  const int32_t length = int32_t(text.size());
  std::memcpy(record + sig::kSignedLength.offset, &length, 4);
  std::memcpy(record + sig::kSignedDigest.offset, digest, kDigestBytes);
  return true;
}

Verdict Judge(const unsigned char* record, const std::string& text) {
  int32_t length = 0;
  std::memcpy(&length, record + sig::kSignedLength.offset, 4);
  if (length <= 0) return Verdict::kUnknown;
  uint8_t digest[kDigestBytes];
  if (size_t(length) > text.size() || !Digest(text.data(), size_t(length), digest))
    return Verdict::kDiffers;
  return std::memcmp(digest, record + sig::kSignedDigest.offset, kDigestBytes) == 0
             ? Verdict::kBegins
             : Verdict::kDiffers;
}

}  // namespace signed_text
