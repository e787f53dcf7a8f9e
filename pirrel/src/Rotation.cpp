/*
 * Turns a model name and serial number into a display's device name, then reads or rewrites that
 * display's stored mode, or sends a brightness request to the panel device. Each public call looks
 * the name up afresh and nothing is kept between calls; an empty name becomes -2 before any
 * setting is touched.
 */
#include "Rotation.h"

#include <cstdint>
#include <vector>

#include "MonitorStore.h"
#include "platform/displays.h"
#include "platform/panel.h"

namespace pirrel {

namespace displays = platform::displays;

namespace {

// Names the members of the mode that the change applies; the rest of the mode read beforehand is
// left out of it.
constexpr uint32_t kRotationFields =
    displays::kFieldDisplayOrientation | displays::kFieldPelsWidth | displays::kFieldPelsHeight;  // 0x180080

bool isPortrait(long orientation) { return orientation == 1 || orientation == 3; }
bool isLandscape(long orientation) { return orientation == 0 || orientation == 2; }

}  // namespace

std::wstring FindGdiDeviceName(const std::wstring& modelName, const std::wstring& serialNumber) {
  for (const MonitorRecord& record : EnumerateMonitors())
    if (record.serialNumber == serialNumber && record.modelName == modelName) return record.gdiDeviceName;
  return {};
}

int GetMonitorRotation(const std::wstring& modelName, const std::wstring& serialNumber, long* angle) {
  const std::wstring name = FindGdiDeviceName(modelName, serialNumber);
  if (name.empty()) return -2;
  const auto mode = displays::enumDisplaySettings(name, displays::kRegistrySettings);
  if (!mode) return -1;
  if (angle) *angle = static_cast<long>(mode->orientation);
  return 0;
}

int SetMonitorRotation(const std::wstring& modelName, const std::wstring& serialNumber, long angle) {
  const std::wstring name = FindGdiDeviceName(modelName, serialNumber);
  if (name.empty()) return -2;
  auto mode = displays::enumDisplaySettings(name, displays::kRegistrySettings);
  if (!mode) return -1;
  const long current = static_cast<long>(mode->orientation);
  // From 0 to 1 a 1920x1080 mode becomes 1080x1920; from 0 to 2 it keeps its size. An angle
  // outside 0 to 3 is neither kind, so nothing is exchanged.
  if ((isPortrait(current) && isLandscape(angle)) || (isLandscape(current) && isPortrait(angle)))
    std::swap(mode->pelsWidth, mode->pelsHeight);
  mode->fields = kRotationFields;
  mode->orientation = static_cast<uint32_t>(angle);
  const int32_t result = displays::changeDisplaySettings(name, *mode, displays::kCdsUpdateRegistry);
  // Any other code counts as a failure, including the one that asks for a restart.
  return result == displays::kDispChangeSuccessful ? 0 : -1;
}

int SetPanelBrightness(const std::wstring& modelName, const std::wstring& serialNumber, long level) {
  if (FindGdiDeviceName(modelName, serialNumber).empty()) return -2;
  auto device = platform::panel::Device::open(L"\\\\.\\LCD");
  if (!device) return -1;
  // Only the low byte survives: 300 becomes 44 and -1 becomes 255.
  const uint8_t brightness = static_cast<uint8_t>(level & 0xff);
  const std::vector<uint8_t> request{0, brightness, brightness};  // policy 0, AC, DC
  return device->control(platform::panel::kIoctlVideoSetDisplayBrightness, request) ? 0 : -1;
}

}  // namespace pirrel
