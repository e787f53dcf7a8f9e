// The calibration command codec on its own: golden packets, the chunking of
// gamma tables, the table, matrix, uniformity and time encodings, the reply
// checks and the refusal of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

#include "CalibrationCodec.h"

namespace codec = ostrelink::codec;
using codec::Bytes;
using codec::Matrix;
using codec::Packet;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

Bytes Concat(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// std::tm counts years from 1900 and months from 0, so 5 March 2024 is stored as 124, 2 and 5.
// Seconds, weekday and the rest stay 0.
std::tm Time(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

// Its 18 data bytes are all zero in the golden packets, since a diagonal element is stored as its
// difference from 1.
const Matrix kIdentity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// Lets a builder with an output parameter be called inside a table initializer. It uses EXPECT
// because a fatal ASSERT returns without a value and cannot stand in a function that returns one.
Packet Built(int (*build)(uint8_t, const Matrix&, Packet*), uint8_t scaler, const Matrix& m) {
  Packet p;
  EXPECT_EQ(build(scaler, m, &p), 0);
  return p;
}

// A reply as the service hands it on: length byte, 0x91, status, function, data.
Bytes Reply(uint8_t function, const Bytes& data, uint8_t status = 0) {
  // The low bits of the first byte count what follows it: 0x91, status, function and the data.
  // With 16 data bytes that is 19, so the byte is 0x93 and the whole reply is 20 bytes long.
  Bytes r = {static_cast<uint8_t>(0x80 | (3 + data.size())), 0x91, status, function};
  return Concat(r, data);
}

}  // namespace

TEST(CalibrationCodec, EveryOperationBuildsItsGoldenPacket) {
  Packet userMatrix, userMatrixRead, presetRead, rgb, time;
  ASSERT_EQ(codec::BuildSetUserCalibrationMatrix(1, 0, kIdentity, &userMatrix), 0);
  ASSERT_EQ(codec::BuildGetUserCalibrationMatrix(2, 0, &userMatrixRead), 0);
  ASSERT_EQ(codec::BuildGetPresetColorAdditionalMatrix(1, &presetRead), 0);
  ASSERT_EQ(codec::BuildSetupRgbPattern(3, 0x1234, 0, 0xFFFF, &rgb), 0);
  ASSERT_EQ(codec::BuildSetCalibrationTime(1, Time(2024, 3, 5, 14, 30), &time), 0);
  // reply is the length the packet asks to read back, 0 for a plain write. In the reads it is the
  // data size plus 6: 18 matrix bytes give 24, the preset matrix with its one extra byte 25, the
  // time with mode and five fields 12.
  const struct {
    const char* what;
    Packet packet;
    Bytes bytes;
    int delay;
    int reply;
  } cases[] = {
      {"set colour mode", codec::BuildSetCurrentUserColorMode(2), {0x83, 0x90, 0x01, 0x02}, 100, 0},
      {"get colour mode", codec::BuildGetCurrentUserColorMode(), {0x82, 0x91, 0x01}, 100, 11},
      {"setup", codec::BuildSetupUserCalibrationData(5), {0x83, 0x90, 0x02, 0x05}, 350, 0},
      {"user matrix", userMatrix, Concat({0x96, 0x90, 0x04, 0x01, 0x12}, Bytes(18, 0)), 100, 0},
      {"user matrix read", userMatrixRead, {0x84, 0x91, 0x04, 0x02, 0x12}, 100, 24},
      {"rgb pattern", rgb, {0x89, 0x90, 0x10, 0x03, 0x34, 0x12, 0x00, 0x00, 0xFF, 0xFF}, 100, 0},
      // 5 March 2024, 14:30: day 5, month 3, year 24, hour 14, minute 30.
      {"time", time, {0x88, 0x90, 0x40, 0x01, 5, 3, 24, 14, 30}, 100, 0},
      {"time read", codec::BuildGetCalibrationTime(2), {0x83, 0x91, 0x40, 0x02}, 100, 12},
      {"clear uniformity", codec::BuildClearUserCalibrationUniformityData(3), {0x83, 0x90, 0x70, 0x03}, 100, 0},
      {"save uniformity", codec::BuildSaveUserCalibrationUniformityData(), {0x82, 0x90, 0x73}, 100, 0},
      {"uniformity", codec::BuildSetUserCalibrationUniformity(1, 7), {0x84, 0x90, 0x74, 0x01, 0x07}, 100, 0},
      {"uniformity read", codec::BuildGetUserCalibrationUniformity(1), {0x83, 0x91, 0x74, 0x01}, 100, 7},
      {"preset matrix", Built(codec::BuildSetPresetColorAdditionalMatrix, 0, kIdentity),
       Concat({0x95, 0x90, 0x20, 0x12}, Bytes(18, 0)), 100, 0},
      {"preset matrix read", presetRead, {0x83, 0x91, 0x20, 0x12}, 100, 25},
      {"preset status on", codec::BuildSetPresetColorAdditionalMatrixStatus(true), {0x83, 0x90, 0x21, 0x02}, 100, 0},
      {"preset status off", codec::BuildSetPresetColorAdditionalMatrixStatus(false), {0x83, 0x90, 0x21, 0x01}, 100,
       0},
      {"preset status read", codec::BuildGetPresetColorAdditionalMatrixStatus(), {0x82, 0x91, 0x21}, 100, 7},
      {"panel matrix read", codec::BuildGetPanelDefaultMatrix(), {0x82, 0x91, 0x22}, 100, 16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.packet.bytes, c.bytes) << c.what;
    EXPECT_EQ(c.packet.delayMs, c.delay) << c.what;
    EXPECT_EQ(c.packet.replyLength, c.reply) << c.what;
    // The length byte counts the bytes after it.
    EXPECT_EQ(c.packet.bytes[0], 0x80 | (c.packet.bytes.size() - 1)) << c.what;
  }
}

TEST(CalibrationCodec, GammaStepsByScalerAndGammaType) {
  const struct {
    uint8_t scaler, gamma;
    int result, values;
  } cases[] = {
      {0, 0x01, 0, 65},  {0, 0x03, 0, 65},   {0, 0xF1, 0, 268},  {1, 0x02, 0, 129},
      {1, 0xF2, 0, 1091}, {1, 0x00, -1, -5}, {0, 0x04, -1, -5},  {0, 0xF4, -1, -5},
      {2, 0x01, -1, -5},  {1, 0xF0, -1, -5},
  };
  for (const auto& c : cases) {
    // -5 is a marker: a refused pair must leave the output as it was, so the same number stands in
    // those rows as the expected value.
    int values = -5;
    EXPECT_EQ(codec::GammaStep(c.scaler, c.gamma, &values), c.result) << int(c.scaler) << "/" << int(c.gamma);
    EXPECT_EQ(values, c.values) << int(c.scaler) << "/" << int(c.gamma);
  }
}

TEST(CalibrationCodec, PostGammaWriteOfScalerOneGoesOutInNineteenChunks) {
  const auto curve = [](double x) { return std::pow(x, 1 / 2.2); };
  std::vector<Packet> packets;
  ASSERT_EQ(codec::BuildGammaWrite(1, 0xF2, 0x11, curve, &packets), 0);
  ASSERT_EQ(packets.size(), 19u);
  Bytes table, sent;
  ASSERT_EQ(codec::EncodeGammaTable(1, 0xF2, curve, &table), 0);
  ASSERT_EQ(table.size(), 2182u);
  for (size_t i = 0; i < packets.size(); ++i) {
    const Packet& p = packets[i];
    // The table has 1091 values of two bytes, 2182 in all: 18 chunks of 118 carry 2124 and the
    // last one the remaining 58.
    const size_t n = i < 18 ? 118 : 58;
    const size_t offset = i * 118;
    ASSERT_EQ(p.bytes.size(), 8 + n) << i;
    // The length byte counts the 7 header bytes after it and the data: 0x87 + 118 = 0xFD. The
    // offset goes low byte first, so chunk 3 at 354 = 0x0162 sends 0x62 0x01.
    EXPECT_EQ(Bytes(p.bytes.begin(), p.bytes.begin() + 8),
              (Bytes{static_cast<uint8_t>(0x87 + n), 0x90, 0x03, 0xF2, 0x11, static_cast<uint8_t>(n),
                     static_cast<uint8_t>(offset & 0xFF), static_cast<uint8_t>(offset >> 8)}))
        << i;
    EXPECT_EQ(p.delayMs, i < 18 ? 100 : 150) << i;
    EXPECT_EQ(p.replyLength, 0);
    sent.insert(sent.end(), p.bytes.begin() + 8, p.bytes.end());
  }
  EXPECT_EQ(sent, table);
}

TEST(CalibrationCodec, PreGammaReadOfScalerZeroAsksForSevenChunksAndDecodesSixtyFiveValues) {
  std::vector<Packet> packets;
  ASSERT_EQ(codec::BuildGammaRead(0, 0x01, 0x00, &packets), 0);
  // 65 values packed two to three bytes, with the odd one padded, take 99 bytes and the two
  // markers make 101; that is six chunks of 16 and one of 5 at offset 96.
  ASSERT_EQ(packets.size(), 7u);
  EXPECT_EQ(packets[0].bytes, (Bytes{0x87, 0x91, 0x03, 0x01, 0x00, 16, 0x00, 0x00}));
  EXPECT_EQ(packets[6].bytes, (Bytes{0x87, 0x91, 0x03, 0x01, 0x00, 5, 96, 0x00}));
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(packets[i].replyLength, (i < 6 ? 16 : 5) + 6) << i;
    EXPECT_EQ(packets[i].delayMs, 100);
  }

  // The scaler hands back the table a chunk at a time.
  const auto curve = [](double x) { return x * x; };
  Bytes stored;
  ASSERT_EQ(codec::EncodeGammaTable(0, 0x01, curve, &stored), 0);
  ASSERT_EQ(stored.size(), 101u);
  Bytes collected;
  size_t offset = 0;
  for (const Packet& p : packets) {
    // Byte 5 of the request is the number of table bytes it asks for, so the loop plays the scaler
    // by cutting just that much out of stored.
    const size_t n = p.bytes[5];
    const Bytes reply = Reply(0x03, Bytes(stored.begin() + offset, stored.begin() + offset + n));
    ASSERT_EQ(reply.size(), static_cast<size_t>(p.replyLength - 2));
    // Appends the data to collected, so the chunks have to be parsed in the order in which they
    // were requested.
    ASSERT_EQ(codec::ParseGammaChunk(p, reply, &collected), 0);
    offset += n;
  }
  std::vector<double> values;
  ASSERT_EQ(codec::FinishGammaRead(0, 0x01, collected, &values), 0);
  ASSERT_EQ(values.size(), 65u);
  for (int i = 0; i < 65; ++i) {
    const double x = i / 64.0;
    // Values past the second marker are stored in steps of 16 / 16383, the coarsest in this table,
    // and that bound is used for all of them.
    EXPECT_NEAR(values[i], curve(x), 16.0 / 16383) << i;
  }

  // A chunk with a bad status, function or size is refused and appends nothing.
  Bytes before = collected;
  const Bytes good = Reply(0x03, Bytes(16, 0));
  Bytes badStatus = Reply(0x03, Bytes(16, 0), 1);
  Bytes badFunction = Reply(0x04, Bytes(16, 0));
  Bytes shortReply(good.begin(), good.end() - 1);
  for (const Bytes& bad : {badStatus, badFunction, shortReply}) {
    EXPECT_EQ(codec::ParseGammaChunk(packets[0], bad, &collected), -6);
    EXPECT_EQ(collected, before);
  }
  // One byte less than the 101 of this table counts as a bad reply and gives -6, whereas
  // DecodeGammaTable called directly answers a wrong size with -1.
  EXPECT_EQ(codec::FinishGammaRead(0, 0x01, Bytes(100, 0), &values), -6);
}

TEST(CalibrationCodec, PostGammaTableOfScalerZeroKeepsItsGroupOrder) {
  // Value k of the table is k + 1 (out of 1023), so every slot names its value.
  const auto& codes = codec::PostGammaCodes(0);
  ASSERT_EQ(codes.size(), 268u);
  std::map<double, int> index;
  // Maps each sampling position back to its number. Looking up a double works because the encoder
  // is expected to form the very same quotient; at() throws for a position that is not in the
  // list.
  for (size_t k = 0; k < codes.size(); ++k) index[codes[k] / 65535.0] = static_cast<int>(k);
  const auto curve = [&](double x) { return (index.at(x) + 1) / 1023.0; };
  Bytes table;
  ASSERT_EQ(codec::EncodeGammaTable(0, 0xF1, curve, &table), 0);
  // 137 groups of three bytes offer 274 slots for 268 values, so 6 stay empty: one each in groups
  // 2 and 4, both in 8 and 136.
  ASSERT_EQ(table.size(), 411u);
  // Each group packs two 10-bit values: slot 1 spans the low 6 bits of the first byte and the high
  // 4 of the second, slot 2 the low 2 bits of the second and the whole third byte. In group 135,
  // 267 = 0x10B is split into 0x10 and 0xB, and 268 = 0x10C into 1 and 0x0C.
  auto slot1 = [&](int group) { return ((table[3 * group] & 0x3F) << 4) | (table[3 * group + 1] >> 4); };
  auto slot2 = [&](int group) { return ((table[3 * group + 1] & 0x03) << 8) | table[3 * group + 2]; };
  // Groups numbered from 0 here: {slot 1, slot 2} as value number + 1, 0 empty.
  const std::map<int, std::pair<int, int>> expected = {
      {0, {1, 2}},   {1, {3, 4}},    {2, {5, 0}},     {3, {7, 6}},     {4, {0, 8}},     {5, {9, 10}},
      {6, {11, 12}}, {7, {13, 14}},  {8, {0, 0}},     {9, {15, 16}},   {10, {17, 18}},  {135, {267, 268}},
      {136, {0, 0}},
  };
  for (const auto& [group, slots] : expected) {
    EXPECT_EQ(slot1(group), slots.first) << group;
    EXPECT_EQ(slot2(group), slots.second) << group;
  }
  std::vector<double> values;
  ASSERT_EQ(codec::DecodeGammaTable(0, 0xF1, table, &values), 0);
  ASSERT_EQ(values.size(), 268u);
  // Decoding restores the curve order, although value 7 is stored ahead of value 6 and some slots
  // are empty. k + 1 is a whole 10-bit value, so no rounding tolerance is needed.
  for (int k = 0; k < 268; ++k) EXPECT_DOUBLE_EQ(values[k], (k + 1) / 1023.0) << k;
}

TEST(CalibrationCodec, PostGammaOfScalerOneIsHighByteFirstAndAsksTheCurveOnlyAboutZeroToOne) {
  double largest = 0;
  const auto curve = [&](double x) {
    largest = std::max(largest, x);
    return x;
  };
  Bytes table;
  ASSERT_EQ(codec::EncodeGammaTable(1, 0xF3, curve, &table), 0);
  ASSERT_EQ(table.size(), 2182u);
  EXPECT_LE(largest, 1.0);
  // The last value is full scale, 16383 = 0x3FFF.
  EXPECT_EQ(table[2180], 0x3F);
  EXPECT_EQ(table[2181], 0xFF);
  // Code 2048 is the 51st sample: 2048 / 0xFFFFF x 16383 = 32.
  EXPECT_EQ(codec::PostGammaCodes(1)[50], 2048u);
  EXPECT_EQ(table[100], 0x00);
  EXPECT_EQ(table[101], 32);
  std::vector<double> values;
  ASSERT_EQ(codec::DecodeGammaTable(1, 0xF3, table, &values), 0);
  ASSERT_EQ(values.size(), 1091u);
  for (size_t k = 0; k < values.size(); ++k)
    EXPECT_NEAR(values[k], std::min(codec::PostGammaCodes(1)[k] / 1048575.0, 1.0), 0.5 / 16383) << k;
}

// A pre-gamma curve that never passes a boundary comes back at its own
// scale: the marker 0xFF says "no scaling from here", and the values were
// not scaled either.
TEST(CalibrationCodec, PreGammaCurvesThatStayBelowABoundaryComeBackWithinOneStep) {
  // marker1 and marker2 are the last two bytes of the table, each the index of the last value
  // before the step widens, or 0xFF if that never happens.
  const struct {
    const char* what;
    uint8_t scaler;
    double slope;
    int values;
    double fullScale;
    uint8_t marker1, marker2;
  } cases[] = {
      {"scaler 0, 0.05x: no boundary reached", 0, 0.05, 65, 16383, 0xFF, 0xFF},
      {"scaler 1, 0.2x: the first boundary only", 1, 0.2, 129, 65535, 39, 0xFF},
      {"scaler 0, x: both boundaries", 0, 1.0, 65, 16383, 3, 15},
      {"scaler 1, x: both boundaries", 1, 1.0, 129, 65535, 7, 31},
  };
  for (const auto& c : cases) {
    const auto curve = [&](double x) { return c.slope * x; };
    Bytes table;
    ASSERT_EQ(codec::EncodeGammaTable(c.scaler, 0x02, curve, &table), 0) << c.what;
    EXPECT_EQ(table[table.size() - 2], c.marker1) << c.what;
    EXPECT_EQ(table[table.size() - 1], c.marker2) << c.what;
    std::vector<double> values;
    ASSERT_EQ(codec::DecodeGammaTable(c.scaler, 0x02, table, &values), 0) << c.what;
    ASSERT_EQ(values.size(), static_cast<size_t>(c.values)) << c.what;
    for (int i = 0; i < c.values; ++i) {
      const double x = static_cast<double>(i) / (c.values - 1);
      const double y = curve(x) * c.fullScale;
      // The bytes are promoted to int, so 0xFF + 1 is 256, beyond the last index of either table,
      // and the finer step applies to the end. With markers 3 and 15, values 0 to 3 have step 1, 4
      // to 15 step 4 and the rest step 16.
      const int u1 = table[table.size() - 2] + 1, u2 = table[table.size() - 1] + 1;
      const double step = (i >= u2 && i >= u1 ? 16 : i >= u1 ? 4 : 1) / c.fullScale;
      EXPECT_NEAR(values[i], curve(x), step) << c.what << " value " << i << " (" << y << ")";
    }
  }
}

// A huge but finite curve value is past full scale like any other: its
// entries go out as the table's maximum, byte for byte as a value of 2 does,
// never as black.
TEST(CalibrationCodec, HugeFiniteGammaValuesGoOutAsTheTablesMaximum) {
  // Times 16383 even 1e15 is beyond a signed 64-bit integer, and C++ leaves such a conversion
  // undefined, so the limit has to be applied while the value is still a double.
  const double huge[] = {1e15, 1e300, std::numeric_limits<double>::max()};
  const struct {
    uint8_t scaler, gammaType;
  } tables[] = {{0, 0x01}, {0, 0xF1}, {1, 0x01}, {1, 0xF1}};
  for (const auto& t : tables) {
    for (const double h : huge) {
      // In the second round the lower half keeps normal values, so the markers and the change into
      // the clipped part are compared as well.
      for (const bool upperHalf : {false, true}) {
        char trace[96];
        std::snprintf(trace, sizeof trace, "scaler %d type 0x%02X value %g %s", t.scaler, t.gammaType, h,
                      upperHalf ? "from x = 0.5" : "everywhere");
        // Makes two curves that differ in the height they reach, h or 2. The inner lambda copies
        // what it needs, since past is gone once the outer call returns.
        auto curve = [&](double past) {
          return [=](double x) { return upperHalf && x < 0.5 ? x : past; };
        };
        Bytes table, reference;
        ASSERT_EQ(codec::EncodeGammaTable(t.scaler, t.gammaType, curve(h), &table), 0) << trace;
        ASSERT_EQ(codec::EncodeGammaTable(t.scaler, t.gammaType, curve(2.0), &reference), 0) << trace;
        EXPECT_EQ(table, reference) << trace;
      }
    }
  }
}

TEST(CalibrationCodec, MatrixElementsAndTheirWords) {
  uint16_t word = 0;
  ASSERT_EQ(codec::EncodeMatrixElement(0, -0.5, &word), 0);
  // Bit 0 counts as -1 and the bits from 15 downwards as 1/2, 1/4 and so on: -0.5 is -1 + 0.5 =
  // 0x8001, and -0.75 is -1 + 0.25 = 0x4001.
  EXPECT_EQ(word, 0x8001);
  Packet p;
  ASSERT_EQ(codec::BuildSetUserCalibrationMatrix(1, 0, {{1, -0.5, 0}, {0, 1, 0}, {0, 0, 0.5}}, &p), 0);
  EXPECT_EQ(p.bytes[7], 0x01);  // element (0, 1), low byte first
  EXPECT_EQ(p.bytes[8], 0x80);
  EXPECT_EQ(p.bytes[21], 0x01);  // the diagonal 0.5 is stored as -0.5
  EXPECT_EQ(p.bytes[22], 0x80);

  const struct {
    uint8_t scaler;
    double value;
    uint16_t word;
  } words[] = {
      {0, 0.0, 0x0000}, {0, 0.5, 0x8000}, {0, -1.0, 0x0001}, {0, 0.25, 0x4000},
      // Scaler 0 keeps 9 fraction bits (down to bit 7), scaler 1 eleven.
      {0, 1.0 / 1024, 0x0000}, {1, 1.0 / 1024, 0x0040}, {1, -0.75, 0x4001},
  };
  // 1/1024 lands on bit 6: scaler 1 keeps it as 0x0040, scaler 0 ends at bit 7 and drops it
  // instead of rounding up.
  for (const auto& w : words) {
    ASSERT_EQ(codec::EncodeMatrixElement(w.scaler, w.value, &word), 0) << w.value;
    EXPECT_EQ(word, w.word) << int(w.scaler) << " " << w.value;
  }

  // Round trips within the resolution of each scaler, user and preset.
  const Matrix m = {{1.2, -0.3, 0.05}, {0.0, 0.9, -0.99}, {0.4, 0.1, 1.5}};
  // Preset elements are stored at a quarter of their size, so the off-diagonal ones may run from
  // -4.0 to just under 4; -4.0 is stored as -1 and 3.9 as about 0.975.
  const Matrix preset = {{2.5, -3.0, 0.5}, {1.25, 0.0, 3.9}, {-4.0, 0.75, 1.0}};
  for (uint8_t scaler : {0, 1}) {
    const double resolution = scaler == 0 ? 1.0 / 512 : 1.0 / 2048;
    for (bool isPreset : {false, true}) {
      const Matrix& in = isPreset ? preset : m;
      Bytes bytes;
      ASSERT_EQ(codec::EncodeMatrix(scaler, in, isPreset, &bytes), 0);
      Matrix out;
      ASSERT_EQ(codec::DecodeMatrix(scaler, bytes, isPreset, &out), 0);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          EXPECT_NEAR(out[r][c], in[r][c], (isPreset ? 4 : 1) * resolution) << int(scaler) << " " << r << c;
    }
  }
}

TEST(CalibrationCodec, RepliesAreCheckedAndDecoded) {
  uint8_t mode = 9;
  EXPECT_EQ(codec::ParseCurrentUserColorMode(Reply(0x01, {0, 0, 0, 0, 3}), &mode), 0);
  EXPECT_EQ(mode, 3);
  // The mode is the fifth data byte. A bad status, another function and data of three bytes are
  // each refused, and mode must still be 3 afterwards.
  EXPECT_EQ(codec::ParseCurrentUserColorMode(Reply(0x01, {0, 0, 0, 0, 2}, 1), &mode), -6);
  EXPECT_EQ(codec::ParseCurrentUserColorMode(Reply(0x02, {0, 0, 0, 0, 2}), &mode), -6);
  EXPECT_EQ(codec::ParseCurrentUserColorMode(Reply(0x01, {0, 0, 2}), &mode), -6);
  EXPECT_EQ(mode, 3);

  // Preset status: 1 off, 2 on, anything else off with -6; a bad header
  // leaves the output alone.
  const struct {
    Bytes reply;
    int result;
    bool on;
  } status[] = {
      {Reply(0x21, {1}), 0, false},  {Reply(0x21, {2}), 0, true},      {Reply(0x21, {3}), -6, false},
      {Reply(0x21, {0}), -6, false}, {Reply(0x21, {2}, 1), -6, true}, {Reply(0x20, {2}), -6, true},
  };
  for (const auto& s : status) {
    // Starts as true so that an output set to false differs from one left alone: value 3 gives -6
    // and false, a bad status -6 and true.
    bool on = true;
    EXPECT_EQ(codec::ParsePresetColorAdditionalMatrixStatus(s.reply, &on), s.result);
    EXPECT_EQ(on, s.on);
  }

  // A time read also zeroes the fields the scaler does not keep.
  std::tm t{};
  t.tm_sec = 7;
  t.tm_wday = 3;
  t.tm_yday = 40;
  t.tm_isdst = 1;
  // The reply repeats the mode, then gives day, month, year, hour and minute: month 3 turns into
  // tm_mon 2 and year 24 into tm_year 124.
  EXPECT_EQ(codec::ParseCalibrationTime(2, Reply(0x40, {2, 5, 3, 24, 14, 30}), &t), 0);
  EXPECT_EQ(t.tm_mday, 5);
  EXPECT_EQ(t.tm_mon, 2);
  EXPECT_EQ(t.tm_year, 124);
  EXPECT_EQ(t.tm_hour, 14);
  EXPECT_EQ(t.tm_min, 30);
  EXPECT_EQ(t.tm_sec, 0);
  EXPECT_EQ(t.tm_wday, 0);
  EXPECT_EQ(t.tm_yday, 0);
  EXPECT_EQ(t.tm_isdst, 0);
  std::tm other = t;
  other.tm_mday = 1;
  EXPECT_EQ(codec::ParseCalibrationTime(1, Reply(0x40, {2, 9, 9, 9, 9, 9}), &other), -6);  // another mode
  EXPECT_EQ(other.tm_mday, 1);

  uint8_t uniformity = 0;
  EXPECT_EQ(codec::ParseUserCalibrationUniformity(Reply(0x74, {4}), &uniformity), 0);
  EXPECT_EQ(uniformity, 4);
  Bytes panel;
  const Bytes ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(codec::ParsePanelDefaultMatrix(Reply(0x22, ten), &panel), 0);
  EXPECT_EQ(panel, ten);

  // The preset read skips one byte after the header.
  Bytes stored;
  // Less 1 and divided by 4, the diagonal gives 0.125, 0 and -0.125, all exact in 9 fraction bits,
  // so equality can be tested.
  const Matrix preset = {{1.5, 0, 0}, {0, 1, 0}, {0, 0, 0.5}};
  ASSERT_EQ(codec::EncodeMatrix(0, preset, true, &stored), 0);
  Matrix out;
  ASSERT_EQ(codec::ParsePresetColorAdditionalMatrix(0, Reply(0x20, Concat({0x77}, stored)), &out), 0);
  EXPECT_EQ(out, preset);
  EXPECT_EQ(codec::ParseUserCalibrationMatrix(0, Reply(0x04, stored), &out), 0);
  // 1.5 comes back as 1.125, since the stored 0.125 is added to 1 without being multiplied.
  EXPECT_NE(out, preset);  // read as a user matrix, without the factor 4
}

TEST(CalibrationCodec, UniformityDataGoesOutTwentyPointsAPacket) {
  std::vector<double> a(45, 0.0), b(45, 1.0), c(45, 1.5);
  std::vector<Packet> packets;
  ASSERT_EQ(codec::BuildUniformityData(2, a, b, c, &packets), 0);
  ASSERT_EQ(packets.size(), 3u);
  const size_t points[] = {20, 20, 5};
  for (size_t i = 0; i < 3; ++i) {
    const Packet& p = packets[i];
    ASSERT_EQ(p.bytes.size(), 6 + 5 * points[i]);
    EXPECT_EQ(Bytes(p.bytes.begin(), p.bytes.begin() + 6),
              (Bytes{static_cast<uint8_t>(0x85 + 5 * points[i]), 0x90, 0x72, 0x02, static_cast<uint8_t>(5 * points[i]),
                     static_cast<uint8_t>(i)}));
    EXPECT_EQ(p.delayMs, 100);
  }
  // A = 4095 (value 0), B = 0 (value 1), C = -2048 (value 1.5, bit 12 set).
  EXPECT_EQ(Bytes(packets[0].bytes.begin() + 6, packets[0].bytes.begin() + 11), (Bytes{0x1F, 0xFF, 0x08, 0x00, 0x00}));

  // 5120 points are 256 packets, the last with index 255.
  std::vector<double> full(5120, 0.5);
  // The packet index is a single byte, which fits the limit of 5120 = 256 * 20 points; the table
  // of bad input tries 5121.
  ASSERT_EQ(codec::BuildUniformityData(1, full, full, full, &packets), 0);
  ASSERT_EQ(packets.size(), 256u);
  EXPECT_EQ(packets.back().bytes[5], 255);
}

// Anything but a table of the exact size, a 3 x 3 matrix and finite values
// in range is refused with -1, and nothing is built.
TEST(CalibrationCodec, BadInputIsRefusedWithNothingToSend) {
  // A valid packet serves as a marker: comparing the whole of it shows that a refused builder
  // wrote nothing to its output.
  const Packet untouched = codec::BuildSaveUserCalibrationUniformityData();
  const std::vector<double> one(1, 0.5);
  // The vector starts with one packet in it and has to keep that one when the data is refused. A
  // value v is sent as (1 - v) * 4095, so 0 and 2 give 4095 and -4095, the ends of the accepted
  // range.
  const auto uniformity = [](std::vector<double> a, std::vector<double> b, std::vector<double> c) {
    std::vector<Packet> packets(1);
    const int result = codec::BuildUniformityData(1, a, b, c, &packets);
    if (result != 0) {
      EXPECT_EQ(packets.size(), 1u);
    }
    return result;
  };
  // Stored elements run from -1 to just under 1. A diagonal of 2.0 would store 1.0 and one of -0.1
  // would store -1.1, so both fail, while an off-diagonal -1.0 passes.
  const auto matrix = [&](const Matrix& m, bool preset = false) {
    Packet p = untouched;
    const int result = preset ? codec::BuildSetPresetColorAdditionalMatrix(0, m, &p)
                              : codec::BuildSetUserCalibrationMatrix(1, 0, m, &p);
    if (result != 0) {
      EXPECT_EQ(p, untouched);
    }
    return result;
  };
  // The NaN curve turns bad only past x = 0.5, so an empty vector also shows that no half-built
  // packets are left behind.
  const auto gamma = [](uint8_t scaler, uint8_t type, std::function<double(double)> curve) {
    std::vector<Packet> packets;
    const int result = codec::BuildGammaWrite(scaler, type, 0x10, curve, &packets);
    if (result != 0) {
      EXPECT_TRUE(packets.empty());
    }
    return result;
  };
  const auto decode = [](uint8_t scaler, uint8_t type, size_t size) {
    std::vector<double> values = {42};
    const int result = codec::DecodeGammaTable(scaler, type, Bytes(size, 0), &values);
    if (result != 0) {
      EXPECT_EQ(values, std::vector<double>{42});
    }
    return result;
  };
  const auto time = [&](std::tm t) {
    Packet p = untouched;
    const int result = codec::BuildSetCalibrationTime(1, t, &p);
    if (result != 0) {
      EXPECT_EQ(p, untouched);
    }
    return result;
  };
  const auto rgb = [&](int r, int g, int b) {
    Packet p = untouched;
    const int result = codec::BuildSetupRgbPattern(1, r, g, b, &p);
    if (result != 0) {
      EXPECT_EQ(p, untouched);
    }
    return result;
  };
  // The base for the time cases. A year is sent as one byte counted from 2000, so 2255 is the last
  // one that fits and 1999 has no code.
  std::tm good = Time(2024, 3, 5, 14, 30);
  // Changes one field, named by a pointer to member, in a copy of good, so a refusal can come from
  // nothing but that field.
  auto with = [&](int std::tm::*field, int value) {
    std::tm t = good;
    t.*field = value;
    return t;
  };
  const struct {
    const char* what;
    int result;
    int expected;
  } cases[] = {
      {"table one byte short", decode(0, 0x01, 100), -1},
      {"table one byte long", decode(0, 0x01, 102), -1},
      {"table of three bytes", decode(1, 0xF1, 3), -1},
      {"empty table", decode(1, 0x01, 0), -1},
      {"table of the exact size", decode(1, 0xF1, 2182), 0},
      {"table without a format", decode(3, 0x01, 101), -1},
      {"matrix of 4 rows", matrix({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}), -1},
      {"matrix of 2 rows", matrix({{1, 0, 0}, {0, 1, 0}}), -1},
      {"second row of 2", matrix({{1, 0, 0}, {0, 1}, {0, 0, 1}}), -1},
      {"third row of 4", matrix({{1, 0, 0}, {0, 1, 0}, {0, 0, 1, 0}}), -1},
      {"NaN element", matrix({{1, 0, 0}, {0, kNaN, 0}, {0, 0, 1}}), -1},
      {"infinite element", matrix({{1, 0, 0}, {0, 1, 0}, {-kInf, 0, 1}}), -1},
      {"off-diagonal 1.0", matrix({{1, 1.0, 0}, {0, 1, 0}, {0, 0, 1}}), -1},
      {"off-diagonal -1.0", matrix({{1, -1.0, 0}, {0, 1, 0}, {0, 0, 1}}), 0},
      {"diagonal 2.0", matrix({{2.0, 0, 0}, {0, 1, 0}, {0, 0, 1}}), -1},
      {"diagonal -0.1", matrix({{-0.1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), -1},
      {"preset off-diagonal 4.0", matrix({{1, 4.0, 0}, {0, 1, 0}, {0, 0, 1}}, true), -1},
      {"preset off-diagonal -4.0", matrix({{1, -4.0, 0}, {0, 1, 0}, {0, 0, 1}}, true), 0},
      {"curve NaN", gamma(0, 0xF1, [](double x) { return x > 0.5 ? kNaN : x; }), -1},
      {"curve infinite", gamma(1, 0x01, [](double) { return kInf; }), -1},
      {"curve below 0", gamma(1, 0xF1, [](double x) { return x - 0.5; }), -1},
      {"curve above 1 is clipped", gamma(0, 0x01, [](double x) { return 2 * x; }), 0},
      {"gamma without a format", gamma(0, 0x07, [](double x) { return x; }), -1},
      {"empty curve", gamma(0, 0x01, nullptr), -1},
      {"uniformity lengths differ", uniformity(one, one, {}), -1},
      {"uniformity empty", uniformity({}, {}, {}), -1},
      {"uniformity of 5121 points", uniformity(std::vector<double>(5121, 0.5), std::vector<double>(5121, 0.5),
                                               std::vector<double>(5121, 0.5)),
       -1},
      {"uniformity NaN", uniformity(one, {kNaN}, one), -1},
      {"uniformity below 0", uniformity(one, one, {-0.01}), -1},
      {"uniformity above 2", uniformity({2.01}, one, one), -1},
      {"uniformity 2.0", uniformity({2.0}, {0.0}, one), 0},
      {"rgb -1", rgb(-1, 0, 0), -1},
      {"rgb 65536", rgb(0, 0, 65536), -1},
      {"rgb 65535", rgb(65535, 0, 0), 0},
      {"year 1999", time(with(&std::tm::tm_year, 99)), -1},
      {"year 2256", time(with(&std::tm::tm_year, 356)), -1},
      {"month 12", time(with(&std::tm::tm_mon, 12)), -1},
      {"day 0", time(with(&std::tm::tm_mday, 0)), -1},
      {"hour 24", time(with(&std::tm::tm_hour, 24)), -1},
      {"minute 60", time(with(&std::tm::tm_min, 60)), -1},
      {"minute -1", time(with(&std::tm::tm_min, -1)), -1},
      {"year 2255", time(with(&std::tm::tm_year, 355)), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;

  Packet read;
  EXPECT_EQ(codec::BuildGetUserCalibrationMatrix(1, 2, &read), -1);
  std::vector<Packet> reads;
  // A gamma type without a format gives -6 when reading but -1 when writing.
  EXPECT_EQ(codec::BuildGammaRead(0, 0x00, 0, &reads), -6);
  EXPECT_TRUE(reads.empty());
}

// Tables and points worked out by hand from the wire format, not from the
// encoder: every value rounded half away from zero, the odd last value padded
// with 0, the bit-12 flags and nibbles of all three channels in their places.
TEST(CalibrationCodec, PreGammaTablesAndUniformityPointsByteForByte) {
  const auto square = [](double x) { return x * x; };
  // Two 12-bit values share three bytes. In the first table 31 03 84 holds 784 and 900, values 14
  // and 15 of x * x on a scale of 16383; the next one, 0x100 = 256, is 1024 / 4, because the
  // marker 0x0F ends the unscaled part at value 15.
  const struct {
    uint8_t scaler;
    const char* hex;
  } tables[] = {
      {0,
       "0000040100240400640900c41001441901e42402a43103841001211441691901b91e42112402712a42d93103493843c110011012113214"
       "415616917c1901a41b91ce1e41fa21122824025827128a2a42be2d92f431032c3493663843a23c13e03ff0000f1f"},
      {1,
       "0000040100240400640900c41001441901e42402a43103844004845105a46406e47908449009c4a90b64c40d24e10f044004414844c951"
       "05595a45f16406916e47397907e98448a19009619c4a29a90af9b64bd1c40cb1d24d99e10e89f04f814004204414624844a64c94ec5105"
       "3455957e5a45ca5f16186406686916ba6e470e7397647907bc7e98168448728a18d09009309619929c49f6a29a5ca90ac4af9b2eb64b9a"
       "bd1c08c40c78cb1cead24d5ed99dd4e10e4ce89ec6f04f42f81fc0fff0001f3f"},
  };
  for (const auto& t : tables) {
    Bytes expected;
    for (const char* p = t.hex; *p; p += 2)
      expected.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    Bytes table;
    ASSERT_EQ(codec::EncodeGammaTable(t.scaler, 0x01, square, &table), 0) << int(t.scaler);
    EXPECT_EQ(table, expected) << int(t.scaler);
  }

  // Scaler 1 post-gamma values keep 14 bits: the two top bits of a word are
  // not part of the value.
  std::vector<double> values;
  // A word of 0xFFFF reads as 0x3FFF = 16383, exactly 1.0; with the top bits kept it would be
  // about 4.
  ASSERT_EQ(codec::DecodeGammaTable(1, 0xF1, Bytes(2182, 0xFF), &values), 0);
  EXPECT_EQ(values, std::vector<double>(1091, 1.0));

  // A = 3071 (0.25), B = -819 (1.2), C = 1638 (0.6); then A = -2048 (1.5),
  // B = 4095 (0), C = -4095 (2.0).
  std::vector<Packet> packets;
  // With (1 - v) * 4095 the value 1.5 is -2047.5 and rounds away from zero to -2048.
  ASSERT_EQ(codec::BuildUniformityData(1, {0.25, 1.5}, {1.2, 0.0}, {0.6, 2.0}, &packets), 0);
  ASSERT_EQ(packets.size(), 1u);
  // A point takes five bytes: flags and the top nibble of A, the low byte of A, the top nibbles of
  // B and C, the low byte of B, that of C. Negative values are two's complement, with flag 0x40
  // for A, 0x20 for B and 0x10 for C: -819 is 0xCCD plus the flag 0x20, which gives 2B FF C6 CD 66
  // for the first point.
  EXPECT_EQ(packets[0].bytes,
            (Bytes{0x8F, 0x90, 0x72, 0x01, 10, 0, 0x2B, 0xFF, 0xC6, 0xCD, 0x66, 0x58, 0x00, 0xF0, 0xFF, 0x01}));
}
