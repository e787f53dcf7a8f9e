/*
 * Hashes a byte block with OpenSSL and writes each digest byte as two lower-case hex digits, high
 * half first, giving 64 characters.
 */
#include "sha256_internal.h"

#include <openssl/sha.h>

namespace platform {

std::string sha256Hex(const uint8_t* data, size_t size) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(data, size, digest);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * SHA256_DIGEST_LENGTH);
  for (unsigned char byte : digest) {
    hex.push_back(kHex[byte >> 4]);
    hex.push_back(kHex[byte & 0x0F]);
  }
  return hex;
}

}  // namespace platform
