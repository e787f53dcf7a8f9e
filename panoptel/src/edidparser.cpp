/*
 * Decodes the base block of a monitor's EDID into plain values. SetRaw stores the bytes and runs
 * the decoders one after the other; they write members that the getters then return. Every decoder
 * checks the block length first, so a short or empty block is accepted and a value whose bytes lie
 * past its end is simply not assigned. Two-part numbers are joined from a low byte and a few high
 * bits kept in another byte.
 */
#include "panoptel/edidparser.h"

#include <cmath>
#include <iterator>

#include "platform/text.h"

namespace {

// Offsets of the four 18-byte display-descriptor slots of the base block.
constexpr size_t kSlotOffsets[4] = {54, 72, 90, 108};
// Each slot is copied only when the block is longer than this.
constexpr size_t kSlotNeeds[4] = {72, 90, 108, 126};
constexpr size_t kSlotSize = 18;

// A descriptor slot carries its tag in byte 3; these two tags mark the serial text and the model
// name.
constexpr uint8_t kTagSerialText = 0xFF;
constexpr uint8_t kTagModelName = 0xFC;
constexpr size_t kMaxDescriptorText = 13;

// Digits come out lowest first and are reversed at the end: 2023 is collected as 3, 2, 0, 2. The
// do-while yields "0" for zero, and ten places hold any 32-bit value.
std::wstring decimal(unsigned value) {
  wchar_t digits[10];
  size_t n = 0;
  do {
    digits[n++] = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  } while (value != 0 && n < 10);
  return std::wstring(std::make_reverse_iterator(digits + n), std::make_reverse_iterator(digits));
}

// The text of a descriptor slot, starting at its sixth byte: characters up to
// a line feed or 13 of them. false when a character before that is not
// printable ASCII. `slot` must hold 18 bytes.
bool descriptorText(const uint8_t* slot, std::wstring& text) {
  std::string bytes;
  for (size_t i = 5; i < kSlotSize && bytes.size() < kMaxDescriptorText; ++i) {
    const uint8_t c = slot[i];
    if (c == 0x0A) break;
    // A control byte or a byte above 0x7E before the line feed rejects the whole slot, and `text`
    // is then left untouched. Trailing spaces are printable and stay in the text.
    if (c < 0x20 || c > 0x7E) return false;
    bytes.push_back(static_cast<char>(c));
  }
  text = platform::fromUtf8(bytes);
  return true;
}

// A 10-bit chromaticity value read as a binary fraction: bit 9 weighs 2^-1
// down to bit 0 weighing 2^-10.
double tenBitsToFloat(unsigned value) { return static_cast<double>(value & 0x3FFu) / 1024.0; }

}  // namespace

EDIDParser::EDIDParser() = default;

void EDIDParser::SetRaw(std::vector<uint8_t> raw) {
  raw_ = std::move(raw);
  // Must run before decodeResolution, which reads the copied first slot; the other decoders work
  // on raw_ directly.
  decodeDescriptors();
  decodeResolution();
  decodeVersion();
  decodeSerialText();
  decodeModelName();
  decodeProductCode();
  decodeManufacturer();
  decodeIdSerialNumber();
  decodeManufactureDate();
  decodeGamma();
  decodeChromaticity();
  decodeScreenSize();
  decodePixelClock();
  decodeAddressableVideo();
  decodePorchesAndSync();
  decodeImageSize();
  decodeBorders();
  decodeInterlaceAndStereo();
  decodeSyncSignal();
}

void EDIDParser::decodeDescriptors() {
  for (int i = 0; i < 4; ++i) {
    if (raw_.size() <= kSlotNeeds[i]) continue;
    const auto first = raw_.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[i]);
    descriptors_[i].assign(first, first + static_cast<std::ptrdiff_t>(kSlotSize));
  }
}

// Takes the preferred resolution from the first slot: a low byte plus the upper nibble of a shared
// byte as bits 8 to 11. With d[2] = 0x00 and d[4] = 0xA0 the width is 0 + 10 * 256 = 2560; with
// d[5] = 0xA0 and d[7] = 0x50 the height is 160 + 5 * 256 = 1440.
void EDIDParser::decodeResolution() {
  const std::vector<uint8_t>& d = descriptors_[0];
  if (d.size() > 4) resolutionX_ = d[2] + ((d[4] >> 4) & 0x0Fu) * 256u;
  if (d.size() > 7) resolutionY_ = d[5] + ((d[7] >> 4) & 0x0Fu) * 256u;
}

void EDIDParser::decodeVersion() {
  if (raw_.size() > 18) edidVersion_ = decimal(raw_[18]);
  if (raw_.size() > 19) edidRevision_ = decimal(raw_[19]);
}

void EDIDParser::decodeSerialText() {
  // The last slot ends at byte 125, so beyond this check the slots can be read without further
  // tests.
  if (raw_.size() <= 126) return;
  serialText_.clear();
  for (size_t offset : kSlotOffsets) {
    const uint8_t* slot = raw_.data() + offset;
    if (slot[3] != kTagSerialText) continue;
    std::wstring text;
    // An unreadable first serial slot leaves the text empty, and Panoptel then falls back to the
    // BIOS serial number.
    if (descriptorText(slot, text)) serialText_ = text;
    return;  // only the first serial slot counts
  }
}

void EDIDParser::decodeModelName() {
  // Same bound as for the serial text. The name ends up empty when no slot holds a readable one,
  // which makes Panoptel skip the monitor.
  if (raw_.size() <= 126) return;
  modelName_.clear();
  for (size_t offset : kSlotOffsets) {
    const uint8_t* slot = raw_.data() + offset;
    if (slot[3] != kTagModelName) continue;
    std::wstring text;
    if (descriptorText(slot, text)) modelName_ = text;  // the last valid slot wins
  }
}

void EDIDParser::decodeProductCode() {
  if (raw_.size() <= 11) return;
  // The product code is stored low byte first: bytes 0x0B, 0x0A give 0x0A0B, which is 2571.
  rawProductCode_ = raw_[10] + raw_[11] * 256;
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  productCodeText_.clear();
  bool leading = true;
  for (int shift = 12; shift >= 0; shift -= 4) {
    const unsigned digit = (static_cast<unsigned>(rawProductCode_) >> shift) & 0xFu;
    // Drops leading zeros but keeps the last digit, so 0x0A0B becomes "A0B" and 0 becomes "0".
    if (leading && digit == 0 && shift > 0) continue;
    leading = false;
    productCodeText_ += kDigits[digit];
  }
}

// Three letters are packed as 5-bit numbers, 1 standing for A, into two bytes with the high byte
// first. Bytes 0x04, 0x43 give 1, 2 and 3, hence "ABC", and the raw code 4 * 256 + 67 = 1091. The
// middle letter takes two bits from the first byte and three from the second.
void EDIDParser::decodeManufacturer() {
  if (raw_.size() <= 9) return;
  const uint8_t b8 = raw_[8], b9 = raw_[9];
  rawManufacturerCode_ = b8 * 256 + b9;
  manufacturerLetters_.clear();
  manufacturerLetters_ += static_cast<wchar_t>(0x40 + ((b8 >> 2) & 31));
  manufacturerLetters_ += static_cast<wchar_t>(0x40 + (((b8 & 3) << 3) | (b9 >> 5)));
  manufacturerLetters_ += static_cast<wchar_t>(0x40 + (b9 & 31));
}

void EDIDParser::decodeIdSerialNumber() {
  if (raw_.size() <= 15) return;
  // Joined low byte first: 01 02 00 00 gives 513. The bytes are widened to unsigned before
  // shifting so that the top byte cannot run into the sign bit of an int; serials from 2^31
  // upwards come out negative.
  const uint32_t value = static_cast<uint32_t>(raw_[12]) | (static_cast<uint32_t>(raw_[13]) << 8) |
                         (static_cast<uint32_t>(raw_[14]) << 16) | (static_cast<uint32_t>(raw_[15]) << 24);
  idSerialNumber_ = static_cast<int32_t>(value);
}

void EDIDParser::decodeManufactureDate() {
  if (raw_.size() > 16) week_ = decimal(raw_[16]);
  // The year is stored as an offset from 1990, so 33 gives "2023". The week is passed on as the
  // plain number without a range check.
  if (raw_.size() > 17) year_ = decimal(raw_[17] + 1990u);
}

void EDIDParser::decodeGamma() {
  if (raw_.size() <= 23) return;
  const uint8_t b = raw_[23];
  // 0xFF means that the block itself states no gamma; 0.0 reports that.
  if (b == 0xFF) {
    gamma_ = 0.0;
    return;
  }
  // Maps the byte onto 1.0 to about 3.5 and rounds to one decimal. Byte 120 gives 120 / 256 * 2.54
  // + 1 = 2.19, times ten plus a half is 22.4, floor 22, so the result is 2.2.
  const double scaled = std::floor((b / 256.0 * 2.54 + 1.0) * 10.0 + 0.5);
  gamma_ = static_cast<int>(scaled) / 10.0;
}

void EDIDParser::decodeChromaticity() {
  const size_t n = raw_.size();
  // The upper eight bits of a coordinate have a byte of their own, while the lowest two share byte
  // 25 (red, green) or 26 (blue, white) with three others. An upper byte of 163 with low bits 3
  // gives 163 * 4 + 3 = 655, and 655 / 1024 is about 0.640.
  auto coordinate = [&](size_t upper, size_t lowBitsByte, int shift) {
    return tenBitsToFloat((static_cast<unsigned>(raw_[upper]) << 2) | ((raw_[lowBitsByte] >> shift) & 3u));
  };
  // Bytes 25 and 26 come before every upper byte, so the size check of the
  // upper byte covers them.
  if (n > 27) redX_ = coordinate(27, 25, 6);
  if (n > 28) redY_ = coordinate(28, 25, 4);
  if (n > 29) greenX_ = coordinate(29, 25, 2);
  if (n > 30) greenY_ = coordinate(30, 25, 0);
  if (n > 31) blueX_ = coordinate(31, 26, 6);
  if (n > 32) blueY_ = coordinate(32, 26, 4);
  if (n > 33) whiteX_ = coordinate(33, 26, 2);
  if (n > 34) whiteY_ = coordinate(34, 26, 0);
}

void EDIDParser::decodeScreenSize() {
  if (raw_.size() > 21) hScreenSize_ = raw_[21];
  if (raw_.size() > 22) vScreenSize_ = raw_[22];
}

void EDIDParser::decodePixelClock() {
  if (raw_.size() <= 55) return;
  // The clock is stored low byte first in units of 10 kHz, and the division turns it into MHz:
  // 0x02, 0x3A is 14850, hence 148.5.
  pixelClock_ = (raw_[54] | (raw_[55] << 8)) / 100.0;
}

// Reads the same bytes as decodeResolution, but straight from the block, so it needs fewer bytes
// than a complete first slot.
void EDIDParser::decodeAddressableVideo() {
  if (raw_.size() > 58) hAddressable_ = raw_[56] + ((raw_[58] >> 4) & 0x0Fu) * 256u;
  if (raw_.size() > 61) vAddressable_ = raw_[59] + ((raw_[61] >> 4) & 0x0Fu) * 256u;
}

void EDIDParser::decodePorchesAndSync() {
  // The upper bits of these four values in byte 65 are not read.
  if (raw_.size() > 62) hFrontPorch_ = raw_[62];
  if (raw_.size() > 63) hSyncWidth_ = raw_[63];
  // Byte 64 holds two vertical values, the front porch in the upper nibble and the sync width in
  // the lower: 0x35 gives 3 and 5.
  if (raw_.size() > 64) vFrontPorch_ = raw_[64] >> 4;
  if (raw_.size() > 65) vSyncWidth_ = raw_[64] & 15u;
}

void EDIDParser::decodeImageSize() {
  // Width in millimetres with its upper four bits in byte 68: 0x55 and 0x20 give 85 + 2 * 256 =
  // 597.
  if (raw_.size() > 68) hImageSize_ = raw_[66] + ((raw_[68] >> 4) & 0x0Fu) * 256u;
}

void EDIDParser::decodeBorders() {
  if (raw_.size() > 69) hBorder_ = raw_[69];
  if (raw_.size() > 70) vBorder_ = raw_[70];
}

void EDIDParser::decodeInterlaceAndStereo() {
  if (raw_.size() <= 71) return;
  const uint8_t b = raw_[71];
  interlaced_ = (b & 0x80) != 0;
  // Bits 6 and 5 decide whether there is stereo at all; bit 0 only refines the kind, so it is
  // ignored when both are clear. The masked byte itself is used as the enum value.
  stereo_ = (b & 0x60) == 0 ? PreferTimingMode::NoStereo
                            : static_cast<PreferTimingMode::StereoViewingSupport>(b & 0x61);
}

// Bit 4 separates analog from digital, and for digital bit 3 separates composite from separate
// sync. Bits 2 and 1 become 1 when clear and 2 when set, and 0 fills the entries that do not apply
// to the kind. Example: 0x1E is digital separate with both bits set and gives {1, 2, 0, 2, 2}.
void EDIDParser::decodeSyncSignal() {
  if (raw_.size() <= 71) return;
  const uint8_t b = raw_[71];
  const bool bit3 = b & 0x08, bit2 = b & 0x04, bit1 = b & 0x02;
  PreferTimingMode::SyncSignal s;
  if (!(b & 0x10)) {  // analog
    s = {0, bit3 ? 1 : 0, bit2 ? 2 : 1, bit1 ? 2 : 1, 0};
  } else if (bit3) {  // digital separate
    s = {1, 2, 0, bit2 ? 2 : 1, bit1 ? 2 : 1};
  } else {  // digital composite
    s = {1, 0, bit2 ? 2 : 1, 0, bit1 ? 2 : 1};
  }
  syncSignal_ = s;
}

// The getters return copies, so a result stays valid after the next SetRaw.
std::vector<uint8_t> EDIDParser::GetRaw() const { return raw_; }
std::wstring EDIDParser::GetSN() const { return serialText_; }
std::wstring EDIDParser::GetModelName() const { return modelName_; }
std::wstring EDIDParser::GetEDIDVersion() const { return edidVersion_; }
std::wstring EDIDParser::GetEDIDRevision() const { return edidRevision_; }
std::wstring EDIDParser::GetProductCode() const { return productCodeText_; }
std::wstring EDIDParser::GetVenderCode() const { return manufacturerLetters_; }
std::wstring EDIDParser::GetWeekOfManufacture() const { return week_; }
std::wstring EDIDParser::GetYearOfManufacture() const { return year_; }
int32_t EDIDParser::GetRawProductCode() const { return rawProductCode_; }
int32_t EDIDParser::GetRawVenderCode() const { return rawManufacturerCode_; }
int32_t EDIDParser::GetIDSerialNumber() const { return idSerialNumber_; }
double EDIDParser::GetGamma() const { return gamma_; }
double EDIDParser::GetRed_x() const { return redX_; }
double EDIDParser::GetRed_y() const { return redY_; }
double EDIDParser::GetGreen_x() const { return greenX_; }
double EDIDParser::GetGreen_y() const { return greenY_; }
double EDIDParser::GetBlue_x() const { return blueX_; }
double EDIDParser::GetBlue_y() const { return blueY_; }
double EDIDParser::GetWhite_x() const { return whiteX_; }
double EDIDParser::GetWhite_y() const { return whiteY_; }
double EDIDParser::GetPixelClock() const { return pixelClock_; }
uint32_t EDIDParser::GetHorizentalScreenSize() const { return hScreenSize_; }
uint32_t EDIDParser::GetVerticalScreenSize() const { return vScreenSize_; }
uint32_t EDIDParser::GetHorizentalAddressableVideo() const { return hAddressable_; }
uint32_t EDIDParser::GetVerticalAddressableVideo() const { return vAddressable_; }
uint32_t EDIDParser::GetHorizentalFrontPorch() const { return hFrontPorch_; }
uint32_t EDIDParser::GetHorizentalSyncPulseWidth() const { return hSyncWidth_; }
uint32_t EDIDParser::GetVerticalFrontPorch() const { return static_cast<uint32_t>(vFrontPorch_); }
uint32_t EDIDParser::GetVerticalSyncPulseWidth() const { return vSyncWidth_; }
uint32_t EDIDParser::GetHorizentalAddressableImageSize() const { return hImageSize_; }
uint32_t EDIDParser::GetHorizentalBorderSize() const { return hBorder_; }
uint32_t EDIDParser::GetVerticalBorderSize() const { return vBorder_; }
uint64_t EDIDParser::GetResolutionX() const { return resolutionX_; }
uint64_t EDIDParser::GetResolutionY() const { return resolutionY_; }
bool EDIDParser::GetIsInterlacedTimingVideo() const { return interlaced_; }
PreferTimingMode::StereoViewingSupport EDIDParser::GetIsStereoVideo() const { return stereo_; }
PreferTimingMode::SyncSignal EDIDParser::GetSyncSignal() const { return syncSignal_; }
// Runs the conversion on the fixed value 625 and gives 0.6103515625, whatever block is loaded.
double EDIDParser::Test10BitsToFloat() const { return tenBitsToFloat(625); }
