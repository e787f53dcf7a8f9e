#pragma once
// Builds a 128-byte EDID 1.x base block from fields, for desks and tests
// (one builder for the whole project). Unset optional descriptors are left out;
// the checksum is always right unless `breakChecksum` is set.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct EdidTiming {
  uint32_t pixelClockKHz = 241500;  // stored in units of 10 kHz
  uint16_t hActive = 2560, hBlank = 160, hFrontPorch = 48, hSync = 32;
  uint16_t vActive = 1440, vBlank = 41, vFrontPorch = 3, vSync = 5;
  uint16_t hSizeMm = 597, vSizeMm = 336;
  uint8_t flags = 0x1E;  // digital separate sync, both polarities positive
};

struct EdidChromaticity {
  double redX = 0.640, redY = 0.330, greenX = 0.300, greenY = 0.600;
  double blueX = 0.150, blueY = 0.060, whiteX = 0.3127, whiteY = 0.3290;
};

struct EdidFields {
  std::string manufacturer = "KWZ";   // three letters A-Z
  uint16_t productCode = 0x2701;
  uint32_t serialNumber = 0;
  uint8_t week = 12;
  int year = 2024;                     // stored as year - 1990
  uint8_t version = 1, revision = 4;
  uint8_t videoInput = 0xA5;           // digital, 8 bits, DisplayPort
  uint8_t hSizeCm = 60, vSizeCm = 34;
  double gamma = 2.2;                  // stored as gamma * 100 - 100
  uint8_t features = 0x06;
  EdidChromaticity chromaticity;
  std::optional<EdidTiming> timing = EdidTiming{};
  std::optional<std::string> serialText;  // descriptor 0xFF
  std::optional<std::string> modelName;   // descriptor 0xFC
  std::optional<std::string> dataString;  // descriptor 0xFE
  bool rangeLimits = true;                // descriptor 0xFD
  uint8_t extensions = 0;
  bool breakChecksum = false;
};

std::vector<uint8_t> buildEdid(const EdidFields& fields);

}  // namespace platform
