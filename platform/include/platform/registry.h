#pragma once
// The registry facility: keys under HKEY_LOCAL_MACHINE, kept on the desk under
// "registry" as full key paths ("HKEY_LOCAL_MACHINE\\SOFTWARE\\...") mapping to
// their values. Key names compare case-insensitively, value names keep their
// case, as on Windows. Values: a JSON string is text, an integer a number,
// {"binary": "<hex>"} bytes. The 32-bit view maps "SOFTWARE\\..." onto
// "SOFTWARE\\WOW6432Node\\..." as a 64-bit Windows does. Keys listed in
// "registryFaults": {"failOpen": [...]} fail to open (status 5, access denied).
// Display enumeration keys are synthesised from the desk's monitors (see
// platform/README.md).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

enum class View { Default, Bits64, Bits32 };

// Access modes a caller asks for; reads never write, so they only document intent.
enum Access : unsigned { Query = 1u, Enumerate = 2u, Write = 4u };

// Windows status codes the calls answer with.
constexpr int kSuccess = 0;
constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;

struct Value {
  enum class Type { Text, Number, Binary };
  Type type = Type::Text;
  std::string text;             // UTF-8
  uint64_t number = 0;
  std::vector<uint8_t> bytes;

  static Value fromText(std::string t) { Value v; v.type = Type::Text; v.text = std::move(t); return v; }
  static Value fromNumber(uint64_t n) { Value v; v.type = Type::Number; v.number = n; return v; }
  static Value fromBytes(std::vector<uint8_t> b) { Value v; v.type = Type::Binary; v.bytes = std::move(b); return v; }
};

// An open key: the stored path it resolved to (after the view's mapping).
struct Key {
  std::string path;  // relative to HKLM, e.g. "SOFTWARE\\WOW6432Node\\Microsoft\\..."
};

// Opens HKLM\<path>. nullopt when the key does not exist (*status 2) or the
// desk makes the open fail (*status 5) or the desk is unreadable (*status 5).
std::optional<Key> openKey(std::string_view path, unsigned access = Query | Enumerate,
                           View view = View::Default, int* status = nullptr);

// Names of the direct sub-keys, in the case first stored, sorted case-insensitively.
std::vector<std::string> subKeyNames(const Key& key);
// Names of the key's values, in stored order.
std::vector<std::string> valueNames(const Key& key);
// One value by exact name; nullopt when it is missing.
std::optional<Value> queryValue(const Key& key, std::string_view name);

// Writes (creating the key) or deletes. Return false on a desk failure.
bool setValue(std::string_view keyPath, std::string_view name, const Value& value,
              View view = View::Default);
bool deleteValue(std::string_view keyPath, std::string_view name, View view = View::Default);
// Deletes the key and all its sub-keys; false when it did not exist.
bool deleteKey(std::string_view keyPath, View view = View::Default);

// The stored path of `path` in `view` (WOW6432Node mapping), for tools and tests.
std::string mapView(std::string_view path, View view);

}  // namespace platform::registry
