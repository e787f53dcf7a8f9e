#pragma once
// The built-in panel device "\\.\LCD" (CreateFile and DeviceIoControl), from
// the desk's "panel" object: a computer without one has no built-in panel.
// Only the set-display-brightness control is known; its 3-byte request
// (policy, AC level, DC level) is stored on the desk as "panel.brightness".
// Faults: "panel.openFail" (the open fails, status 5) and
// "panel.controlFail" (the control fails, status 31). Every open and control
// is journalled (facility "panel"). Thread-safe; nothing throws.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::panel {

constexpr uint32_t kIoctlVideoSetDisplayBrightness = 0x23049C;  // IOCTL_VIDEO_SET_DISPLAY_BRIGHTNESS

// Windows status codes the calls report.
constexpr int kErrorFileNotFound = 2;
constexpr int kErrorAccessDenied = 5;
constexpr int kErrorInvalidFunction = 1;
constexpr int kErrorGenFailure = 31;
constexpr int kErrorInvalidParameter = 87;

// An open panel device; closed by its destructor. Move-only.
class Device {
 public:
  Device(Device&& other) noexcept : open_(other.open_) { other.open_ = false; }
  Device& operator=(Device&& other) noexcept;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device();

  // Opens `path` ("\\.\LCD", letter case ignored) for reading and writing.
  // nullopt with *status kErrorFileNotFound when there is no such device,
  // kErrorAccessDenied for the desk's "openFail".
  static std::optional<Device> open(std::wstring_view path, int* status = nullptr);

  // DeviceIoControl with `input` and no output. false with *status for an
  // unknown code (kErrorInvalidFunction), a brightness request that is not
  // 3 bytes (kErrorInvalidParameter) or the desk's "controlFail".
  bool control(uint32_t code, const std::vector<uint8_t>& input, int* status = nullptr);

 private:
  Device() : open_(true) {}
  bool open_ = false;
};

}  // namespace platform::panel
