/*
 * Serves registry-style keys and values out of a JSON desk. Paths are made relative to
 * HKEY_LOCAL_MACHINE, redirected for the 32-bit view where asked, and compared in lower case,
 * while the desk's own spelling is kept for results. Reads load a desk snapshot and search a
 * sorted map built from it, which also holds the synthesised display keys. Writes bypass that map
 * and change the desk's "registry" object inside editDesk, so they work on explicit keys only.
 */
#include "platform/registry.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/desk.h"
#include "platform/text.h"
#include "registry_internal.h"

namespace platform::registry {
namespace {

constexpr std::string_view kRoot = "HKEY_LOCAL_MACHINE\\";

std::string stripRoot(std::string_view path) {
  if (path.size() >= kRoot.size() && equalsIgnoreCaseAscii(path.substr(0, kRoot.size()), kRoot))
    path.remove_prefix(kRoot.size());
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return std::string(path);
}

// Text, integers and {"binary": hex} objects convert; other JSON, such as a boolean, a fraction or
// undecodable hex, gives nullopt. A negative integer wraps to unsigned, so -1 becomes
// 18446744073709551615.
std::optional<Value> valueFromJson(const Json& j) {
  if (j.is_string()) return Value::fromText(j.get<std::string>());
  if (j.is_number_unsigned()) return Value::fromNumber(j.get<uint64_t>());
  if (j.is_number_integer()) return Value::fromNumber(static_cast<uint64_t>(j.get<int64_t>()));
  if (j.is_object() && j.contains("binary") && j["binary"].is_string()) {
    auto bytes = fromHex(j["binary"].get<std::string>());
    if (bytes) return Value::fromBytes(std::move(*bytes));
  }
  return std::nullopt;
}

Json valueToJson(const Value& v) {
  switch (v.type) {
    case Value::Type::Text: return v.text;
    case Value::Type::Number: return v.number;
    case Value::Type::Binary: return Json{{"binary", toHex(v.bytes)}};
  }
  return nullptr;
}

std::shared_ptr<const Json> desk() {
  std::string error;
  auto d = loadDesk(&error);
  if (!d) reportDeskError(error);
  return d;
}

bool isFailOpen(const Json& desk, const std::string& lowerPath) {
  auto faults = desk.find("registryFaults");
  if (faults == desk.end() || !faults->is_object()) return false;
  auto list = faults->find("failOpen");
  if (list == faults->end() || !list->is_array()) return false;
  for (const auto& p : *list)
    if (p.is_string() && lowerAscii(stripRoot(p.get<std::string>())) == lowerPath) return true;
  return false;
}

// Finds the desk's stored key name (full path) that matches `path`, or "".
std::string storedKeyName(const Json& registry, const std::string& lowerPath) {
  for (auto it = registry.begin(); it != registry.end(); ++it)
    if (lowerAscii(stripRoot(it.key())) == lowerPath) return it.key();
  return {};
}

}  // namespace

namespace detail {

KeyMap collectKeys(const Json& desk) {
  KeyMap keys;
  auto reg = desk.find("registry");
  if (reg != desk.end() && reg->is_object()) {
    for (auto it = reg->begin(); it != reg->end(); ++it) {
      const std::string path = stripRoot(it.key());
      // The map key serves lookup and ordering, while "name" keeps the desk's spelling. An entry
      // that is not an object still counts as a key, with no values.
      keys[lowerAscii(path)] = Json{{"name", path}, {"values", it->is_object() ? *it : Json::object()}};
    }
  }
  // Must follow the loop, because synthesised keys are added only at paths the explicit ones have
  // not taken.
  addSynthesisedKeys(desk, keys);
  return keys;
}

// The keys of one desk snapshot, built once: the desk hands out the same
// snapshot while its file is unchanged, so a run of registry calls (an
// enumeration walks dozens of keys) shares one map.
std::shared_ptr<const KeyMap> keysOf(const std::shared_ptr<const Json>& desk) {
  static std::mutex mutex;
  static std::weak_ptr<const Json> cachedDesk;
  static std::shared_ptr<const KeyMap> cachedKeys;
  std::lock_guard<std::mutex> guard(mutex);
  // An expired weak pointer locks to null and so cannot match a live snapshot, even one allocated
  // at the old address. Holding it weakly also avoids keeping an outdated desk in memory.
  if (cachedKeys && cachedDesk.lock() == desk) return cachedKeys;
  cachedKeys = std::make_shared<const KeyMap>(collectKeys(*desk));
  cachedDesk = desk;
  return cachedKeys;
}

}  // namespace detail

// With the 32-bit view, SOFTWARE\Foo becomes SOFTWARE\WOW6432Node\Foo. Paths outside SOFTWARE or
// already under WOW6432Node pass through, so mapping a second time changes nothing more.
std::string mapView(std::string_view rawPath, View view) {
  std::string path = stripRoot(rawPath);
  if (view != View::Bits32) return path;
  const std::string lower = lowerAscii(path);
  const std::string software = "software\\";
  if ((lower.rfind(software, 0) == 0 || lower == "software") &&
      lower.rfind("software\\wow6432node", 0) != 0) {
    if (lower == "software") return path + "\\WOW6432Node";
    return path.substr(0, software.size()) + "WOW6432Node\\" + path.substr(software.size());
  }
  return path;
}

std::optional<Key> openKey(std::string_view rawPath, unsigned /*access*/, View view, int* status) {
  auto d = desk();
  if (!d) {
    if (status) *status = kAccessDenied;
    return std::nullopt;
  }
  const std::string path = mapView(rawPath, view);
  const std::string lower = lowerAscii(path);
  // Tested before existence, so a listed path is denied whether or not the desk has it.
  if (isFailOpen(*d, lower)) {
    journal("registry", "open", path, "denied");
    if (status) *status = kAccessDenied;
    return std::nullopt;
  }
  // Sharing ownership here keeps the map alive if another thread replaces the cached one
  // meanwhile.
  const auto keysHeld = detail::keysOf(d);
  const auto& keys = *keysHeld;
  bool exists = keys.count(lower) > 0;
  if (!exists) {
    const std::string prefix = lower + "\\";
    auto it = keys.lower_bound(prefix);
    exists = it != keys.end() && it->first.compare(0, prefix.size(), prefix) == 0;
  }
  if (!exists) {
    if (status) *status = kFileNotFound;
    return std::nullopt;
  }
  if (status) *status = kSuccess;
  auto it = keys.find(lower);
  // A key known only through its descendants has no stored name, so it takes the caller's spelling
  // after mapping.
  return Key{it != keys.end() ? it->second["name"].get<std::string>() : path};
}

std::vector<std::string> subKeyNames(const Key& key) {
  std::vector<std::string> names;
  auto d = desk();
  if (!d) return names;
  const auto keysHeld = detail::keysOf(d);
  const auto& keys = *keysHeld;
  const std::string prefix = lowerAscii(key.path) + "\\";
  std::vector<std::string> lowerSeen;
  for (auto it = keys.lower_bound(prefix); it != keys.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    // Lower-casing keeps the length, so the prefix size fits the original spelling too. For key
    // Software and entry Software\A\B, name is A\B and child is A.
    const std::string name = it->second["name"].get<std::string>().substr(prefix.size());
    const std::string child = name.substr(0, name.find('\\'));
    const std::string lowerChild = lowerAscii(child);
    if (std::find(lowerSeen.begin(), lowerSeen.end(), lowerChild) == lowerSeen.end()) {
      lowerSeen.push_back(lowerChild);
      names.push_back(child);
    }
  }
  return names;
}

std::vector<std::string> valueNames(const Key& key) {
  std::vector<std::string> names;
  auto d = desk();
  if (!d) return names;
  const auto keysHeld = detail::keysOf(d);
  const auto& keys = *keysHeld;
  auto it = keys.find(lowerAscii(key.path));
  // Also the case for a key that exists only through its descendants: it opens, but has no values.
  if (it == keys.end()) return names;
  for (auto v = it->second["values"].begin(); v != it->second["values"].end(); ++v) names.push_back(v.key());
  return names;
}

std::optional<Value> queryValue(const Key& key, std::string_view name) {
  auto d = desk();
  if (!d) return std::nullopt;
  const auto keysHeld = detail::keysOf(d);
  const auto& keys = *keysHeld;
  auto it = keys.find(lowerAscii(key.path));
  if (it == keys.end()) return std::nullopt;
  const Json& values = it->second["values"];
  auto v = values.find(std::string(name));
  if (v == values.end()) return std::nullopt;
  return valueFromJson(*v);
}

bool setValue(std::string_view keyPath, std::string_view name, const Value& value, View view) {
  const std::string path = mapView(keyPath, view);
  std::string error;
  const bool ok = editDesk(
      [&](Json& d) {
        Json& reg = d["registry"];
        if (!reg.is_object()) reg = Json::object();
        // Reuses the stored spelling, so writing in another letter case does not add a second key.
        std::string stored = storedKeyName(reg, lowerAscii(path));
        if (stored.empty()) stored = std::string(kRoot) + path;
        Json& values = reg[stored];
        if (!values.is_object()) values = Json::object();
        values[std::string(name)] = valueToJson(value);
        return true;
      },
      &error);
  journal("registry", "set", path + "\\" + std::string(name), ok ? "ok" : "failed");
  if (!ok) reportDeskError(error);
  return ok;
}

bool deleteValue(std::string_view keyPath, std::string_view name, View view) {
  const std::string path = mapView(keyPath, view);
  bool found = false;
  std::string error;
  const bool ok = editDesk(
      [&](Json& d) {
        auto reg = d.find("registry");
        if (reg == d.end() || !reg->is_object()) return false;
        const std::string stored = storedKeyName(*reg, lowerAscii(path));
        if (stored.empty()) return false;
        found = (*reg)[stored].erase(std::string(name)) > 0;
        return found;
      },
      &error);
  journal("registry", "deleteValue", path + "\\" + std::string(name), found ? "ok" : "missing");
  return ok && found;
}

bool deleteKey(std::string_view keyPath, View view) {
  const std::string path = mapView(keyPath, view);
  const std::string lower = lowerAscii(path);
  bool found = false;
  std::string error;
  const bool ok = editDesk(
      [&](Json& d) {
        auto reg = d.find("registry");
        if (reg == d.end() || !reg->is_object()) return false;
        std::vector<std::string> doomed;
        for (auto it = reg->begin(); it != reg->end(); ++it) {
          const std::string k = lowerAscii(stripRoot(it.key()));
          // The backslash in the prefix keeps siblings apart: deleting software\foo takes
          // software\foo\bar but not software\foobar. Names are gathered first because erasing
          // during the walk would invalidate the iterator.
          if (k == lower || k.rfind(lower + "\\", 0) == 0) doomed.push_back(it.key());
        }
        for (const auto& k : doomed) reg->erase(k);
        found = !doomed.empty();
        return found;
      },
      &error);
  journal("registry", "deleteKey", path, found ? "ok" : "missing");
  return ok && found;
}

}  // namespace platform::registry
