#pragma once
// Desks for the video-port tests: adapters with monitors whose EDIDs are built
// from fields, DDC/CI tables and helpers to read the journal and to end any
// service a test left running.

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desk.h"
#include "platform/edidbuilder.h"
#include "platform/process.h"
#include "platform/rpc/endpoint.h"
#include "platform/text.h"

namespace pirreltest {

using platform::Json;

struct TestMonitor {
  std::string id = "A";
  std::string model = "KW27Q Series";  // "" for an EDID without a model name
  std::string serial = "KWZ27Q0012345"; // "" for an EDID without a serial text
  std::string description = "Generic PnP Monitor";
  uint16_t productCode = 0x2701;
  int width = 2560, height = 1440;
  bool active = true;
  Json ddc = Json{{"enabled", true},
                  {"vcp", {{"0x10", {{"cur", 50}, {"max", 100}}}, {"0x12", {{"cur", 40}, {"max", 100}}}}},
                  {"capabilities", "(prot(monitor)type(lcd)vcp(10 12))"}};
};

inline Json monitorJson(const TestMonitor& m, int instance, const std::string& adapterName, int index) {
  platform::EdidFields fields;
  fields.productCode = m.productCode;
  if (!m.model.empty()) fields.modelName = m.model;
  if (!m.serial.empty()) fields.serialText = m.serial;
  char product[8];
  std::snprintf(product, sizeof product, "%04X", m.productCode);
  char inst[8];
  std::snprintf(inst, sizeof inst, "%04d", instance);
  return Json{{"id", m.id},
              {"deviceName", adapterName + "\\Monitor" + std::to_string(index)},
              {"description", m.description},
              {"deviceId", std::string("MONITOR\\KWZ") + product + "\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\" + inst},
              {"active", m.active},
              {"attached", m.active},
              {"edid", platform::toHex(platform::buildEdid(fields))},
              {"ddc", m.ddc}};
}

// One adapter per group of monitors (a group of two is clone mode).
inline Json deskWith(const std::vector<std::vector<TestMonitor>>& adapters) {
  Json desk{{"bios", {{"serialNumbers", {"PF1X2Y3Z"}}}}, {"adapters", Json::array()}, {"panel", {{"present", true}}}};
  int instance = 1;
  int x = 0;
  for (size_t a = 0; a < adapters.size(); ++a) {
    const std::string name = "\\\\.\\DISPLAY" + std::to_string(a + 1);
    const TestMonitor& first = adapters[a].front();
    Json adapter{{"deviceName", name},
                 {"primary", a == 0},
                 {"attachedToDesktop", true},
                 {"adapterId", 1},
                 {"sourceId", a},
                 {"mode", {{"width", first.width}, {"height", first.height}, {"orientation", 0}, {"frequency", 60},
                           {"bitsPerPel", 32}, {"x", x}, {"y", 0}}},
                 {"modes", Json::array({{{"width", first.width}, {"height", first.height}, {"frequency", 60}}})},
                 {"monitors", Json::array()}};
    x += first.width;
    for (size_t i = 0; i < adapters[a].size(); ++i)
      adapter["monitors"].push_back(monitorJson(adapters[a][i], instance++, name, static_cast<int>(i)));
    desk["adapters"].push_back(adapter);
  }
  return desk;
}

inline Json* findMonitor(Json& desk, const std::string& id) {
  for (auto& a : desk["adapters"])
    for (auto& m : a["monitors"])
      if (m.value("id", "") == id) return &m;
  return nullptr;
}

inline bool editMonitor(const std::string& id, const std::function<void(Json&)>& change) {
  return platform::editDesk([&](Json& desk) {
    Json* m = findMonitor(desk, id);
    if (!m) return false;
    change(*m);
    platform::markDisplayChanged(desk);
    return true;
  });
}

inline Json vcpEntry(const std::string& id, const std::string& code) {
  auto desk = platform::loadDesk();
  if (!desk) return Json();
  Json copy = *desk;
  Json* m = findMonitor(copy, id);
  return m ? (*m)["ddc"]["vcp"][code] : Json();
}

// Journal lines of one facility call on one target.
inline int journalCount(const std::string& call, const std::string& target) {
  int n = 0;
  for (const auto& line : platform::readJournal())
    if (line.value("call", "") == call && line.value("target", "") == target) ++n;
  return n;
}

// True when a VCP set of monitor `a` and one of `b` ran at the same time:
// each takes at least `latencyMs`, so two sets that ended less than that
// apart cannot have run one after the other.
inline bool setsOverlapped(const std::string& a, const std::string& b, int latencyMs) {
  std::vector<int64_t> endsA, endsB;
  for (const auto& line : platform::readJournal()) {
    if (line.value("call", "") != "setVcpFeature" || !line.contains("t")) continue;
    const int64_t t = line["t"].get<int64_t>();
    if (line.value("target", "") == a) endsA.push_back(t);
    if (line.value("target", "") == b) endsB.push_back(t);
  }
  for (int64_t ta : endsA)
    for (int64_t tb : endsB)
      if (std::llabs(ta - tb) < static_cast<int64_t>(latencyMs) * 900) return true;  // microseconds
  return false;
}

// A service process's end as the journal's clock sees it (microseconds since
// the epoch): a thread looks every 2 ms and keeps the last moment the process
// was seen running, so a device call of another process journalled before
// that moment was certainly made while it ran.
class RunningWatch {
 public:
  explicit RunningWatch(int pid)
      : thread_([this, pid] {
          while (true) {
            const int64_t now = journalClockUs();
            if (!platform::process::isRunning(pid)) break;
            lastSeen_ = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }) {}
  ~RunningWatch() { join(); }
  RunningWatch(const RunningWatch&) = delete;
  RunningWatch& operator=(const RunningWatch&) = delete;

  // Waits until the process has ended; the last moment it was seen running.
  int64_t lastSeenRunningUs() {
    join();
    return lastSeen_;
  }

 private:
  static int64_t journalClockUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  int64_t lastSeen_ = 0;
  std::thread thread_;
};

// Journal lines of one facility written by processes other than `pid`.
inline std::vector<Json> journalLinesOfOthers(const std::string& facility, int pid) {
  std::vector<Json> lines;
  for (const auto& line : platform::readJournal())
    if (line.value("facility", "") == facility && line.value("pid", 0) != pid) lines.push_back(line);
  return lines;
}

// The running services of this test's machine with that image name.
inline std::vector<int> runningServices(const std::string& imageName = "Pirrel.exe") {
  std::vector<int> pids;
  for (int pid : platform::rpc::peerProcessIds()) {
    auto image = platform::process::imageName(pid);
    if (image && *image == imageName) pids.push_back(pid);
  }
  return pids;
}

inline bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// Ends every service of this test's machine (none may outlive a test).
inline void endServices() {
  for (int pid : runningServices()) platform::process::terminate(pid, true);
  waitUntil([] { return runningServices().empty(); }, 3000);
}

}  // namespace pirreltest
