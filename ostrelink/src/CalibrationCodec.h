#pragma once
// The scaler's user colour-calibration command set: every operation's packet
// (or packets), the delay the service waits after writing it, the length of
// the reply to read, the checks of the replies, and the encodings of gamma
// tables, colour matrices, uniformity data and calibration times.
//
// Pure functions without state: any thread may call any of them at any time.
// Enumerations travel as their low byte. Results: 0 success, -1 bad input
// (nothing is to be sent), -6 a reply that fails its check.
//
// A packet starts with its length byte (0x80 | the bytes after it), then the
// command family (0x90 write, 0x91 read), the function code and its
// parameters; the service appends the DDC/CI checksum. A reply arrives
// without the display's address and checksum: length byte, 0x91, status
// (must be 0), function code, data.

#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

namespace ostrelink::codec {

inline constexpr int kOk = 0;
inline constexpr int kBadInput = -1;
inline constexpr int kBadReply = -6;

using Bytes = std::vector<uint8_t>;
using Matrix = std::vector<std::vector<double>>;

struct Packet {
  Bytes bytes;       // length byte first, no checksum
  int delayMs = 100;
  int replyLength = 0;  // 0: a write; else the read asks for this many bytes (two fewer come back)
  bool operator==(const Packet& other) const {
    return bytes == other.bytes && delayMs == other.delayMs && replyLength == other.replyLength;
  }
};

// ---- gamma tables --------------------------------------------------------

struct GammaFormat {
  int tableBytes;
  int values;
  int valueBits;
  int readChunk;
  int writeChunk;
  bool post;
};

// Null for a (scaler type, gamma type) pair without a format.
const GammaFormat* FindGammaFormat(uint8_t scalerType, uint8_t gammaType);
// The number of values of the pair's table; -1 (out untouched) without a format.
int GammaStep(uint8_t scalerType, uint8_t gammaType, int* values);

// The input codes sampled by a post-gamma table, in table order (268 codes
// for scaler type 0, 1091 for scaler type 1; empty for another type).
const std::vector<uint32_t>& PostGammaCodes(uint8_t scalerType);

// Samples the curve (from [0, 1] to [0, 1]; values above 1 are clipped) into
// the pair's table. -1 without a format, or when the curve gives a value that
// is not finite or is below 0.
int EncodeGammaTable(uint8_t scalerType, uint8_t gammaType, const std::function<double(double)>& curve, Bytes* table);
// The table's values as fractions of full scale. -1 (values untouched)
// without a format or when the table is not exactly the format's size.
int DecodeGammaTable(uint8_t scalerType, uint8_t gammaType, const Bytes& table, std::vector<double>* values);

// The write chunks of a whole table: 100 ms after each, 150 ms after the last.
// -1 (nothing to send) when EncodeGammaTable refuses.
int BuildGammaWrite(uint8_t scalerType, uint8_t gammaType, uint8_t colour, const std::function<double(double)>& curve,
                    std::vector<Packet>* packets);
// The read requests of a whole table; -6 when the pair has no format.
int BuildGammaRead(uint8_t scalerType, uint8_t gammaType, uint8_t colour, std::vector<Packet>* packets);
// Checks the reply of one read request and appends its data to *table; -6 on
// a bad reply (table untouched).
int ParseGammaChunk(const Packet& request, const Bytes& reply, Bytes* table);
// Decodes the collected bytes: -6 unless they are a whole table.
int FinishGammaRead(uint8_t scalerType, uint8_t gammaType, const Bytes& table, std::vector<double>* values);

// ---- matrices ----------------------------------------------------------------

// One element as the scaler's 16-bit word (sign in bit 0, fraction bits from
// bit 15 down to bit 7 for scaler type 0, to bit 5 for scaler type 1). -1 for
// another scaler type or a value outside [-1, 1) or not finite.
int EncodeMatrixElement(uint8_t scalerType, double value, uint16_t* word);
double DecodeMatrixElement(uint8_t scalerType, uint16_t word);

// The 18 bytes of a 3 x 3 matrix (row by row, low byte first). Diagonal
// elements are stored less 1; `preset` scales every stored element by 0.25.
// -1 for anything but 3 rows of 3 finite elements that fit the word.
int EncodeMatrix(uint8_t scalerType, const Matrix& matrix, bool preset, Bytes* bytes);
// -1 unless bytes is exactly 18 long or the scaler type is unknown.
int DecodeMatrix(uint8_t scalerType, const Bytes& bytes, bool preset, Matrix* matrix);

int BuildSetUserCalibrationMatrix(uint8_t mode, uint8_t scalerType, const Matrix& matrix, Packet* packet);
// -1 for an unknown scaler type.
int BuildGetUserCalibrationMatrix(uint8_t mode, uint8_t scalerType, Packet* packet);
int ParseUserCalibrationMatrix(uint8_t scalerType, const Bytes& reply, Matrix* matrix);
int BuildSetPresetColorAdditionalMatrix(uint8_t scalerType, const Matrix& matrix, Packet* packet);
int BuildGetPresetColorAdditionalMatrix(uint8_t scalerType, Packet* packet);
// Empties *matrix once the header has passed; -6 on a bad reply.
int ParsePresetColorAdditionalMatrix(uint8_t scalerType, const Bytes& reply, Matrix* matrix);

// ---- single packets ----------------------------------------------------------

Packet BuildSetCurrentUserColorMode(uint8_t mode);
Packet BuildGetCurrentUserColorMode();
int ParseCurrentUserColorMode(const Bytes& reply, uint8_t* mode);

Packet BuildSetupUserCalibrationData(uint8_t setup);

// r, g and b must be 0 .. 65535, else -1.
int BuildSetupRgbPattern(uint8_t pattern, int r, int g, int b, Packet* packet);

// Day 1-31, month 0-11, years 2000-2255, hour 0-23, minute 0-59, else -1.
int BuildSetCalibrationTime(uint8_t mode, const std::tm& time, Packet* packet);
Packet BuildGetCalibrationTime(uint8_t mode);
// Checks that the reply names the mode asked for; fills day, month, year,
// hour and minute and zeroes seconds, weekday, day of year and the
// daylight flag. *time untouched on -6.
int ParseCalibrationTime(uint8_t mode, const Bytes& reply, std::tm* time);

Packet BuildClearUserCalibrationUniformityData(uint8_t mode);
// 20 grid points a packet, each packet with its index. -1 unless the three
// vectors have one length of 1 to 5120 and every value is finite and fits
// the 13-bit field (0 to just over 2).
int BuildUniformityData(uint8_t mode, const std::vector<double>& first, const std::vector<double>& second,
                        const std::vector<double>& third, std::vector<Packet>* packets);
Packet BuildSaveUserCalibrationUniformityData();
Packet BuildSetUserCalibrationUniformity(uint8_t mode, uint8_t uniformity);
Packet BuildGetUserCalibrationUniformity(uint8_t mode);
int ParseUserCalibrationUniformity(const Bytes& reply, uint8_t* uniformity);

Packet BuildSetPresetColorAdditionalMatrixStatus(bool on);
Packet BuildGetPresetColorAdditionalMatrixStatus();
// 1 off, 2 on; any other status byte gives off and -6. A bad header leaves
// *on untouched.
int ParsePresetColorAdditionalMatrixStatus(const Bytes& reply, bool* on);

Packet BuildGetPanelDefaultMatrix();
// The 10 data bytes, unchanged.
int ParsePanelDefaultMatrix(const Bytes& reply, Bytes* matrix);

}  // namespace ostrelink::codec
