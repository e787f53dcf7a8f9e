/*
 * Finds a monitor's EDID in the registry from its device id and reads the BIOS serial number that
 * serves as a substitute. The device id supplies both the hardware key to search and the driver
 * instance that picks the right sub-key. Failures are reported as empty results, not as errors.
 */
#include "registryedid.h"

#include <optional>

#include "platform/displays.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace reg = platform::registry;

namespace panoptel::detail {
namespace {

constexpr size_t kEdidBlockSize = 128;
constexpr size_t kMaxKeyNameLength = 255;

// Opens a key for querying and enumerating, then for querying in the 64-bit
// view, then in the 32-bit view, each only when the one before failed.
std::optional<reg::Key> openWithFallback(const std::string& path) {
  if (auto key = reg::openKey(path, reg::Query | reg::Enumerate, reg::View::Default)) return key;
  if (auto key = reg::openKey(path, reg::Query, reg::View::Bits64)) return key;
  return reg::openKey(path, reg::Query, reg::View::Bits32);
}


}  // namespace

std::vector<uint8_t> readRegistryEdid(const std::string& deviceIdUtf8) {
  const std::vector<std::string> pieces = platform::splitNonEmpty(deviceIdUtf8, '\\');
  // An id has the form MONITOR\hardware id\class\number. The second piece names the key, and the
  // last two joined give the driver value to look for, such as "{class}\0003".
  if (pieces.size() < 4) return {};
  const std::string deviceKey = "SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\" + pieces[1];
  const std::string expectedDriver = pieces[2] + "\\" + pieces[3];

  const auto device = openWithFallback(deviceKey);
  if (!device) return {};
  for (const std::string& name : reg::subKeyNames(*device)) {
    if (name.size() > kMaxKeyNameLength) continue;
    std::string driver;
    if (const auto instance = openWithFallback(deviceKey + "\\" + name)) {
      const auto value = reg::queryValue(*instance, "driver");
      if (value && value->type == reg::Value::Type::Text) driver = value->text;
    }
    // An unreadable or non-text driver value leaves the string empty, which never matches because
    // the expected one contains a backslash.
    if (driver != expectedDriver) continue;

    std::vector<uint8_t> edid;
    if (const auto params = openWithFallback(deviceKey + "\\" + name + "\\Device Parameters")) {
      const auto value = reg::queryValue(*params, "EDID");
      if (value && value->type == reg::Value::Type::Binary) {
        edid = value->bytes;
        // Extension blocks are cut off; the parser reads the 128-byte base block only.
        if (edid.size() > kEdidBlockSize) edid.resize(kEdidBlockSize);
      }
    }
    return edid;  // no further sub-key is looked at
  }
  return {};
}

std::wstring biosSerialNumber() {
  const platform::displays::BiosSerialQuery query = platform::displays::queryBiosSerialNumbers();
  std::wstring serial;
  // Callers see a failed query and a computer without a serial number alike, as an empty string.
  if (!query.ok) return serial;
  for (const auto& value : query.serialNumbers)
    if (value) serial = *value;  // the last object's readable value
  return serial;
}

}  // namespace panoptel::detail
