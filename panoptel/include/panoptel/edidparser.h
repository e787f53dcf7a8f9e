#pragma once
// EDIDParser: decodes the 128-byte EDID base block of a display into identity,
// basic display parameters, colour characteristics and the first detailed
// timing descriptor (the preferred timing).
//
// All work happens in SetRaw: it stores the block and runs every decoding step
// once, in a fixed order. A step that needs more bytes than the block holds is
// skipped and its field keeps whatever value it had before (from an earlier
// block, or the empty default). No byte beyond the block is ever read; nothing
// is reported and nothing is logged. The getters only return stored values.
// Copyable and movable; not synchronised (one thread at a time per object).

#include <cstdint>
#include <string>
#include <vector>

#include "panoptel/export.h"

namespace PreferTimingMode {

// Stereo viewing support of the preferred timing: byte 71 masked with 0x61.
// Always NoStereo when bits 6 and 5 are both clear.
enum StereoViewingSupport : int32_t {
  NoStereo = 0x00,
  FieldSequentialRight = 0x20,
  TwoWayInterleavedRight = 0x21,
  FieldSequentialLeft = 0x40,
  TwoWayInterleavedLeft = 0x41,
  FourWayInterleaved = 0x60,
  SideBySideInterleaved = 0x61,
};

// Sync signal definition of the preferred timing (bits 4 to 1 of byte 71).
// A field that does not apply to the sync kind is 0.
struct SyncSignal {
  int32_t digital = 0;            // 0 analog sync, 1 digital sync
  int32_t kind = 0;               // analog: 0 composite, 1 bipolar composite; digital: 0 composite, 2 separate
  int32_t serrations = 0;         // 1 without, 2 with (composite); 0 for digital separate
  int32_t verticalOrSyncOn = 0;   // analog: 1 sync on green only, 2 on all three; digital separate: 1 negative, 2 positive vertical
  int32_t horizontalPolarity = 0; // digital: 1 negative, 2 positive; 0 for analog
};

inline bool operator==(const SyncSignal& a, const SyncSignal& b) {
  return a.digital == b.digital && a.kind == b.kind && a.serrations == b.serrations &&
         a.verticalOrSyncOn == b.verticalOrSyncOn && a.horizontalPolarity == b.horizontalPolarity;
}
inline bool operator!=(const SyncSignal& a, const SyncSignal& b) { return !(a == b); }

}  // namespace PreferTimingMode

class PANOPTEL_EXPORT EDIDParser {
 public:
  EDIDParser();

  // Stores `raw` as the block and runs every decoding step it is long enough for.
  void SetRaw(std::vector<uint8_t> raw);
  std::vector<uint8_t> GetRaw() const;

  std::wstring GetSN() const;               // serial text (descriptor 0xFF)
  std::wstring GetModelName() const;        // descriptor 0xFC
  std::wstring GetEDIDVersion() const;      // byte 18, decimal
  std::wstring GetEDIDRevision() const;     // byte 19, decimal
  std::wstring GetProductCode() const;      // bytes 10-11, upper-case hex
  std::wstring GetVenderCode() const;       // manufacturer letters
  std::wstring GetWeekOfManufacture() const;
  std::wstring GetYearOfManufacture() const;

  int32_t GetRawProductCode() const;
  int32_t GetRawVenderCode() const;
  int32_t GetIDSerialNumber() const;

  double GetGamma() const;
  double GetRed_x() const;
  double GetRed_y() const;
  double GetGreen_x() const;
  double GetGreen_y() const;
  double GetBlue_x() const;
  double GetBlue_y() const;
  double GetWhite_x() const;
  double GetWhite_y() const;
  double GetPixelClock() const;  // MHz

  uint32_t GetHorizentalScreenSize() const;  // cm
  uint32_t GetVerticalScreenSize() const;    // cm
  uint32_t GetHorizentalAddressableVideo() const;
  uint32_t GetVerticalAddressableVideo() const;
  uint32_t GetHorizentalFrontPorch() const;
  uint32_t GetHorizentalSyncPulseWidth() const;
  uint32_t GetVerticalFrontPorch() const;
  uint32_t GetVerticalSyncPulseWidth() const;
  uint32_t GetHorizentalAddressableImageSize() const;  // mm
  uint32_t GetHorizentalBorderSize() const;
  uint32_t GetVerticalBorderSize() const;

  uint64_t GetResolutionX() const;
  uint64_t GetResolutionY() const;

  bool GetIsInterlacedTimingVideo() const;
  PreferTimingMode::StereoViewingSupport GetIsStereoVideo() const;
  PreferTimingMode::SyncSignal GetSyncSignal() const;

  // The 10-bit fraction conversion of the chromaticity steps applied to 625.
  double Test10BitsToFloat() const;

 private:
  void decodeDescriptors();
  void decodeResolution();
  void decodeVersion();
  void decodeSerialText();
  void decodeModelName();
  void decodeProductCode();
  void decodeManufacturer();
  void decodeIdSerialNumber();
  void decodeManufactureDate();
  void decodeGamma();
  void decodeChromaticity();
  void decodeScreenSize();
  void decodePixelClock();
  void decodeAddressableVideo();
  void decodePorchesAndSync();
  void decodeImageSize();
  void decodeBorders();
  void decodeInterlaceAndStereo();
  void decodeSyncSignal();

  std::vector<uint8_t> raw_;
  std::wstring serialText_;
  std::wstring modelName_;
  std::wstring edidVersion_;
  std::wstring edidRevision_;
  std::wstring productCodeText_;
  std::wstring manufacturerLetters_;
  int32_t rawProductCode_ = 0;
  int32_t rawManufacturerCode_ = 0;
  int32_t idSerialNumber_ = 0;
  std::wstring week_;
  std::wstring year_;
  double gamma_ = 0.0;
  double redX_ = 0.0, redY_ = 0.0, greenX_ = 0.0, greenY_ = 0.0;
  double blueX_ = 0.0, blueY_ = 0.0, whiteX_ = 0.0, whiteY_ = 0.0;
  uint32_t hScreenSize_ = 0;
  uint32_t vScreenSize_ = 0;
  double pixelClock_ = 0.0;
  uint32_t hAddressable_ = 0;
  uint32_t vAddressable_ = 0;
  uint32_t hFrontPorch_ = 0;
  uint32_t hSyncWidth_ = 0;
  int32_t vFrontPorch_ = 0;
  uint32_t vSyncWidth_ = 0;
  uint32_t hImageSize_ = 0;
  uint32_t hBorder_ = 0;
  uint32_t vBorder_ = 0;
  bool interlaced_ = false;
  PreferTimingMode::StereoViewingSupport stereo_ = PreferTimingMode::NoStereo;
  PreferTimingMode::SyncSignal syncSignal_;
  uint64_t resolutionX_ = 0;
  uint64_t resolutionY_ = 0;
  std::vector<uint8_t> descriptors_[4];  // empty until copied
};
