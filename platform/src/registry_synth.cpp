// Display enumeration keys synthesised from the desk's monitors:
//   SYSTEM\CurrentControlSet\Enum\DISPLAY\<hardware id>\<instance>
//       "driver" = "<driver class>\<driver instance>"
//   SYSTEM\CurrentControlSet\Enum\DISPLAY\<hardware id>\<instance>\Device Parameters
//       "EDID"   = the monitor's EDID bytes ("registryEdid" when given, else "edid")
// from a device id of the form MONITOR\<hardware id>\<driver class>\<driver instance>.
// A key the desk gives explicitly under "registry" is never replaced.
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "displays_internal.h"
#include "platform/text.h"
#include "registry_internal.h"

namespace platform::displays::detail {

std::string registryInstanceName(const Json& monitor, size_t adapterIndex, size_t monitorIndex) {
  const std::string given = getString(monitor, "registryInstance");
  if (!given.empty()) return given;
  // FNV-1a of the device id keeps the name stable across runs and processes.
  uint32_t hash = 2166136261u;
  for (unsigned char c : getString(monitor, "deviceId")) hash = (hash ^ c) * 16777619u;
  char name[64];
  std::snprintf(name, sizeof name, "5&%08x&0&UID%zu", hash, 4352 + adapterIndex * 16 + monitorIndex);
  return name;
}

}  // namespace platform::displays::detail

namespace platform::registry::detail {
namespace {

// True for hex that the registry's binary values decode to at least one
// byte (an even count of digits; blanks, tabs, colons and newlines between them).
// Checked without decoding, since every registry call synthesises the keys.
bool isHexBlock(const std::string& hex) {
  size_t digits = 0;
  for (char c : hex) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) ++digits;
    else if (c != ' ' && c != ':' && c != '\n' && c != '\t') return false;
  }
  return digits > 0 && digits % 2 == 0;
}

// The synthesised keys of one set of adapters, by lower-cased path.
using Entries = std::vector<std::pair<std::string, Json>>;

Entries synthesise(const Json& list) {
  using namespace platform::displays::detail;
  Entries entries;
  for (size_t a = 0; a < list.size(); ++a) {
    const Json& mons = monitors(list[a]);
    for (size_t m = 0; m < mons.size(); ++m) {
      const Json& monitor = mons[m];
      const auto pieces = splitDeviceId(getString(monitor, "deviceId"));
      if (pieces.size() < 4) continue;
      const std::string instanceKey = "SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\" + pieces[1] + "\\" +
                                      registryInstanceName(monitor, a, m);
      entries.emplace_back(lowerAscii(instanceKey),
                           Json{{"name", instanceKey},
                                {"values", Json{{"driver", pieces[2] + "\\" + pieces[3]},
                                                {"DeviceDesc", getString(monitor, "description")}}}});
      std::string edidHex = getString(monitor, "registryEdid");
      if (edidHex.empty()) edidHex = getString(monitor, "edid");
      if (!isHexBlock(edidHex)) continue;
      const std::string paramsKey = instanceKey + "\\Device Parameters";
      entries.emplace_back(lowerAscii(paramsKey),
                           Json{{"name", paramsKey}, {"values", Json{{"EDID", Json{{"binary", edidHex}}}}}});
    }
  }
  return entries;
}

}  // namespace

void addSynthesisedKeys(const Json& desk, KeyMap& keys) {
  // Every registry call asks for the keys afresh; they change only with the
  // desk's adapters, so the last set is kept and compared by content.
  static std::mutex mutex;
  static Json cachedAdapters;
  static Entries cachedEntries;
  const Json& list = platform::displays::detail::adapters(desk);
  std::lock_guard<std::mutex> lock(mutex);
  if (cachedAdapters.is_null() || cachedAdapters != list) {
    cachedEntries = synthesise(list);
    cachedAdapters = list;
  }
  for (const auto& [lowerPath, entry] : cachedEntries)
    if (!keys.count(lowerPath)) keys.emplace(lowerPath, entry);
}

}  // namespace platform::registry::detail
