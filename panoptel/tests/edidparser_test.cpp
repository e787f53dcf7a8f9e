/*
 * Checks the decoder field by field on blocks built in memory. Apart from the tests of a decoder
 * with no or empty input, the cases start from sampleBlock, overwrite the bytes under test and
 * compare what the getters answer. The checksum byte is not recomputed after such a change, so the
 * expectations rely on the decoder taking the block anyway. Each case uses a new decoder, because
 * SetRaw keeps fields that a short block cannot reach; the short-block test feeds one decoder
 * twice to show exactly that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "panoptel/edidparser.h"
#include "platform/edidbuilder.h"

namespace {

using Block = std::vector<uint8_t>;

// Fields not set here, such as the 2560x1440 timing, the 241.5 MHz clock and the colour points,
// come from the builder's defaults. The tests expect those values too, so a changed default breaks
// them.
Block sampleBlock() {
  platform::EdidFields f;
  f.manufacturer = "KWZ";
  f.productCode = 0x2701;
  f.serialNumber = 0x000003E9;
  // Exactly 13 characters, which fills the text part of a descriptor and leaves no room for a
  // closing line feed.
  f.serialText = "KWZ27Q0012345";
  f.modelName = "KW27Q Series";
  f.week = 12;
  f.year = 2024;
  return platform::buildEdid(f);
}

// Writes a display descriptor with `tag` and the raw text bytes into slot 0-3.
void putDescriptor(Block& b, int slot, uint8_t tag, const std::string& text) {
  // Slot 3 covers bytes 108 to 125, so the block must hold at least 126 bytes. Slot 0 is the place
  // of the first detailed timing.
  uint8_t* d = &b[54 + 18 * slot];
  std::fill(d, d + 18, 0x20);
  d[0] = d[1] = d[2] = d[4] = 0;
  d[3] = tag;
  // Text beyond 13 characters is cut. Shorter text is followed by spaces, and a line feed is
  // present only if the caller puts it in `text`.
  for (size_t i = 0; i < text.size() && i < 13; ++i) d[5 + i] = static_cast<uint8_t>(text[i]);
}

// The new decoder on each call keeps fields of an earlier block from hiding a value that was not
// decoded.
EDIDParser decode(const Block& b) {
  EDIDParser p;
  p.SetRaw(b);
  return p;
}

TEST(EdidParser, NewDecoderAnswersEmptyValues) {
  const EDIDParser p;
  EXPECT_TRUE(p.GetRaw().empty());
  EXPECT_EQ(p.GetSN(), L"");
  EXPECT_EQ(p.GetModelName(), L"");
  EXPECT_EQ(p.GetVenderCode(), L"");
  EXPECT_EQ(p.GetYearOfManufacture(), L"");
  EXPECT_EQ(p.GetRawProductCode(), 0);
  // 0.0 is also the answer for gamma byte 0xFF, so it does not tell an unused decoder from a block
  // that states no gamma.
  EXPECT_EQ(p.GetGamma(), 0.0);
  EXPECT_EQ(p.GetPixelClock(), 0.0);
  EXPECT_EQ(p.GetResolutionX(), 0u);
  EXPECT_FALSE(p.GetIsInterlacedTimingVideo());
  EXPECT_EQ(p.GetIsStereoVideo(), PreferTimingMode::NoStereo);
  EXPECT_EQ(p.GetSyncSignal(), (PreferTimingMode::SyncSignal{0, 0, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(p.Test10BitsToFloat(), 625.0 / 1024.0);
}

TEST(EdidParser, DecodesIdentityAndTiming) {
  const EDIDParser p = decode(sampleBlock());
  EXPECT_EQ(p.GetVenderCode(), L"KWZ");
  // K, W and Z are 11, 23 and 26 in five bits each: 01011 10111 11010 = 0x2EFA.
  EXPECT_EQ(p.GetRawVenderCode(), 0x2EFA);
  // The product code text is hexadecimal, while week, year, version and revision are decimal.
  EXPECT_EQ(p.GetProductCode(), L"2701");
  EXPECT_EQ(p.GetRawProductCode(), 0x2701);
  EXPECT_EQ(p.GetIDSerialNumber(), 1001);
  EXPECT_EQ(p.GetSN(), L"KWZ27Q0012345");
  EXPECT_EQ(p.GetModelName(), L"KW27Q Series");
  EXPECT_EQ(p.GetWeekOfManufacture(), L"12");
  EXPECT_EQ(p.GetYearOfManufacture(), L"2024");
  EXPECT_EQ(p.GetEDIDVersion(), L"1");
  EXPECT_EQ(p.GetEDIDRevision(), L"4");
  EXPECT_EQ(p.GetHorizentalScreenSize(), 60u);
  EXPECT_EQ(p.GetVerticalScreenSize(), 34u);
  EXPECT_DOUBLE_EQ(p.GetPixelClock(), 241.5);
  EXPECT_EQ(p.GetHorizentalAddressableVideo(), 2560u);
  EXPECT_EQ(p.GetVerticalAddressableVideo(), 1440u);
  EXPECT_EQ(p.GetResolutionX(), 2560u);
  EXPECT_EQ(p.GetResolutionY(), 1440u);
  EXPECT_EQ(p.GetHorizentalFrontPorch(), 48u);
  EXPECT_EQ(p.GetHorizentalSyncPulseWidth(), 32u);
  EXPECT_EQ(p.GetVerticalFrontPorch(), 3u);
  EXPECT_EQ(p.GetVerticalSyncPulseWidth(), 5u);
  EXPECT_EQ(p.GetHorizentalAddressableImageSize(), 597u);
  EXPECT_EQ(p.GetSyncSignal(), (PreferTimingMode::SyncSignal{1, 2, 0, 2, 2}));
  // 10-bit coordinates: within one step of the builder's values.
  EXPECT_NEAR(p.GetRed_x(), 0.640, 1.0 / 1024);
  EXPECT_NEAR(p.GetGreen_y(), 0.600, 1.0 / 1024);
  EXPECT_NEAR(p.GetBlue_y(), 0.060, 1.0 / 1024);
  EXPECT_NEAR(p.GetWhite_x(), 0.3127, 1.0 / 1024);
}

TEST(EdidParser, ChromaticityIsTheTenBitFraction) {
  Block b = sampleBlock();
  // Bytes 25 and 26 hold the two lowest bits of each coordinate, bytes 27 to 34 the upper eight.
  // Red x is 0xA3 * 4 + 3 = 655, so 655 / 1024 = 0.6396. The four pairs in this byte all differ,
  // so a mixed-up shift shows.
  b[25] = 0b11'01'10'00;  // red x low bits 3, red y 1, green x 2, green y 0
  b[26] = 0b00'11'00'01;
  b[27] = 0xA3;
  b[28] = 0x54;
  b[29] = 0x4C;
  b[30] = 0x99;
  b[31] = 0x26;
  b[32] = 0x0F;
  b[33] = 0x50;
  b[34] = 0x54;
  const EDIDParser p = decode(b);
  // Dividing by 1024 is exact in binary, so equality can be asked for instead of a tolerance.
  EXPECT_DOUBLE_EQ(p.GetRed_x(), ((0xA3 << 2) | 3) / 1024.0);
  EXPECT_DOUBLE_EQ(p.GetRed_y(), ((0x54 << 2) | 1) / 1024.0);
  EXPECT_DOUBLE_EQ(p.GetGreen_x(), ((0x4C << 2) | 2) / 1024.0);
  EXPECT_DOUBLE_EQ(p.GetGreen_y(), (0x99 << 2) / 1024.0);
  EXPECT_DOUBLE_EQ(p.GetBlue_x(), (0x26 << 2) / 1024.0);
  EXPECT_DOUBLE_EQ(p.GetBlue_y(), ((0x0F << 2) | 3) / 1024.0);
  EXPECT_DOUBLE_EQ(p.GetWhite_x(), (0x50 << 2) / 1024.0);
  EXPECT_DOUBLE_EQ(p.GetWhite_y(), ((0x54 << 2) | 1) / 1024.0);
}

struct ByteCase {
  int offset;
  uint8_t value;
  double gamma;
};

TEST(EdidParser, GammaFollowsTheDecoderRule) {
  // floor((b / 256 * 2.54 + 1) * 10 + 0.5) / 10, and 0xFF for none.
  const ByteCase cases[] = {{23, 0x78, 2.2}, {23, 0x00, 1.0}, {23, 0xFE, 3.5}, {23, 0xFF, 0.0}, {23, 0x50, 1.8}};
  // Byte 0x50 gives 80 / 256 * 2.54 + 1 = 1.794; times ten plus 0.5 is 18.44, cut to 18, so 1.8.
  // 0xFE is the largest byte that still gives a gamma.
  for (const auto& c : cases) {
    Block b = sampleBlock();
    b[c.offset] = c.value;
    // The cast makes the message show a number; a uint8_t would be streamed as a character.
    EXPECT_DOUBLE_EQ(decode(b).GetGamma(), c.gamma) << "byte 23 = " << int(c.value);
  }
}

TEST(EdidParser, IdentityTextRules) {
  struct Case {
    uint8_t b8, b9, b10, b11, week, year;
    const wchar_t* letters;
    const wchar_t* product;
    const wchar_t* weekText;
    const wchar_t* yearText;
  };
  // Letters are five-bit values added to 0x40: 0x0443 splits into 1, 2, 3 for ABC, 0 gives '@' and
  // 31 gives '_', without a check that the result is a letter. The product code is stored low byte
  // first, so 0x2B, 0x0A reads as 0x0A2B. The year is 1990 plus the byte, and the week is passed
  // on unchanged, even 0 and 255.
  const Case cases[] = {
      {0x04, 0x43, 0x2B, 0x0A, 255, 0, L"ABC", L"A2B", L"255", L"1990"},
      {0x00, 0x00, 0x00, 0x00, 0, 34, L"@@@", L"0", L"0", L"2024"},
      {0x7F, 0xFF, 0xFF, 0xFF, 52, 255, L"___", L"FFFF", L"52", L"2245"},
  };
  for (const auto& c : cases) {
    Block b = sampleBlock();
    b[8] = c.b8;
    b[9] = c.b9;
    b[10] = c.b10;
    b[11] = c.b11;
    b[16] = c.week;
    b[17] = c.year;
    const EDIDParser p = decode(b);
    EXPECT_EQ(p.GetVenderCode(), c.letters);
    EXPECT_EQ(p.GetProductCode(), c.product);
    EXPECT_EQ(p.GetWeekOfManufacture(), c.weekText);
    EXPECT_EQ(p.GetYearOfManufacture(), c.yearText);
  }
}

TEST(EdidParser, NegativeIdSerialNumber) {
  Block b = sampleBlock();
  // The four bytes form one signed 32-bit number, so all bits set reads as -1.
  b[12] = b[13] = b[14] = b[15] = 0xFF;
  EXPECT_EQ(decode(b).GetIDSerialNumber(), -1);
}

TEST(EdidParser, PixelClockAndAddressableVideo) {
  Block b = sampleBlock();
  // Low byte first in units of 10 kHz: 0x3A02 = 14850, which is 148.50 MHz.
  b[54] = 0x02;
  b[55] = 0x3A;
  // The low eight bits of the width; the high nibble of byte 58 supplies the upper four: 0x780 =
  // 1920.
  b[56] = 0x80;
  b[58] = 0x70;
  const EDIDParser p = decode(b);
  EXPECT_DOUBLE_EQ(p.GetPixelClock(), 148.5);
  EXPECT_EQ(p.GetHorizentalAddressableVideo(), 1920u);
  // Asked for separately because the decoder fills this value in another step, one that needs a
  // longer block.
  EXPECT_EQ(p.GetResolutionX(), 1920u);
}

TEST(EdidParser, PorchesIgnoreTheHighBitsOfByte65) {
  Block b = sampleBlock();
  b[62] = 0x58;
  b[63] = 0x2C;
  // Holds two four-bit values: the vertical front porch 4 in the high nibble and the sync width 5
  // in the low one.
  b[64] = 0x45;
  b[65] = 0xFF;  // would add 256 to each value under the EDID standard
  const EDIDParser p = decode(b);
  EXPECT_EQ(p.GetHorizentalFrontPorch(), 0x58u);
  EXPECT_EQ(p.GetHorizentalSyncPulseWidth(), 0x2Cu);
  EXPECT_EQ(p.GetVerticalFrontPorch(), 4u);
  EXPECT_EQ(p.GetVerticalSyncPulseWidth(), 5u);
}

TEST(EdidParser, Byte71Flags) {
  struct Case {
    uint8_t flags;
    // Filled in member order. In the last three members 0 means the item does not apply to this
    // sync type, while 1 and 2 stand for a clear and a set bit.
    PreferTimingMode::SyncSignal sync;
    bool interlaced;
    PreferTimingMode::StereoViewingSupport stereo;
  };
  using namespace PreferTimingMode;
  // Bit 7 is the interlace flag, bits 4 to 1 describe the sync, and bits 6, 5 and 0 together
  // choose the stereo mode. So 0x61 has 11 and 1 for side by side, 0x41 has 10 and 1 for two-way
  // left, and 0x01 alone still means no stereo.
  const Case cases[] = {
      {0x1E, {1, 2, 0, 2, 2}, false, NoStereo},  // digital separate, both positive
      {0x18, {1, 2, 0, 1, 1}, false, NoStereo},  // digital separate, both negative
      {0x1C, {1, 2, 0, 2, 1}, false, NoStereo},  // digital separate, vertical positive, horizontal negative
      {0x1A, {1, 2, 0, 1, 2}, false, NoStereo},  // digital separate, vertical negative, horizontal positive
      {0x06, {0, 0, 2, 2, 0}, false, NoStereo},  // analog composite, serrations, all three signals
      {0x08, {0, 1, 1, 1, 0}, false, NoStereo},  // analog bipolar composite
      {0x14, {1, 0, 2, 0, 1}, false, NoStereo},  // digital composite with serrations
      {0x80, {0, 0, 1, 1, 0}, true, NoStereo},
      {0x20, {0, 0, 1, 1, 0}, false, FieldSequentialRight},
      {0x01, {0, 0, 1, 1, 0}, false, NoStereo},
      {0x61, {0, 0, 1, 1, 0}, false, SideBySideInterleaved},
      {0x41, {0, 0, 1, 1, 0}, false, TwoWayInterleavedLeft},
  };
  for (const auto& c : cases) {
    Block b = sampleBlock();
    b[71] = c.flags;
    const EDIDParser p = decode(b);
    EXPECT_EQ(p.GetSyncSignal(), c.sync) << "byte 71 = " << int(c.flags);
    EXPECT_EQ(p.GetIsInterlacedTimingVideo(), c.interlaced) << "byte 71 = " << int(c.flags);
    EXPECT_EQ(p.GetIsStereoVideo(), c.stereo) << "byte 71 = " << int(c.flags);
  }
}

TEST(EdidParser, SerialTextRules) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> slots;  // slot -> text for tag 0xFF
    const wchar_t* expected;
  };
  // A rejected first serial slot still decides the result, unlike a rejected model name. The
  // literal after \x01 is split because C and D would otherwise be read as further hex digits.
  const Case cases[] = {
      {"line feed ends the text", {{1, "ABC123\n      "}}, L"ABC123"},
      {"13 printable characters", {{1, "ABCDEFGHIJKLM"}}, L"ABCDEFGHIJKLM"},
      {"control byte empties it, later slot ignored", {{1, "AB\x01" "CD"}, {3, "GOOD\n"}}, L""},
      {"first slot wins", {{2, "FIRST\n"}, {3, "SECOND\n"}}, L"FIRST"},
      {"byte above 0x7E", {{1, "AB\x7F"}}, L""},
  };
  for (const auto& c : cases) {
    Block b = sampleBlock();
    // Replaces the builder's own descriptors with a tag that is neither serial nor name, so only
    // the texts of the case can be found.
    for (int s = 1; s < 4; ++s) putDescriptor(b, s, 0x10, "");
    for (const auto& [slot, text] : c.slots) putDescriptor(b, slot, 0xFF, text);
    EXPECT_EQ(decode(b).GetSN(), c.expected) << c.name;
  }
}

TEST(EdidParser, ModelNameRules) {
  Block b = sampleBlock();
  putDescriptor(b, 1, 0xFC, "FIRST\n");
  // Among valid name slots the last one wins, the reverse of the rule for serial texts.
  putDescriptor(b, 2, 0xFC, "LATER\n");
  putDescriptor(b, 3, 0x10, "");
  EXPECT_EQ(decode(b).GetModelName(), L"LATER");

  putDescriptor(b, 2, 0xFC, "BAD\xC3\xA9");  // a byte above 0x7E: skipped
  EXPECT_EQ(decode(b).GetModelName(), L"FIRST");

  // Only the rejected name in slot 2 is left now, so there is no earlier name to fall back on.
  putDescriptor(b, 1, 0x10, "");
  EXPECT_EQ(decode(b).GetModelName(), L"");
}

TEST(EdidParser, TheTagOfADetailedTimingSlotIsNotChecked) {
  // The leading zero bytes of a display descriptor are not examined: a
  // timing whose fourth byte happens to be 0xFF is read as a serial slot.
  Block b = sampleBlock();
  for (int s = 1; s < 4; ++s) putDescriptor(b, s, 0x10, "");
  // Byte 57 is the fourth byte of the slot at 54, where a descriptor has its tag; the text then
  // starts at byte 59, the slot's sixth.
  b[57] = 0xFF;
  const std::string text = "TIMINGTEXT\n";
  for (size_t i = 0; i < text.size(); ++i) b[59 + i] = static_cast<uint8_t>(text[i]);
  EXPECT_EQ(decode(b).GetSN(), L"TIMINGTEXT");
}

// Short blocks: a step runs only when the block is longer than what it needs;
// the fields of the other steps keep their values from the earlier block.
TEST(EdidParser, ShortBlocksKeepTheFieldsTheyCannotReach) {
  Block first = sampleBlock();
  // The second block differs from the first in a field of each step, so each getter shows which
  // block it was last decoded from.
  Block second = first;
  second[8] = 0x04;  // ABC
  second[9] = 0x43;
  second[18] = 2;
  second[23] = 0x00;  // gamma 1.0
  second[56] = 0x80;  // 1920 wide
  second[58] = 0x70;
  second[71] = 0x18;
  putDescriptor(second, 3, 0xFC, "LASTSLOT\n");  // slot 4 (bytes 108-125)

  struct Case {
    size_t size;
    const wchar_t* letters;
    const wchar_t* version;
    double gamma;
    uint32_t hActive;
    uint64_t resolutionX;
    PreferTimingMode::SyncSignal sync;
    const wchar_t* model;
  };
  const PreferTimingMode::SyncSignal oldSync{1, 2, 0, 2, 2}, newSync{1, 2, 0, 1, 1};
  // Each size sits at the edge of a step: 10 bytes reach byte 9 for the letters, 19 reach the
  // version, 59 reach byte 58 and 72 reach byte 71. The width changes at 59 but the resolution
  // only at 73, so between these sizes the two getters disagree: 1920 against 2560.
  const Case cases[] = {
      {0, L"KWZ", L"1", 2.2, 2560, 2560, oldSync, L"KW27Q Series"},
      {10, L"ABC", L"1", 2.2, 2560, 2560, oldSync, L"KW27Q Series"},
      {19, L"ABC", L"2", 2.2, 2560, 2560, oldSync, L"KW27Q Series"},
      {59, L"ABC", L"2", 1.0, 1920, 2560, oldSync, L"KW27Q Series"},
      {72, L"ABC", L"2", 1.0, 1920, 2560, newSync, L"KW27Q Series"},  // descriptor 1 needs 73
      {73, L"ABC", L"2", 1.0, 1920, 1920, newSync, L"KW27Q Series"},
      {126, L"ABC", L"2", 1.0, 1920, 1920, newSync, L"KW27Q Series"},  // texts need 127
      {127, L"ABC", L"2", 1.0, 1920, 1920, newSync, L"LASTSLOT"},
  };
  for (const auto& c : cases) {
    EDIDParser p;
    p.SetRaw(first);
    p.SetRaw(Block(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(c.size)));
    // The raw block is replaced even when the fields are not, so after a short block the two can
    // stem from different inputs.
    EXPECT_EQ(p.GetRaw().size(), c.size);
    EXPECT_EQ(p.GetVenderCode(), c.letters) << c.size;
    EXPECT_EQ(p.GetEDIDVersion(), c.version) << c.size;
    EXPECT_DOUBLE_EQ(p.GetGamma(), c.gamma) << c.size;
    EXPECT_EQ(p.GetHorizentalAddressableVideo(), c.hActive) << c.size;
    EXPECT_EQ(p.GetResolutionX(), c.resolutionX) << c.size;
    EXPECT_EQ(p.GetSyncSignal(), c.sync) << c.size;
    EXPECT_EQ(p.GetModelName(), c.model) << c.size;
    EXPECT_EQ(p.GetSN(), L"KWZ27Q0012345") << c.size;  // the same serial slot in both
  }
}

TEST(EdidParser, EmptyBlockOnANewDecoderChangesNothing) {
  EDIDParser p;
  p.SetRaw({});
  EXPECT_EQ(p.GetVenderCode(), L"");
  EXPECT_EQ(p.GetModelName(), L"");
  EXPECT_EQ(p.GetHorizentalAddressableVideo(), 0u);
}

TEST(EdidParser, ALongerBlockDecodesItsFirst128Bytes) {
  Block b = sampleBlock();
  // The filler equals the serial tag 0xFF, so reading it as further descriptors could show up in
  // the texts.
  b.resize(256, 0xFF);
  const EDIDParser p = decode(b);
  EXPECT_EQ(p.GetModelName(), L"KW27Q Series");
  EXPECT_EQ(p.GetRaw().size(), 256u);
}

TEST(EdidParser, CopiesCarryTheBlockAndEveryField) {
  EDIDParser source = decode(sampleBlock());
  const EDIDParser copy = source;
  EDIDParser assigned;
  assigned = source;
  // Must come after the copy and the assignment, as the move may leave `source` empty.
  EDIDParser moved = std::move(source);
  // The casts give the list one element type; &copy points to const and the other two do not, so
  // the type could not be deduced.
  for (const EDIDParser* p : {&copy, static_cast<const EDIDParser*>(&assigned), static_cast<const EDIDParser*>(&moved)}) {
    EXPECT_EQ(p->GetRaw(), sampleBlock());
    EXPECT_EQ(p->GetModelName(), L"KW27Q Series");
    EXPECT_EQ(p->GetSN(), L"KWZ27Q0012345");
    EXPECT_EQ(p->GetResolutionY(), 1440u);
    EXPECT_DOUBLE_EQ(p->GetPixelClock(), 241.5);
  }
}

}  // namespace
