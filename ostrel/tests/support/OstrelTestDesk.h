#pragma once
// Desks for the USB-hub service's tests: monitors (the video-port tests'
// builder) with hubs in front of them, and what the bridge journalled.

#include <functional>
#include <string>
#include <vector>

#include "platform/desk.h"
#include "platform/text.h"
#include "support/PirrelTestDesk.h"

namespace ostreltest {

using platform::Json;
using pirreltest::TestMonitor;

// A hub interface of `port` under `parent`.
inline Json hid(const std::string& port, int deviceId, const std::string& parent = "ROOT#4&1") {
  return Json{{"port", port}, {"parent", parent}, {"deviceId", deviceId}};
}

inline Json hub(const std::string& id, const std::string& monitor, const std::string& serial, Json hids,
                int serialRequest = 1) {
  return Json{{"id", id},
              {"monitor", monitor},
              {"serial", serial},
              {"serialRequest", serialRequest},
              {"hubFirmware", 0x0103},
              {"hid", std::move(hids)},
              {"firmware", {{"durationMs", 1000}, {"progressMs", 20}, {"result", 1}, {"versionAfter", 0x0105}}},
              {"faults", Json::array()}};
}

// A scaler answering over the hub: brightness 50/100, contrast that ignores
// writes, firmware level 0.2 and a 25-character capability text.
inline TestMonitor scalerMonitor(const std::string& id, const std::string& model, const std::string& serial) {
  TestMonitor m;
  m.id = id;
  m.model = model;
  m.serial = serial;
  m.ddc = Json{{"enabled", true},
               {"vcp",
                {{"0x10", {{"cur", 50}, {"max", 100}}},
                 {"0x12", {{"cur", 40}, {"max", 100}, {"ignoreWrites", true}}},
                 {"0xC9", {{"cur", 0x0002}, {"max", 0}}}}},
               {"capabilities", "(prot(monitor)vcp(10 12))"}};
  return m;
}

// Two monitors side by side, each behind a hub: H1 (two interfaces with
// equal keys) on A with serial "AB12CD34EF56", H2 on B with "ZZ99YY88XX77"
// (answering the third serial request).
inline Json twoHubDesk() {
  Json desk = pirreltest::deskWith({{scalerMonitor("A", "KW27Q Series", "KWZ27Q0012345")},
                                    {scalerMonitor("B", "KW32U Series", "KWZ32U0067890")}});
  desk["usbHubs"] = Json::array({hub("H1", "A", "AB12CD34EF56", {hid("3", 4097), hid("3", 4098)}),
                                 hub("H2", "B", "ZZ99YY88XX77", {hid("4", 8193)}, 3)});
  desk["usbHubs"][1]["hubFirmware"] = 0x10203;
  return desk;
}

inline bool editHub(const std::string& id, const std::function<void(Json&)>& change) {
  return platform::editDesk([&](Json& desk) {
    for (auto& h : desk["usbHubs"])
      if (h.value("id", "") == id) {
        change(h);
        return true;
      }
    return false;
  });
}

inline void addFault(const std::string& hubId, const Json& fault) {
  editHub(hubId, [&](Json& h) { h["faults"].push_back(fault); });
}

inline Json hubOnDesk(const std::string& id) {
  auto desk = platform::loadDesk();
  if (!desk) return Json();
  for (const auto& h : (*desk)["usbHubs"])
    if (h.value("id", "") == id) return h;
  return Json();
}

// The bridge's journal lines, of one call (all when empty) on one hub (any
// when empty).
inline std::vector<Json> bridgeLines(const std::string& call = "", const std::string& target = "") {
  std::vector<Json> lines;
  for (const auto& line : platform::readJournal()) {
    if (line.value("facility", "") != "hubbridge") continue;
    if (!call.empty() && line.value("call", "") != call) continue;
    if (!target.empty() && line.value("target", "") != target) continue;
    lines.push_back(line);
  }
  return lines;
}

// The packets written to a hub, in hex, in order.
inline std::vector<std::string> writtenPackets(const std::string& target) {
  std::vector<std::string> packets;
  for (const auto& line : bridgeLines("WriteI2C", target))
    if (line.contains("detail")) packets.push_back(line["detail"].value("packet", ""));
  return packets;
}

inline int violations() {
  int n = 0;
  for (const auto& line : bridgeLines())
    if (line.contains("detail") && line["detail"].value("violation", false)) ++n;
  return n;
}

// The hex of a request packet with its checksum.
inline std::string sealedHex(std::vector<uint8_t> packet) {
  uint8_t sum = 0x01;
  for (uint8_t b : packet) sum ^= b;
  packet.push_back(sum);
  return platform::toHex(packet);
}

inline std::vector<int> runningOstrels() { return pirreltest::runningServices("Ostrel.exe"); }

using pirreltest::editMonitor;
using pirreltest::waitUntil;

}  // namespace ostreltest
