#pragma once
// SHA-256 of a byte block, as lower-case hex: the digest the desk
// records for every firmware image the simulated hub takes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {
std::string sha256Hex(const uint8_t* data, size_t size);
}
