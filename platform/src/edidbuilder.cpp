/*
 * Encodes a set of display fields into one 128-byte EDID base block. The block starts zeroed, and
 * buildEdid fills the fixed header, identity, colour and timing bytes, then hands up to four
 * 18-byte descriptor slots to the helpers in a fixed order. The checksum comes last because it
 * covers every byte before it, so any new field must be written above it.
 */
#include "platform/edidbuilder.h"

#include <cmath>

namespace platform {
namespace {

// Text longer than 13 bytes is cut and gets no terminator; shorter text ends in 0x0A and is padded
// with spaces. "ABC" becomes 41 42 43 0A and nine 20s.
void putText(uint8_t* d, uint8_t tag, const std::string& text) {
  d[0] = d[1] = d[2] = 0;
  d[3] = tag;
  d[4] = 0;
  size_t i = 0;
  for (; i < 13 && i < text.size(); ++i) d[5 + i] = static_cast<uint8_t>(text[i]);
  if (i < 13) d[5 + i++] = 0x0A;
  for (; i < 13; ++i) d[5 + i] = 0x20;
}

// Values wider than a byte are split, with their high bits packed in pairs. An hActive of 1920
// (0x780) and an hBlank of 280 (0x118) give d[2]=80, d[3]=18 and d[4]=71.
void putTiming(uint8_t* d, const EdidTiming& t) {
  const uint32_t clock = t.pixelClockKHz / 10;
  d[0] = clock & 0xFF;
  d[1] = (clock >> 8) & 0xFF;
  d[2] = t.hActive & 0xFF;
  d[3] = t.hBlank & 0xFF;
  d[4] = static_cast<uint8_t>(((t.hActive >> 8) & 0x0F) << 4 | ((t.hBlank >> 8) & 0x0F));
  d[5] = t.vActive & 0xFF;
  d[6] = t.vBlank & 0xFF;
  d[7] = static_cast<uint8_t>(((t.vActive >> 8) & 0x0F) << 4 | ((t.vBlank >> 8) & 0x0F));
  d[8] = t.hFrontPorch & 0xFF;
  d[9] = t.hSync & 0xFF;
  d[10] = static_cast<uint8_t>((t.vFrontPorch & 0x0F) << 4 | (t.vSync & 0x0F));
  d[11] = static_cast<uint8_t>(((t.hFrontPorch >> 8) & 3) << 6 | ((t.hSync >> 8) & 3) << 4 |
                               ((t.vFrontPorch >> 4) & 3) << 2 | ((t.vSync >> 4) & 3));
  d[12] = t.hSizeMm & 0xFF;
  d[13] = t.vSizeMm & 0xFF;
  d[14] = static_cast<uint8_t>(((t.hSizeMm >> 8) & 0x0F) << 4 | ((t.vSizeMm >> 8) & 0x0F));
  d[15] = 0;
  d[16] = 0;
  d[17] = t.flags;
}

// Turns a fraction into 1/1024 steps: 0.640 gives 655, later stored as 163 in the high byte and 3
// in the shared low-bits byte.
uint16_t tenBits(double v) { return static_cast<uint16_t>(std::lround(v * 1024.0)) & 0x3FF; }

}  // namespace

std::vector<uint8_t> buildEdid(const EdidFields& f) {
  std::vector<uint8_t> e(128, 0);
  const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  for (int i = 0; i < 8; ++i) e[i] = header[i];
  auto letter = [&](size_t i) -> uint16_t {
    return i < f.manufacturer.size() ? static_cast<uint16_t>((f.manufacturer[i] - 'A' + 1) & 0x1F) : 0;
  };
  // Five bits a letter with A as 1, stored high byte first, unlike the product code: "ABC" gives
  // 0x0443.
  const uint16_t id = static_cast<uint16_t>(letter(0) << 10 | letter(1) << 5 | letter(2));
  e[8] = id >> 8;
  e[9] = id & 0xFF;
  e[10] = f.productCode & 0xFF;
  e[11] = f.productCode >> 8;
  for (int i = 0; i < 4; ++i) e[12 + i] = (f.serialNumber >> (8 * i)) & 0xFF;
  e[16] = f.week;
  e[17] = static_cast<uint8_t>(f.year - 1990);
  e[18] = f.version;
  e[19] = f.revision;
  e[20] = f.videoInput;
  e[21] = f.hSizeCm;
  e[22] = f.vSizeCm;
  e[23] = static_cast<uint8_t>(std::lround(f.gamma * 100.0 - 100.0));
  e[24] = f.features;
  const auto& c = f.chromaticity;
  const uint16_t rx = tenBits(c.redX), ry = tenBits(c.redY), gx = tenBits(c.greenX), gy = tenBits(c.greenY);
  const uint16_t bx = tenBits(c.blueX), by = tenBits(c.blueY), wx = tenBits(c.whiteX), wy = tenBits(c.whiteY);
  e[25] = static_cast<uint8_t>((rx & 3) << 6 | (ry & 3) << 4 | (gx & 3) << 2 | (gy & 3));
  e[26] = static_cast<uint8_t>((bx & 3) << 6 | (by & 3) << 4 | (wx & 3) << 2 | (wy & 3));
  e[27] = rx >> 2; e[28] = ry >> 2; e[29] = gx >> 2; e[30] = gy >> 2;
  e[31] = bx >> 2; e[32] = by >> 2; e[33] = wx >> 2; e[34] = wy >> 2;
  e[35] = 0x21; e[36] = 0x08; e[37] = 0x00;  // a few established timings
  for (int i = 38; i < 54; ++i) e[i] = 0x01;  // standard timings unused

  int slot = 0;
  // Slots start at 54, 72, 90 and 108. With all five optional parts set, the range limits find no
  // slot and are left out.
  auto next = [&]() -> uint8_t* { return slot < 4 ? &e[54 + 18 * slot++] : nullptr; };
  if (f.timing) putTiming(next(), *f.timing);
  if (f.serialText)
    if (auto* d = next()) putText(d, 0xFF, *f.serialText);
  if (f.modelName)
    if (auto* d = next()) putText(d, 0xFC, *f.modelName);
  if (f.dataString)
    if (auto* d = next()) putText(d, 0xFE, *f.dataString);
  if (f.rangeLimits)
    if (auto* d = next()) {
      const uint8_t range[18] = {0, 0, 0, 0xFD, 0, 48, 144, 30, 160, 60, 0, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
      for (int i = 0; i < 18; ++i) d[i] = range[i];
    }
  while (auto* d = next()) {
    for (int i = 0; i < 18; ++i) d[i] = 0;
    d[3] = 0x10;  // dummy descriptor
  }
  e[126] = f.extensions;
  uint8_t sum = 0;
  for (int i = 0; i < 127; ++i) sum = static_cast<uint8_t>(sum + e[i]);
  e[127] = static_cast<uint8_t>(0x100 - sum);
  // The XOR changes a sum that was right, so the block is sure to fail its check.
  if (f.breakChecksum) e[127] ^= 0x55;
  return e;
}

}  // namespace platform
