// The scaler's calibration command set on the desk.
#include "hubscaler_internal.h"

namespace platform::hubscaler {

CommandAnswer calibrationCommand(const std::string& hubId, const std::vector<uint8_t>& body) {
  (void)hubId;
  (void)body;
  return CommandAnswer{};
}

}  // namespace platform::hubscaler
