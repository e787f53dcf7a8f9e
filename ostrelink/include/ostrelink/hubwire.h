#pragma once
// Names and value forms of the USB-hub interface that both its client and its
// service use (the wire forms themselves are in platform/rpc/wire.h).

#include <cstdint>
#include <optional>

namespace ostrelink {

inline constexpr const char* kEndpoint = "Ostrelink";
// Image names the client looks for, in this order, and the one it starts.
inline constexpr const char* kServiceImage64 = "Ostrelx64.exe";
inline constexpr const char* kServiceImage = "Ostrel.exe";

// Scaler-firmware addresses: the low 32 bits of the record's value, sent as
// a signed 32-bit number and read back unchanged.
inline int32_t addressToWire(unsigned long value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFFul));
}
inline uint32_t addressFromWire(int32_t wire) { return static_cast<uint32_t>(wire); }

// Bank numbers: the 16 bits, sent as a signed 16-bit number (0xFFFF is -1).
inline int32_t bankToWire(unsigned short value) { return static_cast<int16_t>(value); }
// nullopt when the peer sent a value that no 16-bit number gives.
inline std::optional<uint16_t> bankFromWire(int32_t wire) {
  if (wire < INT16_MIN || wire > INT16_MAX) return std::nullopt;
  return static_cast<uint16_t>(static_cast<int16_t>(wire));
}

}  // namespace ostrelink
