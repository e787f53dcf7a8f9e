#pragma once
// Desk reading helpers of the display facility, shared with the registry's
// synthesised display keys and deskctl. Every reader checks the JSON type and
// falls back to the default, so a hand-edited desk never throws.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desk.h"
#include "platform/text.h"

namespace platform::displays::detail {

inline int64_t getInt(const Json& j, const char* key, int64_t fallback) {
  if (!j.is_object()) return fallback;
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number_float()) return static_cast<int64_t>(it->get<double>());
  return fallback;
}

inline bool getBool(const Json& j, const char* key, bool fallback) {
  if (!j.is_object()) return fallback;
  auto it = j.find(key);
  return (it != j.end() && it->is_boolean()) ? it->get<bool>() : fallback;
}

inline std::string getString(const Json& j, const char* key, const std::string& fallback = {}) {
  if (!j.is_object()) return fallback;
  auto it = j.find(key);
  return (it != j.end() && it->is_string()) ? it->get<std::string>() : fallback;
}

inline const Json& member(const Json& j, const char* key) {
  static const Json kNull;
  if (!j.is_object()) return kNull;
  auto it = j.find(key);
  return it == j.end() ? kNull : *it;
}

// The desk's adapters, or an empty array.
inline const Json& adapters(const Json& desk) {
  static const Json kEmpty = Json::array();
  const Json& a = member(desk, "adapters");
  return a.is_array() ? a : kEmpty;
}

inline const Json& monitors(const Json& adapter) {
  static const Json kEmpty = Json::array();
  const Json& m = member(adapter, "monitors");
  return m.is_array() ? m : kEmpty;
}

// Backslash-separated pieces of a device id, empty pieces dropped.
inline std::vector<std::string> splitDeviceId(const std::string& id) { return splitNonEmpty(id, '\\'); }

// Registry instance name of a monitor's display key (a stable stand-in for
// the names Windows gives, such as "5&1a2b3c4d&0&UID4352").
std::string registryInstanceName(const Json& monitor, size_t adapterIndex, size_t monitorIndex);

}  // namespace platform::displays::detail
