#include <cstdio>

#include "deskctl_commands.h"
#include "platform/desk.h"

using platform::Json;

namespace deskctl {
namespace {

// Finds monitor `id` on the desk; nullptr when absent.
Json* findMonitor(Json& desk, const std::string& id) {
  auto adapters = desk.find("adapters");
  if (adapters == desk.end() || !adapters->is_array()) return nullptr;
  for (auto& adapter : *adapters) {
    auto monitors = adapter.find("monitors");
    if (monitors == adapter.end() || !monitors->is_array()) continue;
    for (auto& m : *monitors)
      if (m.value("id", "") == id) return &m;
  }
  return nullptr;
}

}  // namespace

const char* extraUsage() { return "plug <monitor-id> | unplug <monitor-id>"; }

int runExtra(const std::vector<std::string>& args) {
  if ((args[0] == "plug" || args[0] == "unplug") && args.size() == 2) {
    const bool plug = args[0] == "plug";
    bool found = false;
    std::string error;
    const bool ok = platform::editDesk(
        [&](Json& desk) {
          Json* m = findMonitor(desk, args[1]);
          if (!m) return false;
          found = true;
          (*m)["attached"] = plug;
          (*m)["active"] = plug;
          platform::markDisplayChanged(desk);
          return true;
        },
        &error);
    if (!ok) {
      std::fprintf(stderr, "deskctl: %s\n", error.c_str());
      return 1;
    }
    if (!found) {
      std::fprintf(stderr, "deskctl: no monitor %s on the desk\n", args[1].c_str());
      return 1;
    }
    return 0;
  }
  return -1;
}

}  // namespace deskctl
