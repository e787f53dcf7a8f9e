// Desk fields, the monitor's "ddc" block and fault lists, shared by the
// facilities that answer for a monitor's scaler.
#include "ddcblock_internal.h"

#include <cstdio>
#include <cstdlib>

namespace platform::deskfields {

const Json& member(const Json& j, const char* key) {
  static const Json kNull;
  if (!j.is_object()) return kNull;
  auto it = j.find(key);
  return it == j.end() ? kNull : *it;
}

bool getBool(const Json& j, const char* key, bool fallback) {
  const Json& v = member(j, key);
  return v.is_boolean() ? v.get<bool>() : fallback;
}

int64_t getInt(const Json& j, const char* key, int64_t fallback) {
  const Json& v = member(j, key);
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) return static_cast<int64_t>(v.get<double>());
  return fallback;
}

std::string getString(const Json& j, const char* key) {
  const Json& v = member(j, key);
  return v.is_string() ? v.get<std::string>() : std::string();
}

const Json& arrayOf(const Json& j, const char* key) {
  static const Json kEmpty = Json::array();
  const Json& v = member(j, key);
  return v.is_array() ? v : kEmpty;
}

std::shared_ptr<const Json> currentDesk() {
  std::string error;
  auto d = loadDesk(&error);
  if (!d) reportDeskError(error);
  return d;
}

}  // namespace platform::deskfields

namespace platform::ddcblock {

using namespace deskfields;

std::optional<uint8_t> parseCode(const std::string& key) {
  std::string digits = key;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits = digits.substr(2);
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  char* end = nullptr;
  const unsigned long v = std::strtoul(digits.c_str(), &end, 16);
  if (!end || *end != '\0') return std::nullopt;
  return static_cast<uint8_t>(v);
}

std::string codeText(uint8_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

namespace {

template <typename JsonT>
auto findCode(JsonT& vcp, uint8_t code) -> decltype(vcp.end()) {
  for (auto it = vcp.begin(); it != vcp.end(); ++it) {
    const auto parsed = parseCode(it.key());
    if (parsed && *parsed == code) return it;
  }
  return vcp.end();
}

}  // namespace

bool monitorActive(const Json& monitor) { return getBool(monitor, "active", true); }

const Json* answeringDdc(const Json& monitor) {
  const Json& ddc = member(monitor, "ddc");
  if (!ddc.is_object() || !getBool(ddc, "enabled", true)) return nullptr;
  return &ddc;
}

std::optional<VcpValue> readVcp(const Json& ddc, uint8_t code) {
  const Json& vcp = member(ddc, "vcp");
  if (!vcp.is_object()) return std::nullopt;
  auto it = findCode(vcp, code);
  if (it == vcp.end()) return std::nullopt;
  VcpValue v;
  v.current = static_cast<uint32_t>(getInt(*it, "cur", 0));
  v.maximum = static_cast<uint32_t>(getInt(*it, "max", 0));
  v.momentary = getBool(*it, "momentary", false);
  return v;
}

VcpWrite writeVcp(Json& ddc, uint8_t code, uint32_t value) {
  if (!ddc.is_object()) return VcpWrite::Unsupported;
  auto vcpIt = ddc.find("vcp");
  if (vcpIt == ddc.end() || !vcpIt->is_object()) return VcpWrite::Unsupported;
  auto it = findCode(*vcpIt, code);
  if (it == vcpIt->end() || !it->is_object()) return VcpWrite::Unsupported;
  if (getBool(*it, "readOnly", false)) return VcpWrite::ReadOnly;
  if (getBool(ddc, "ignoreWrites", false) || getBool(*it, "ignoreWrites", false)) return VcpWrite::Ignored;
  (*it)["cur"] = value;
  return VcpWrite::Written;
}

void storeVcp(Json& ddc, uint8_t code, uint32_t value) {
  if (!ddc.is_object()) return;
  Json& vcp = ddc["vcp"];
  if (!vcp.is_object()) vcp = Json::object();
  auto it = findCode(vcp, code);
  if (it == vcp.end() || !it->is_object()) {
    vcp[codeText(code)] = Json{{"cur", value}, {"max", 0}};
    return;
  }
  (*it)["cur"] = value;
}

std::optional<std::string> capabilities(const Json& ddc) {
  const Json& caps = member(ddc, "capabilities");
  if (!caps.is_string()) return std::nullopt;
  return caps.get<std::string>();
}

}  // namespace platform::ddcblock

namespace platform::faults {

using namespace deskfields;

namespace {

bool usesDesk(const Json& entry) { return member(entry, "count").is_number() || getInt(entry, "after", 0) > 0; }

}  // namespace

std::vector<Json> take(const Json& list, const std::function<bool(const Json& entry)>& matches,
                       const std::function<Json*(Json& desk)>& locate, bool firstOnly) {
  std::vector<Json> taken;
  if (!list.is_array()) return taken;
  bool counted = false;
  for (const auto& entry : list) {
    if (!matches(entry)) continue;
    if (usesDesk(entry)) {
      counted = true;
      break;
    }
    taken.push_back(entry);
    if (firstOnly) return taken;
  }
  if (!counted) return taken;
  // Counts and waits are kept on the desk: re-read and use them up under its lock.
  taken.clear();
  std::string error;
  editDesk(
      [&](Json& d) {
        Json* entries = locate(d);
        if (!entries || !entries->is_array()) return false;
        bool changed = false;
        for (auto& entry : *entries) {
          if (!matches(entry)) continue;
          const int64_t after = getInt(entry, "after", 0);
          if (after > 0) {
            entry["after"] = after - 1;
            changed = true;
            continue;
          }
          if (member(entry, "count").is_number()) {
            const int64_t left = getInt(entry, "count", 0);
            if (left <= 0) continue;
            entry["count"] = left - 1;
            changed = true;
          }
          taken.push_back(entry);
          if (firstOnly) break;
        }
        return changed;
      },
      &error);
  if (!error.empty()) reportDeskError(error);
  return taken;
}

}  // namespace platform::faults
