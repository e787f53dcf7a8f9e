// The built-in panel device over the desk's "panel".
#include "platform/panel.h"

#include "platform/desk.h"
#include "platform/text.h"

namespace platform::panel {
namespace {

const Json& panelOf(const Json& desk) {
  static const Json kNull;
  if (!desk.is_object()) return kNull;
  auto it = desk.find("panel");
  return (it == desk.end() || !it->is_object()) ? kNull : *it;
}

bool flag(const Json& panel, const char* key) {
  auto it = panel.find(key);
  return it != panel.end() && it->is_boolean() && it->get<bool>();
}

void setStatus(int* status, int value) {
  if (status) *status = value;
}

}  // namespace

Device& Device::operator=(Device&& other) noexcept {
  if (this != &other) {
    open_ = other.open_;
    other.open_ = false;
  }
  return *this;
}

Device::~Device() {
  if (open_) journal("panel", "close", "\\\\.\\LCD", "ok");
}

std::optional<Device> Device::open(std::wstring_view path, int* status) {
  setStatus(status, 0);
  const std::string name = toUtf8(path);
  std::string error;
  auto desk = loadDesk(&error);
  if (!desk) {
    reportDeskError(error);
    setStatus(status, kErrorFileNotFound);
    return std::nullopt;
  }
  const Json& panel = panelOf(*desk);
  if (!equalsIgnoreCaseAscii(name, "\\\\.\\LCD") || panel.is_null()) {
    journal("panel", "open", name, "notFound");
    setStatus(status, kErrorFileNotFound);
    return std::nullopt;
  }
  if (flag(panel, "openFail")) {
    journal("panel", "open", name, "accessDenied");
    setStatus(status, kErrorAccessDenied);
    return std::nullopt;
  }
  journal("panel", "open", name, "ok");
  return Device();
}

bool Device::control(uint32_t code, const std::vector<uint8_t>& input, int* status) {
  setStatus(status, 0);
  const Json detail{{"code", code}, {"input", toHex(input)}};
  if (!open_) {
    setStatus(status, kErrorInvalidParameter);
    return false;
  }
  if (code != kIoctlVideoSetDisplayBrightness) {
    journal("panel", "control", "\\\\.\\LCD", "invalidFunction", detail);
    setStatus(status, kErrorInvalidFunction);
    return false;
  }
  if (input.size() != 3) {
    journal("panel", "control", "\\\\.\\LCD", "invalidParameter", detail);
    setStatus(status, kErrorInvalidParameter);
    return false;
  }
  int result = kErrorGenFailure;
  std::string error;
  editDesk(
      [&](Json& desk) {
        if (!desk.is_object() || !desk.contains("panel") || !desk["panel"].is_object()) {
          result = kErrorFileNotFound;
          return false;
        }
        Json& panel = desk["panel"];
        if (flag(panel, "controlFail")) {
          result = kErrorGenFailure;
          return false;
        }
        panel["brightness"] = Json{{"policy", input[0]}, {"ac", input[1]}, {"dc", input[2]}};
        result = 0;
        return true;
      },
      &error);
  if (!error.empty()) {
    reportDeskError(error);
    result = kErrorGenFailure;
  }
  journal("panel", "control", "\\\\.\\LCD", result == 0 ? "ok" : "failed", detail);
  setStatus(status, result);
  return result == 0;
}

}  // namespace platform::panel
