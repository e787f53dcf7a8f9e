#pragma once
// The scaler's calibration command set behind the simulated USB hub: the
// vendor commands of family 0x90 (write) and 0x91 (read), answered from and
// kept in the hub's "calibration" state on the desk.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desk.h"

namespace platform::hubscaler {

struct CommandAnswer {
  bool recognised = false;                      // a command of the set (else the scaler stays silent)
  std::optional<std::vector<uint8_t>> payload;  // reply bytes after the length byte, checksum not included
  std::string outcome = "ok";                   // journal outcome ("rejected" for a refused write)
  bool failed = false;                          // the desk could not take the command: the bridge call fails
  Json detail;                                  // what the journal line adds
};

// Applies one command (the request without its length byte and checksum:
// family, function code, parameters) to the state of hub `hubId`.
CommandAnswer calibrationCommand(const std::string& hubId, const std::vector<uint8_t>& body);

}  // namespace platform::hubscaler
