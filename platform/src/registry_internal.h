#pragma once
// Internals shared by the registry facility and the display facility, which
// synthesises the display enumeration keys from the desk's monitors.

#include <map>
#include <string>

#include "platform/desk.h"

namespace platform::registry::detail {

// A key's values as JSON (string, integer or {"binary": hex}), by value name.
using KeyMap = std::map<std::string, Json>;  // lower-cased path -> {"name": path, "values": {...}}

// Every key of the desk: explicit "registry" keys plus the synthesised ones.
// Paths are relative to HKLM.
KeyMap collectKeys(const Json& desk);

// Adds the display enumeration keys of the desk's monitors to `keys`, unless the
// desk already gives a key of the same path. Defined by the display facility.
void addSynthesisedKeys(const Json& desk, KeyMap& keys);

}  // namespace platform::registry::detail
