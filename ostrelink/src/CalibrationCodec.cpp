/*
 * Turns colour-calibration settings into scaler command packets and turns the scaler's replies
 * back into values, without sending anything itself. Packets get their length byte, delay and
 * expected reply length from Make, and replies pass HeaderOk before their data is used. A gamma
 * table is looked up with FindGammaFormat, encoded whole and then cut into chunks. Reading one
 * runs the other way: BuildGammaRead makes the requests, ParseGammaChunk appends the replies in
 * the order of those requests, and FinishGammaRead decodes the collected bytes. The state shared
 * between calls is constant: format records and lookup tables built on first use.
 */
#include "CalibrationCodec.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ostrelink::codec {

namespace {

// The family byte follows the length byte of a packet. A read reply carries kRead in the same
// place.
constexpr uint8_t kWrite = 0x90;
constexpr uint8_t kRead = 0x91;

// Function codes, sent after the family byte. Where a setting can be both read and written, both
// packets use the same code, and HeaderOk expects it back in byte 3 of a read reply.
constexpr uint8_t kFnColorMode = 0x01;
constexpr uint8_t kFnSetup = 0x02;
constexpr uint8_t kFnGamma = 0x03;
constexpr uint8_t kFnUserMatrix = 0x04;
constexpr uint8_t kFnRgbPattern = 0x10;
constexpr uint8_t kFnPresetMatrix = 0x20;
constexpr uint8_t kFnPresetMatrixStatus = 0x21;
constexpr uint8_t kFnPanelDefaultMatrix = 0x22;
constexpr uint8_t kFnTime = 0x40;
constexpr uint8_t kFnClearUniformity = 0x70;
constexpr uint8_t kFnUniformityData = 0x72;
constexpr uint8_t kFnSaveUniformity = 0x73;
constexpr uint8_t kFnUniformity = 0x74;

// Nine 16-bit words. The number also travels in the matrix packets as their data count.
constexpr int kMatrixBytes = 18;
// Twenty points of 5 bytes make 100 data bytes and a body of 105, which still fits the seven
// length bits that Make has. With 256 packets the limit is 5120 points.
constexpr int kUniformityPointsPerPacket = 20;
constexpr int kUniformityMaxPackets = 256;  // the index is one byte

// A packet from its body (family, function, parameters): the length byte goes first.
Packet Make(Bytes body, int delayMs = 100, int replyLength = 0) {
  Packet p;
  p.bytes.reserve(body.size() + 1);
  // The length shares its byte with the 0x80 flag, so a body must stay below 128 bytes. A body of
  // 3 bytes gives 0x83, and the 105 bytes of a full uniformity packet give 0xE9.
  p.bytes.push_back(static_cast<uint8_t>(0x80 | body.size()));
  p.bytes.insert(p.bytes.end(), body.begin(), body.end());
  p.delayMs = delayMs;
  // Stays 0 for writes. The read builders ask for two bytes more than HeaderOk accepts (7 against
  // 5 for a single data byte), so a reply must be without those two when it reaches a parser.
  p.replyLength = replyLength;
  return p;
}

// The reply of a read of `function` with `dataBytes` bytes after the
// header: exactly that long, its length byte right, status 0.
bool HeaderOk(const Bytes& reply, uint8_t function, size_t dataBytes) {
  // The length byte counts what follows it: one data byte makes a reply of 5 bytes starting with
  // 0x84. The size is compared first, which keeps the indexing below within an empty or short
  // reply.
  const size_t size = 4 + dataBytes;
  return reply.size() == size && reply[0] == (0x80 | (size - 1)) && reply[1] == kRead && reply[2] == 0x00 &&
         reply[3] == function;
}

// Half away from zero; a value past the range of long long saturates (as
// llround would not), so a huge finite curve value still compares as huge
// with a table's maximum instead of coming back as some other number.
long long Round(double value) {
  // 2^63 is exact as a double, while the largest long long is not, hence >= here. Infinity also
  // ends up in these branches; it can arise when a huge finite curve value is multiplied by full
  // scale.
  constexpr double kTop = 9223372036854775808.0;  // 2^63
  if (value >= kTop) return std::numeric_limits<long long>::max();
  if (value <= -kTop) return std::numeric_limits<long long>::min();
  return static_cast<long long>(std::llround(value));
}

bool IsPre(uint8_t gammaType) { return gammaType >= 1 && gammaType <= 3; }
bool IsPost(uint8_t gammaType) { return gammaType >= 0xF1 && gammaType <= 0xF3; }

// The first two numbers, table bytes and values, depend on each other. 65 values fill 33
// three-byte groups, plus 2 boundary bytes: 101. The 268 values of kPost0 spread over 137 groups:
// 411. The decoders index by these numbers, so they must change together with the packing.
constexpr GammaFormat kPre0{101, 65, 10, 16, 30, false};
constexpr GammaFormat kPost0{411, 268, 10, 16, 29, true};
constexpr GammaFormat kPre1{197, 129, 12, 32, 110, false};
constexpr GammaFormat kPost1{2182, 1091, 14, 32, 118, true};

// A run of evenly spaced codes: {16, 16, 3} stands for 16, 32, 48, and the next run starts at 64.
struct Segment {
  uint32_t start, step, count;
};

std::vector<uint32_t> Codes(std::initializer_list<Segment> segments) {
  std::vector<uint32_t> codes;
  for (const Segment& s : segments)
    for (uint32_t j = 0; j < s.count; ++j) codes.push_back(s.start + j * s.step);
  return codes;
}

// ---- pre-gamma ----

struct PreScale {
  double fullScale;  // S
  double t1, t2;
  int maximum;  // M
  bool tenBit;
};

// Each threshold is the largest value that still fits after its division. For type 0, values up to
// 1023 are stored whole, up to 4095 divided by 4, and up to 16383 divided by 16, so ten bits span
// fourteen.
PreScale PreScaleOf(uint8_t scalerType) {
  if (scalerType == 0) return {16383.0, 1023.0, 4095.0, 1023, true};
  return {65535.0, 4095.0, 16383.0, 4095, false};
}

// Packs two values into three bytes, with the middle byte shared. 0x123 and 0x2AB become 12 32 AB.
// Bits above the value width are lost, so callers cap their values first.
void PackPair(int a, int b, bool tenBit, Bytes* out) {
  uint8_t b0 = static_cast<uint8_t>(a >> 4);
  uint8_t b1 = static_cast<uint8_t>(((a & 0x0F) << 4) | ((b >> 8) & (tenBit ? 0x03 : 0x0F)));
  if (tenBit) b0 &= 0x3F;
  out->push_back(b0);
  out->push_back(b1);
  out->push_back(static_cast<uint8_t>(b & 0xFF));
}

// The inverse of PackPair: 12 32 AB gives 0x123 and 0x2AB again. In ten-bit form the unused bits
// are masked off, so whatever a reply holds there has no effect.
int FirstOf(const uint8_t* g, bool tenBit) { return ((g[0] & (tenBit ? 0x3F : 0xFF)) << 4) | (g[1] >> 4); }
int SecondOf(const uint8_t* g, bool tenBit) { return ((g[1] & (tenBit ? 0x03 : 0x0F)) << 8) | g[2]; }

// Samples the curve at evenly spaced points and finds the two indices from which values are stored
// divided by 4 and by 16. For the identity curve on type 0, y[4] = 1023.9 passes 1023 and y[16] =
// 4095.75 passes 4095, so s1 is 4, s2 is 16, and both values are stored as 256.
int EncodePre(uint8_t scalerType, const GammaFormat& f, const std::function<double(double)>& curve, Bytes* table) {
  const PreScale s = PreScaleOf(scalerType);
  const int n = f.values;
  std::vector<double> y(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double v = curve(static_cast<double>(i) / (n - 1));
    // A value above 1 is allowed and capped later; a negative or non-finite one ends the encoding
    // before the table is touched.
    if (!std::isfinite(v) || v < 0) return kBadInput;
    y[i] = v * s.fullScale;
  }
  int s1 = 0, s2 = 0;  // 0: not reached
  for (int i = 0; i < n; ++i) {
    if (y[i] > s.t1 && s1 == 0) {
      s1 = i;
    } else if (y[i] > s.t2 && s2 == 0) {
      s2 = i;
    }
  }
  // A boundary never reached is sent as 0xFF (index 256), which the decoder
  // reads as "no scaling from here"; the values are scaled the same way.
  const int e1 = s1 == 0 ? 256 : s1;
  const int e2 = s2 == 0 ? 256 : s2;
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    long long value;
    // Passing t2 implies passing t1, so s1 is always set before s2 and e1 never exceeds e2. The
    // zones go by index, not by value: a curve that falls again after a boundary is still divided,
    // because the decoder knows only the index.
    if (i < e1 && i < e2) {
      value = Round(y[i]);
    } else if (e1 <= i && i < e2) {
      value = Round(y[i] / 4);
    } else {
      value = Round(y[i] / 16);
    }
    // The cap is needed even at full scale: 16383 / 16 = 1023.9 rounds to 1024, one more than ten
    // bits hold. It also has to come before the cast, as Round may return a number too large for
    // int.
    v[i] = static_cast<int>(std::min<long long>(value, s.maximum));
  }
  table->clear();
  table->reserve(static_cast<size_t>(f.tableBytes));
  // The value count is odd, so the last group holds one value and a 0.
  for (int i = 0; i < n; i += 2) PackPair(v[i], i + 1 < n ? v[i + 1] : 0, s.tenBit, table);
  // Boundaries travel as index minus one. The identity curve on type 0 sends 3 and 15, and 0 (not
  // reached) wraps to 0xFF.
  table->push_back(static_cast<uint8_t>((s1 - 1) & 0xFF));
  table->push_back(static_cast<uint8_t>((s2 - 1) & 0xFF));
  return kOk;
}

void DecodePre(uint8_t scalerType, const GammaFormat& f, const Bytes& table, std::vector<double>* values) {
  const PreScale s = PreScaleOf(scalerType);
  // Undoes the minus one. A stored 0xFF gives 256, past the last index of either format, so that
  // scaling never starts.
  const int u1 = table[table.size() - 2] + 1;
  const int u2 = table[table.size() - 1] + 1;
  values->assign(static_cast<size_t>(f.values), 0.0);
  for (int k = 0; k < f.values; ++k) {
    const uint8_t* group = &table[static_cast<size_t>(k / 2) * 3];
    const int raw = k % 2 == 0 ? FirstOf(group, s.tenBit) : SecondOf(group, s.tenBit);
    // Stored values are scaled back by zone: on type 0 a raw 256 at index 4 gives 256 / 16383 x 4
    // = 0.0625, which is 4/64 of the identity curve.
    double value = raw / s.fullScale;
    if (u1 <= k && k < u2) {
      value *= 4;
    } else if (k >= u2 && k >= u1) {
      value *= 16;
    }
    (*values)[k] = value;
  }
}

// ---- post-gamma ----

// Scaler type 0: which value sits in slot 1 and slot 2 of each three-byte
// group (-1 empty).
const std::vector<std::pair<int, int>>& PostGroups0() {
  // This list is the byte layout itself, and both EncodePost and DecodePost walk it. Its 137
  // entries must match the 411 bytes of kPost0, and each value index from 0 to 267 appears once.
  static const std::vector<std::pair<int, int>> groups = [] {
    std::vector<std::pair<int, int>> g = {{0, 1}, {2, 3}, {4, -1}, {6, 5}, {-1, 7},
                                          {8, 9}, {10, 11}, {12, 13}, {-1, -1}};
    for (int k = 14; k <= 266; k += 2) g.push_back({k, k + 1});
    g.push_back({-1, -1});
    return g;
  }();
  return groups;
}

// Samples the curve at the codes of PostGammaCodes instead of at even steps, and stores the
// results without zones. On type 0 the identity curve at code 32768 gives 0.500008 x 1023 = 511.5,
// stored as 512.
int EncodePost(uint8_t scalerType, const std::function<double(double)>& curve, Bytes* table) {
  const auto& codes = PostGammaCodes(scalerType);
  const double d = scalerType == 0 ? 0xFFFF : 0xFFFFF;
  const int f = scalerType == 0 ? 1023 : 16383;
  std::vector<int> v;
  v.reserve(codes.size());
  for (uint32_t code : codes) {
    // The last code of scaler type 1 lies just past the top; the curve is
    // only ever asked about [0, 1].
    const double value = curve(std::min(code / d, 1.0));
    if (!std::isfinite(value) || value < 0) return kBadInput;
    v.push_back(static_cast<int>(std::min<long long>(Round(value * f), f)));
  }
  table->clear();
  if (scalerType == 1) {
    table->reserve(v.size() * 2);
    // Type 1 has no groups: each value takes two bytes, high byte first. The cap at 16383 keeps
    // the high byte within 0x3F, the mask DecodePost applies.
    for (int value : v) {
      table->push_back(static_cast<uint8_t>(value >> 8));
      table->push_back(static_cast<uint8_t>(value & 0xFF));
    }
    return kOk;
  }
  for (const auto& [first, second] : PostGroups0())
    PackPair(first < 0 ? 0 : v[first], second < 0 ? 0 : v[second], true, table);
  return kOk;
}

void DecodePost(uint8_t scalerType, const GammaFormat& f, const Bytes& table, std::vector<double>* values) {
  values->assign(static_cast<size_t>(f.values), 0.0);
  if (scalerType == 1) {
    for (int k = 0; k < f.values; ++k)
      (*values)[k] = (((table[2 * k] & 0x3F) << 8) | table[2 * k + 1]) / 16383.0;
    return;
  }
  const auto& groups = PostGroups0();
  for (size_t g = 0; g < groups.size(); ++g) {
    const uint8_t* group = &table[g * 3];
    // Empty slots are skipped, whatever bytes the scaler put there.
    if (groups[g].first >= 0) (*values)[groups[g].first] = FirstOf(group, true) / 1023.0;
    if (groups[g].second >= 0) (*values)[groups[g].second] = SecondOf(group, true) / 1023.0;
  }
}

bool KnownScaler(uint8_t scalerType) { return scalerType == 0 || scalerType == 1; }

}  // namespace

// The gate for the gamma functions: null means that the pair has no table. The helpers above treat
// any scaler type but 0, or any but 1, as the other one, so they rely on this check having passed.
const GammaFormat* FindGammaFormat(uint8_t scalerType, uint8_t gammaType) {
  if (scalerType == 0) return IsPre(gammaType) ? &kPre0 : IsPost(gammaType) ? &kPost0 : nullptr;
  if (scalerType == 1) return IsPre(gammaType) ? &kPre1 : IsPost(gammaType) ? &kPost1 : nullptr;
  return nullptr;
}

int GammaStep(uint8_t scalerType, uint8_t gammaType, int* values) {
  const GammaFormat* f = FindGammaFormat(scalerType, gammaType);
  if (!f) return kBadInput;
  *values = f->values;
  return kOk;
}

// The codes at which a post-gamma curve is sampled, close together near 0 and wider apart above.
// The run counts must add up to the value counts of kPost0 and kPost1: 4 + 3 + 7 + 14 + 48 + 192 =
// 268, and 1091 for type 1.
const std::vector<uint32_t>& PostGammaCodes(uint8_t scalerType) {
  static const std::vector<uint32_t> codes0 =
      Codes({{0, 4, 4}, {16, 16, 3}, {64, 64, 7}, {512, 256, 14}, {4096, 256, 48}, {16384, 256, 192}});
  static const std::vector<uint32_t> codes1 =
      Codes({{0, 1, 4}, {4, 4, 3}, {16, 16, 15}, {256, 64, 28}, {2048, 256, 24}, {8192, 1024, 1017}});
  static const std::vector<uint32_t> none;
  return scalerType == 0 ? codes0 : scalerType == 1 ? codes1 : none;
}

int EncodeGammaTable(uint8_t scalerType, uint8_t gammaType, const std::function<double(double)>& curve, Bytes* table) {
  const GammaFormat* f = FindGammaFormat(scalerType, gammaType);
  // Calling an empty std::function would throw, so it is refused here.
  if (!f || !curve) return kBadInput;
  Bytes out;
  const int result = f->post ? EncodePost(scalerType, curve, &out) : EncodePre(scalerType, *f, curve, &out);
  if (result != kOk) return result;
  *table = std::move(out);
  return kOk;
}

int DecodeGammaTable(uint8_t scalerType, uint8_t gammaType, const Bytes& table, std::vector<double>* values) {
  const GammaFormat* f = FindGammaFormat(scalerType, gammaType);
  // The exact size is what allows the decoders to index the table without checks of their own.
  if (!f || table.size() != static_cast<size_t>(f->tableBytes)) return kBadInput;
  if (f->post) {
    DecodePost(scalerType, *f, table, values);
  } else {
    DecodePre(scalerType, *f, table, values);
  }
  return kOk;
}

// Encodes the whole table before cutting it, so a bad curve value yields no packets at all and
// leaves the caller's list as it was. That success also means the format lookup below cannot give
// null.
int BuildGammaWrite(uint8_t scalerType, uint8_t gammaType, uint8_t colour, const std::function<double(double)>& curve,
                    std::vector<Packet>* packets) {
  Bytes table;
  const int result = EncodeGammaTable(scalerType, gammaType, curve, &table);
  if (result != kOk) return result;
  const GammaFormat* f = FindGammaFormat(scalerType, gammaType);
  packets->clear();
  for (size_t offset = 0; offset < table.size();) {
    const size_t n = std::min(static_cast<size_t>(f->writeChunk), table.size() - offset);
    Bytes body = {kWrite,
                  kFnGamma,
                  gammaType,
                  colour,
                  static_cast<uint8_t>(n),
                  static_cast<uint8_t>(offset & 0xFF),
                  static_cast<uint8_t>(offset >> 8)};
    body.insert(body.end(), table.begin() + static_cast<long>(offset), table.begin() + static_cast<long>(offset + n));
    // Moved on before the delay is chosen: offset then equals the table size for the last chunk
    // only, which gets 150 instead of 100.
    offset += n;
    packets->push_back(Make(std::move(body), offset < table.size() ? 100 : 150));
  }
  return kOk;
}

int BuildGammaRead(uint8_t scalerType, uint8_t gammaType, uint8_t colour, std::vector<Packet>* packets) {
  const GammaFormat* f = FindGammaFormat(scalerType, gammaType);
  // Answers kBadReply where BuildGammaWrite answers kBadInput for the same unknown pair; callers
  // see different codes.
  if (!f) return kBadReply;
  packets->clear();
  for (int offset = 0; offset < f->tableBytes;) {
    const int n = std::min(f->readChunk, f->tableBytes - offset);
    packets->push_back(Make({kRead, kFnGamma, gammaType, colour, static_cast<uint8_t>(n),
                             static_cast<uint8_t>(offset & 0xFF), static_cast<uint8_t>(offset >> 8)},
                            100, n + 6));
    offset += n;
  }
  return kOk;
}

// Takes the expected data length from the request and appends the data. The reply header names
// neither offset nor gamma type, so the replies must be passed in request order, starting with an
// empty table.
int ParseGammaChunk(const Packet& request, const Bytes& reply, Bytes* table) {
  // Length byte, family, function, gamma type, colour, n, offset.
  if (request.bytes.size() < 6) return kBadReply;
  const size_t n = request.bytes[5];
  if (!HeaderOk(reply, kFnGamma, n)) return kBadReply;
  table->insert(table->end(), reply.begin() + 4, reply.end());
  return kOk;
}

int FinishGammaRead(uint8_t scalerType, uint8_t gammaType, const Bytes& table, std::vector<double>* values) {
  // The table came from the scaler, so a wrong size counts as a bad reply and not as bad input.
  return DecodeGammaTable(scalerType, gammaType, table, values) == kOk ? kOk : kBadReply;
}

// ---- matrices ----

int EncodeMatrixElement(uint8_t scalerType, double value, uint16_t* word) {
  // The upper bound is exclusive: the word is a sign bit worth -1 plus fractions that add up to
  // less than 1.
  if (!KnownScaler(scalerType) || !std::isfinite(value) || value < -1.0 || value >= 1.0) return kBadInput;
  const int lowest = scalerType == 0 ? 7 : 5;
  uint16_t w = 0;
  double x = value;
  // A negative number is stored as -1 plus a positive fraction. For -0.25, bit 0 is set and 0.75
  // remains, which sets bits 15 (0.5) and 14 (0.25): 0xC001.
  if (x < 0) {
    w |= 1;
    x += 1;
  }
  // Bits below lowest are cut off, not rounded, so the stored number is never above the given one.
  // Type 0 has 9 fraction bits, a step of 1/512: 0.001 is stored as 0 and -0.001 as -1/512.
  for (int n = 15; n >= lowest; --n) {
    x *= 2;
    if (x >= 1) {
      w |= static_cast<uint16_t>(1u << n);
      x -= 1;
    }
  }
  *word = w;
  return kOk;
}

// Bits between the sign bit and lowest are ignored. 0xC001 gives -1 + 0.5 + 0.25 = -0.25.
double DecodeMatrixElement(uint8_t scalerType, uint16_t word) {
  const int lowest = scalerType == 0 ? 7 : 5;
  double value = (word & 1) ? -1.0 : 0.0;
  for (int n = 15; n >= lowest; --n)
    if (word & (1u << n)) value += std::ldexp(1.0, n - 16);
  return value;
}

// Stores the difference from the identity matrix, so the identity itself is 18 zero bytes. A user
// matrix therefore takes diagonal values from 0 up to but not including 2, and other values from
// -1 up to but not including 1.
int EncodeMatrix(uint8_t scalerType, const Matrix& matrix, bool preset, Bytes* bytes) {
  if (!KnownScaler(scalerType) || matrix.size() != 3) return kBadInput;
  Bytes out;
  out.reserve(kMatrixBytes);
  for (size_t r = 0; r < 3; ++r) {
    if (matrix[r].size() != 3) return kBadInput;
    for (size_t c = 0; c < 3; ++c) {
      double stored = matrix[r][c];
      if (r == c) stored -= 1.0;
      // Comes after the diagonal's 1 is taken off; DecodeMatrix undoes the two steps in reverse. A
      // preset diagonal of 1.5 becomes 0.5, then 0.125, word 0x2000, sent as 00 20.
      if (preset) stored *= 0.25;
      uint16_t word = 0;
      if (EncodeMatrixElement(scalerType, stored, &word) != kOk) return kBadInput;
      out.push_back(static_cast<uint8_t>(word & 0xFF));
      out.push_back(static_cast<uint8_t>(word >> 8));
    }
  }
  *bytes = std::move(out);
  return kOk;
}

int DecodeMatrix(uint8_t scalerType, const Bytes& bytes, bool preset, Matrix* matrix) {
  if (!KnownScaler(scalerType) || bytes.size() != kMatrixBytes) return kBadInput;
  Matrix out(3, std::vector<double>(3, 0.0));
  for (size_t i = 0; i < 9; ++i) {
    const uint16_t word = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    double value = DecodeMatrixElement(scalerType, word);
    if (preset) value *= 4;
    if (i / 3 == i % 3) value += 1.0;
    out[i / 3][i % 3] = value;
  }
  *matrix = std::move(out);
  return kOk;
}

int BuildSetUserCalibrationMatrix(uint8_t mode, uint8_t scalerType, const Matrix& matrix, Packet* packet) {
  Bytes data;
  if (EncodeMatrix(scalerType, matrix, false, &data) != kOk) return kBadInput;
  Bytes body = {kWrite, kFnUserMatrix, mode, kMatrixBytes};
  body.insert(body.end(), data.begin(), data.end());
  *packet = Make(std::move(body));
  return kOk;
}

int BuildGetUserCalibrationMatrix(uint8_t mode, uint8_t scalerType, Packet* packet) {
  // The type is not part of the packet. It is checked here so that nothing is sent for a reply
  // that could not be decoded.
  if (!KnownScaler(scalerType)) return kBadInput;
  *packet = Make({kRead, kFnUserMatrix, mode, kMatrixBytes}, 100, 24);
  return kOk;
}

int ParseUserCalibrationMatrix(uint8_t scalerType, const Bytes& reply, Matrix* matrix) {
  if (!HeaderOk(reply, kFnUserMatrix, kMatrixBytes)) return kBadReply;
  return DecodeMatrix(scalerType, Bytes(reply.begin() + 4, reply.end()), false, matrix) == kOk ? kOk : kBadReply;
}

int BuildSetPresetColorAdditionalMatrix(uint8_t scalerType, const Matrix& matrix, Packet* packet) {
  Bytes data;
  if (EncodeMatrix(scalerType, matrix, true, &data) != kOk) return kBadInput;
  Bytes body = {kWrite, kFnPresetMatrix, kMatrixBytes};
  body.insert(body.end(), data.begin(), data.end());
  *packet = Make(std::move(body));
  return kOk;
}

int BuildGetPresetColorAdditionalMatrix(uint8_t scalerType, Packet* packet) {
  if (!KnownScaler(scalerType)) return kBadInput;
  *packet = Make({kRead, kFnPresetMatrix, kMatrixBytes}, 100, 25);
  return kOk;
}

int ParsePresetColorAdditionalMatrix(uint8_t scalerType, const Bytes& reply, Matrix* matrix) {
  // Header, one byte that carries nothing for us, then the matrix.
  if (!HeaderOk(reply, kFnPresetMatrix, 1 + kMatrixBytes)) return kBadReply;
  // From here on a failure leaves the matrix empty. The header check has fixed the size at 18
  // bytes, so only an unknown scaler type can still fail.
  matrix->clear();
  return DecodeMatrix(scalerType, Bytes(reply.begin() + 5, reply.end()), true, matrix) == kOk ? kOk : kBadReply;
}

// ---- single packets ----

Packet BuildSetCurrentUserColorMode(uint8_t mode) { return Make({kWrite, kFnColorMode, mode}); }
Packet BuildGetCurrentUserColorMode() { return Make({kRead, kFnColorMode}, 100, 11); }

int ParseCurrentUserColorMode(const Bytes& reply, uint8_t* mode) {
  // Five data bytes come back, and the mode is the last of them.
  if (!HeaderOk(reply, kFnColorMode, 5)) return kBadReply;
  *mode = reply[8];
  return kOk;
}

Packet BuildSetupUserCalibrationData(uint8_t setup) { return Make({kWrite, kFnSetup, setup}, 350); }

int BuildSetupRgbPattern(uint8_t pattern, int r, int g, int b, Packet* packet) {
  for (int v : {r, g, b})
    if (v < 0 || v > 0xFFFF) return kBadInput;
  auto lo = [](int v) { return static_cast<uint8_t>(v & 0xFF); };
  auto hi = [](int v) { return static_cast<uint8_t>(v >> 8); };
  *packet = Make({kWrite, kFnRgbPattern, pattern, lo(r), hi(r), lo(g), hi(g), lo(b), hi(b)});
  return kOk;
}

int BuildSetCalibrationTime(uint8_t mode, const std::tm& time, Packet* packet) {
  // tm_year counts from 1900 and the packet from 2000, so 100 to 355 becomes 0 to 255, one byte.
  // March 2024 has tm_mon 2 and tm_year 124 and is sent as 3 and 24.
  if (time.tm_mday < 1 || time.tm_mday > 31 || time.tm_mon < 0 || time.tm_mon > 11 || time.tm_year < 100 ||
      time.tm_year > 355 || time.tm_hour < 0 || time.tm_hour > 23 || time.tm_min < 0 || time.tm_min > 59)
    return kBadInput;
  *packet = Make({kWrite, kFnTime, mode, static_cast<uint8_t>(time.tm_mday), static_cast<uint8_t>(time.tm_mon + 1),
                  static_cast<uint8_t>(time.tm_year - 100), static_cast<uint8_t>(time.tm_hour),
                  static_cast<uint8_t>(time.tm_min)});
  return kOk;
}

Packet BuildGetCalibrationTime(uint8_t mode) { return Make({kRead, kFnTime, mode}, 100, 12); }

int ParseCalibrationTime(uint8_t mode, const Bytes& reply, std::tm* time) {
  // The reply repeats the mode, so a time that belongs to another mode is refused.
  if (!HeaderOk(reply, kFnTime, 6) || reply[4] != mode) return kBadReply;
  time->tm_mday = reply[5];
  time->tm_mon = reply[6] - 1;
  time->tm_year = reply[7] + 100;
  time->tm_hour = reply[8];
  time->tm_min = reply[9];
  time->tm_sec = 0;
  time->tm_wday = 0;
  time->tm_yday = 0;
  time->tm_isdst = 0;
  return kOk;
}

Packet BuildClearUserCalibrationUniformityData(uint8_t mode) { return Make({kWrite, kFnClearUniformity, mode}); }

int BuildUniformityData(uint8_t mode, const std::vector<double>& first, const std::vector<double>& second,
                        const std::vector<double>& third, std::vector<Packet>* packets) {
  const size_t points = first.size();
  if (points == 0 || second.size() != points || third.size() != points ||
      points > static_cast<size_t>(kUniformityPointsPerPacket * kUniformityMaxPackets))
    return kBadInput;
  // round((1 - value) x 4095) as a 13-bit two's complement field.
  auto field = [](double value, int* out) {
    if (!std::isfinite(value)) return false;
    // A value of 1.0 gives 0, 0.0 gives 4095 and 2.0 gives -4095, which is 0x1001 in 13 bits.
    // Anything below 0 or noticeably above 2 falls outside the field and fails the whole call.
    const long long f = Round((1.0 - value) * 4095.0);
    if (f < -4096 || f > 4095) return false;
    *out = static_cast<int>(f) & 0x1FFF;
    return true;
  };
  Bytes data;
  data.reserve(points * 5);
  for (size_t i = 0; i < points; ++i) {
    int a = 0, b = 0, c = 0;
    if (!field(first[i], &a) || !field(second[i], &b) || !field(third[i], &c)) return kBadInput;
    // Five bytes per point: the three sign bits and the upper bits of a, the low byte of a, the
    // upper bits of b and c, then their low bytes. The values 2.0, 0.0 and 1.0 give 40 01 F0 FF
    // 00.
    data.push_back(static_cast<uint8_t>(((a >> 12) & 1) << 6 | ((b >> 12) & 1) << 5 | ((c >> 12) & 1) << 4 |
                                        ((a >> 8) & 0x0F)));
    data.push_back(static_cast<uint8_t>(a & 0xFF));
    data.push_back(static_cast<uint8_t>(((b >> 8) & 0x0F) << 4 | ((c >> 8) & 0x0F)));
    data.push_back(static_cast<uint8_t>(b & 0xFF));
    data.push_back(static_cast<uint8_t>(c & 0xFF));
  }
  packets->clear();
  // 45 points make packets of 20, 20 and 5 points with data counts 100, 100 and 25. The index
  // numbers packets, not points, and the limit on points keeps it within one byte.
  for (size_t start = 0, index = 0; start < points; start += kUniformityPointsPerPacket, ++index) {
    const size_t k = std::min(static_cast<size_t>(kUniformityPointsPerPacket), points - start);
    Bytes body = {kWrite, kFnUniformityData, mode, static_cast<uint8_t>(5 * k), static_cast<uint8_t>(index)};
    body.insert(body.end(), data.begin() + static_cast<long>(start * 5),
                data.begin() + static_cast<long>((start + k) * 5));
    packets->push_back(Make(std::move(body)));
  }
  return kOk;
}

Packet BuildSaveUserCalibrationUniformityData() { return Make({kWrite, kFnSaveUniformity}); }

Packet BuildSetUserCalibrationUniformity(uint8_t mode, uint8_t uniformity) {
  return Make({kWrite, kFnUniformity, mode, uniformity});
}

Packet BuildGetUserCalibrationUniformity(uint8_t mode) { return Make({kRead, kFnUniformity, mode}, 100, 7); }

int ParseUserCalibrationUniformity(const Bytes& reply, uint8_t* uniformity) {
  if (!HeaderOk(reply, kFnUniformity, 1)) return kBadReply;
  *uniformity = reply[4];
  return kOk;
}

Packet BuildSetPresetColorAdditionalMatrixStatus(bool on) {
  return Make({kWrite, kFnPresetMatrixStatus, static_cast<uint8_t>(on ? 2 : 1)});
}

Packet BuildGetPresetColorAdditionalMatrixStatus() { return Make({kRead, kFnPresetMatrixStatus}, 100, 7); }

// Sets the output before judging the byte, so an unknown status leaves false behind together with
// kBadReply; a bad header leaves the output alone.
int ParsePresetColorAdditionalMatrixStatus(const Bytes& reply, bool* on) {
  if (!HeaderOk(reply, kFnPresetMatrixStatus, 1)) return kBadReply;
  *on = reply[4] == 2;
  return reply[4] == 1 || reply[4] == 2 ? kOk : kBadReply;
}

Packet BuildGetPanelDefaultMatrix() { return Make({kRead, kFnPanelDefaultMatrix}, 100, 16); }

int ParsePanelDefaultMatrix(const Bytes& reply, Bytes* matrix) {
  if (!HeaderOk(reply, kFnPanelDefaultMatrix, 10)) return kBadReply;
  matrix->assign(reply.begin() + 4, reply.end());
  return kOk;
}

}  // namespace ostrelink::codec
