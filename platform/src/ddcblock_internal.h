#pragma once
// What the facilities that answer for a monitor's scaler share: reading desk
// fields leniently, the monitor's "ddc" block (VCP table, capability string,
// ignored writes), and fault lists in the "ddc.inject" form. The monitor-
// configuration facility and the USB-hub bridge both answer from them, so a
// value written one way is read back the other way.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desk.h"

namespace platform::deskfields {

// A member of an object, or null (also when `j` is not an object).
const Json& member(const Json& j, const char* key);
bool getBool(const Json& j, const char* key, bool fallback);
int64_t getInt(const Json& j, const char* key, int64_t fallback);
std::string getString(const Json& j, const char* key);
// The array member `key`, or an empty array.
const Json& arrayOf(const Json& j, const char* key);

// The current desk; a fault of the file is reported once and gives nullptr.
std::shared_ptr<const Json> currentDesk();

// The first monitor of any adapter for which `matches(adapter, monitor,
// index on its adapter)` holds, or nullptr; `d` is a desk, mutable or not.
template <typename JsonT, typename Matches>
auto findMonitor(JsonT& d, const Matches& matches) -> decltype(&d["adapters"][0]) {
  if (!d.is_object()) return nullptr;
  auto adaptersIt = d.find("adapters");
  if (adaptersIt == d.end() || !adaptersIt->is_array()) return nullptr;
  for (auto& adapter : *adaptersIt) {
    if (!adapter.is_object()) continue;
    auto monitorsIt = adapter.find("monitors");
    if (monitorsIt == adapter.end() || !monitorsIt->is_array()) continue;
    for (size_t i = 0; i < monitorsIt->size(); ++i)
      if (matches(adapter, (*monitorsIt)[i], i)) return &(*monitorsIt)[i];
  }
  return nullptr;
}

// The monitor with desk id `id` on any adapter, or nullptr.
template <typename JsonT>
auto findMonitorById(JsonT& d, const std::string& id) -> decltype(&d["adapters"][0]) {
  if (id.empty()) return nullptr;
  return findMonitor(d, [&](const Json&, const Json& m, size_t) { return getString(m, "id") == id; });
}

}  // namespace platform::deskfields

namespace platform::ddcblock {

// A VCP code key of the desk: "0x10", "0XC9", "10" (hex either way).
std::optional<uint8_t> parseCode(const std::string& key);
std::string codeText(uint8_t code);  // "0x10"

// True for a connected monitor ("active", default true).
bool monitorActive(const Json& monitor);

// The monitor's "ddc" block when it can answer DDC/CI (present and not
// "enabled": false), else nullptr. The monitor's presence is the caller's.
const Json* answeringDdc(const Json& monitor);

struct VcpValue {
  uint32_t current = 0;
  uint32_t maximum = 0;
  bool momentary = false;
};

// The VCP entry of `code`; nullopt when the monitor does not list it.
std::optional<VcpValue> readVcp(const Json& ddc, uint8_t code);

enum class VcpWrite { Written, Ignored, Unsupported, ReadOnly };

// Writes `value` into the VCP entry of `code` of a mutable "ddc" block,
// honouring "readOnly" and "ignoreWrites" (of the block or of the code).
VcpWrite writeVcp(Json& ddc, uint8_t code, uint32_t value);

// Sets the current value of `code`, adding the entry (maximum 0) when the
// monitor does not list it yet (a firmware update's new level).
void storeVcp(Json& ddc, uint8_t code, uint32_t value);

// The capability string; nullopt when the monitor has none.
std::optional<std::string> capabilities(const Json& ddc);

}  // namespace platform::ddcblock

namespace platform::faults {

// Fault lists of the desk ("ddc.inject", "usbHubs[].faults"): entries that a
// call matches take it. An entry with "after": n lets n matching calls pass
// first; one with "count": n takes n calls; both are used up on the desk, so
// they hold across processes. An entry with neither takes every matching call.
//
// Returns the entries that take this call (only the first with `firstOnly`).
// `locate` finds the same list in the mutable desk when a count must be used up.
std::vector<Json> take(const Json& list, const std::function<bool(const Json& entry)>& matches,
                       const std::function<Json*(Json& desk)>& locate, bool firstOnly);

}  // namespace platform::faults
