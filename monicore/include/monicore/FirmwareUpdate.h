#pragma once
// Scaler and hub firmware of a monitor on the USB-hub path: versions and
// updates through the USB-hub client with the record of the Displayer's
// firmware commander, on the caller's thread, outside the operation queue.
// Each operation writes its runtime-log lines before the call, whatever the
// result.
//
// Answers: the client's result (0 success; -1 failed call, -2 no such
// monitor, -6 bus failure, -7 image file missing, -8 update failed), or a
// refusal without any call or log line: -1 bound to no dispatcher; 1 with
// ErrorType 1 without a firmware commander or on the video-port path; 1 when
// the firmware commander has no USB-hub client.

#include <cstdint>
#include <functional>
#include <string>

#include "monicore/DisplayFunctionBaseSet.h"
#include "monicore/ErrorType.h"

// The scaler-firmware write parameters. The addresses are 32-bit values:
// SetParam keeps the low 32 bits of what it is given.
class ScalarUpdateParam {
 public:
  ScalarUpdateParam() = default;
  ScalarUpdateParam(const ScalarUpdateParam& other) = default;
  ScalarUpdateParam(ScalarUpdateParam&& other) noexcept = default;
  ScalarUpdateParam& operator=(const ScalarUpdateParam& other) = default;
  ScalarUpdateParam& operator=(ScalarUpdateParam&& other) noexcept = default;

  void SetParam(unsigned long wp, unsigned long pp, unsigned short startBank, unsigned short bankNum);
  void GetParam(unsigned long& wp, unsigned long& pp, unsigned short& startBank, unsigned short& bankNum) const;

  uint32_t dw_wp_addr = 0;
  uint32_t dw_pp_addr = 0;
  uint16_t w_start_bank = 0;
  uint16_t w_bank_num = 0;
};

class FirmwareUpdate : public DisplayFunctionBaseSet {
 public:
  // version: the counted text as the client gives it (its last character is
  // the terminating zero).
  int GetScalerVersion(std::string& version, ErrorType& error);
  int GetHubVersion(std::string& version, ErrorType& error);
  // progress gets the fraction done on the calling thread while the call
  // blocks, 1.0 last; it may be empty.
  int UpdateScalerFirmware(std::string& path, ScalarUpdateParam& param, std::function<void(float)> progress,
                           ErrorType& error);
  int UpdateHubFirmware(std::string& path, std::function<void(float)> progress, ErrorType& error);
};

// The auxiliary-path variant; no operations of its own.
class FirmwareUpdateAUXPath : public DisplayFunctionBaseSet {};
