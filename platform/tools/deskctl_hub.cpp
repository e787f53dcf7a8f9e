// USB-hub commands of deskctl:
//   hub plug|unplug <hub-id>        connect or disconnect a hub ("connected")
//   hub fault <hub-id> <json>       adds a fault to the hub's "faults"
//   hub clear <hub-id>              removes the hub's faults
//   hub updates <hub-id>            the firmware updates the hub took, as JSON
//   hub calibration <hub-id>        the scaler's calibration state, as JSON
//   hub violations                  journal lines of bridge misuse; exit 1 when there are any
#include <cstdio>
#include <iostream>

#include "deskctl_commands.h"
#include "platform/desk.h"

using platform::Json;

namespace deskctl {
namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "deskctl: %s\n", message.c_str());
  return 1;
}

Json* findHub(Json& desk, const std::string& id) {
  auto hubs = desk.find("usbHubs");
  if (hubs == desk.end() || !hubs->is_array()) return nullptr;
  for (auto& hub : *hubs)
    if (hub.is_object() && hub.value("id", Json()).is_string() && hub["id"].get<std::string>() == id) return &hub;
  return nullptr;
}

// Runs `change` on hub `id` under the desk's lock.
int editHub(const std::string& id, const std::function<bool(Json& hub, std::string* why)>& change) {
  bool found = false;
  std::string error, why;
  const bool ok = platform::editDesk(
      [&](Json& desk) {
        Json* hub = findHub(desk, id);
        if (!hub) return false;
        found = true;
        return change(*hub, &why);
      },
      &error);
  if (!error.empty() || (!ok && found && !why.empty())) return fail(error.empty() ? why : error);
  if (!found) return fail("no hub " + id + " on the desk");
  return 0;
}

int showHubMember(const std::string& id, const char* key, const Json& fallback) {
  std::string error;
  auto desk = platform::loadDesk(&error);
  if (!desk) return fail(error);
  Json copy = *desk;
  Json* hub = findHub(copy, id);
  if (!hub) return fail("no hub " + id + " on the desk");
  auto it = hub->find(key);
  std::cout << (it == hub->end() ? fallback : *it).dump(2) << "\n";
  return 0;
}

int violations() {
  int n = 0;
  for (const auto& line : platform::readJournal()) {
    if (line.value("facility", "") != "hubbridge") continue;
    auto detail = line.find("detail");
    if (detail == line.end() || !detail->is_object() || !detail->value("violation", false)) continue;
    std::cout << line.dump() << "\n";
    ++n;
  }
  return n == 0 ? 0 : 1;
}

}  // namespace

const char* hubUsage() {
  return "hub plug|unplug <hub-id> | hub fault <hub-id> <json> | hub clear <hub-id>\n"
         "       | hub updates <hub-id> | hub calibration <hub-id> | hub violations";
}

int runHub(const std::vector<std::string>& args) {
  if (args.size() < 2 || args[0] != "hub") return -1;
  const std::string& sub = args[1];
  if (sub == "violations" && args.size() == 2) return violations();
  if (platform::deskPath().empty()) return fail("TAVIMO_DESK is not set");
  if ((sub == "plug" || sub == "unplug") && args.size() == 3) {
    const bool connect = sub == "plug";
    return editHub(args[2], [&](Json& hub, std::string*) {
      hub["connected"] = connect;
      return true;
    });
  }
  if (sub == "fault" && args.size() == 4) {
    const Json fault = Json::parse(args[3], nullptr, false);
    if (!fault.is_object()) return fail("fault: expected a JSON object");
    return editHub(args[2], [&](Json& hub, std::string*) {
      Json& faults = hub["faults"];
      if (!faults.is_array()) faults = Json::array();
      faults.push_back(fault);
      return true;
    });
  }
  if (sub == "clear" && args.size() == 3) {
    return editHub(args[2], [](Json& hub, std::string*) {
      hub["faults"] = Json::array();
      return true;
    });
  }
  if (sub == "updates" && args.size() == 3) return showHubMember(args[2], "updates", Json::array());
  if (sub == "calibration" && args.size() == 3) return showHubMember(args[2], "calibration", Json::object());
  return -1;
}

}  // namespace deskctl
