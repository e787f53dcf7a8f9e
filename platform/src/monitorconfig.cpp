// The monitor-configuration facility over the desk's monitors and their "ddc".
#include "platform/monitorconfig.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/desk.h"
#include "platform/text.h"

#include "ddcblock_internal.h"

namespace platform::monitorconfig {
namespace {

using namespace deskfields;
using ddcblock::codeText;
using ddcblock::monitorActive;

std::shared_ptr<const Json> desk() { return currentDesk(); }

const Json* findAdapter(const Json& d, const std::string& deviceName, size_t* index = nullptr) {
  const Json& list = arrayOf(d, "adapters");
  for (size_t i = 0; i < list.size(); ++i) {
    if (equalsIgnoreCaseAscii(getString(list[i], "deviceName"), deviceName)) {
      if (index) *index = i;
      return &list[i];
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------- handles

// What a physical-monitor handle stands for: the monitor's desk id when it
// has one (so it follows the monitor), else its place on its adapter.
struct HandleTarget {
  std::string id;
  std::string adapterName;
  size_t monitorIndex = 0;
  std::string label() const { return id.empty() ? adapterName + "#" + std::to_string(monitorIndex) : id; }
};

std::mutex gHandlesMutex;
std::map<PhysicalMonitorHandle, HandleTarget> gHandles;
std::atomic<PhysicalMonitorHandle> gNextHandle{0x4d430000};

std::optional<HandleTarget> targetOf(PhysicalMonitorHandle handle) {
  std::lock_guard<std::mutex> lock(gHandlesMutex);
  auto it = gHandles.find(handle);
  if (it == gHandles.end()) return std::nullopt;
  return it->second;
}

// Finds the monitor a handle stands for in `d` (a desk, mutable or not).
template <typename JsonT>
auto locateMonitor(JsonT& d, const HandleTarget& target) -> decltype(&d["adapters"][0]) {
  if (!target.id.empty()) return findMonitorById(d, target.id);
  return findMonitor(d, [&](const Json& adapter, const Json&, size_t index) {
    return index == target.monitorIndex && equalsIgnoreCaseAscii(getString(adapter, "deviceName"), target.adapterName);
  });
}

// ---------------------------------------------------------------- DDC/CI calls

// One DDC/CI call: the handle's monitor from the current desk, its "ddc", and
// whether an injected failure takes this call.
struct Exchange {
  std::optional<HandleTarget> target;
  std::shared_ptr<const Json> desk;
  const Json* monitor = nullptr;
  const Json* ddc = nullptr;
  std::string failure;  // "" when the monitor can answer
};

bool injectMatches(const Json& entry, const char* op, std::optional<uint8_t> code) {
  const std::string entryOp = getString(entry, "op");
  if (!entryOp.empty() && entryOp != "any" && entryOp != op) return false;
  const std::string entryCode = getString(entry, "code");
  if (!entryCode.empty()) {
    const auto parsed = ddcblock::parseCode(entryCode);
    if (!code || !parsed || *parsed != *code) return false;
  }
  return true;
}

// True when an entry of "inject" takes this call.
bool injectedFailure(const Exchange& ex, const char* op, std::optional<uint8_t> code) {
  const auto taken = faults::take(
      arrayOf(*ex.ddc, "inject"), [&](const Json& entry) { return injectMatches(entry, op, code); },
      [&](Json& d) -> Json* {
        Json* m = locateMonitor(d, *ex.target);
        if (!m || !m->is_object()) return nullptr;
        auto ddcIt = m->find("ddc");
        if (ddcIt == m->end() || !ddcIt->is_object()) return nullptr;
        auto injectIt = ddcIt->find("inject");
        return injectIt == ddcIt->end() ? nullptr : &*injectIt;
      },
      true);
  return !taken.empty();
}

void simulateLatency(const Json& ddc, const char* kind) {
  const int64_t ms = getInt(member(ddc, "latencyMs"), kind, 0);
  if (ms > 0) sleepFor(ms);
}

// Resolves the handle and applies latency and injected failures of `op`.
Exchange begin(PhysicalMonitorHandle handle, const char* op, const char* latencyKind,
               std::optional<uint8_t> code) {
  Exchange ex;
  ex.target = targetOf(handle);
  if (!ex.target) {
    ex.failure = "invalidHandle";
    return ex;
  }
  ex.desk = desk();
  if (!ex.desk) {
    ex.failure = "deskError";
    return ex;
  }
  ex.monitor = locateMonitor(*ex.desk, *ex.target);
  if (!ex.monitor || !monitorActive(*ex.monitor)) {
    ex.failure = "noMonitor";
    return ex;
  }
  ex.ddc = ddcblock::answeringDdc(*ex.monitor);
  if (!ex.ddc) {
    ex.failure = "noDdc";
    return ex;
  }
  simulateLatency(*ex.ddc, latencyKind);
  if (injectedFailure(ex, op, code)) ex.failure = "injected";
  return ex;
}

std::string targetLabel(const Exchange& ex, PhysicalMonitorHandle handle) {
  if (ex.target) return ex.target->label();
  char text[32];
  std::snprintf(text, sizeof text, "handle:%#lx", static_cast<unsigned long>(handle));
  return text;
}

}  // namespace

// ---------------------------------------------------------------- physical monitors

std::optional<uint32_t> getNumberOfPhysicalMonitors(displays::MonitorHandle monitor) {
  const auto info = displays::getMonitorInfo(monitor);
  if (!info) return std::nullopt;
  auto d = desk();
  if (!d) return std::nullopt;
  const Json* adapter = findAdapter(*d, toUtf8(info->deviceName));
  if (!adapter) return std::nullopt;
  const Json& fault = member(member(*adapter, "faults"), "physicalMonitorCount");
  if ((fault.is_string() && fault.get<std::string>() == "fail") || (fault.is_boolean() && fault.get<bool>())) {
    journal("monitorconfig", "getNumberOfPhysicalMonitors", toUtf8(info->deviceName), "injected");
    return std::nullopt;
  }
  if (fault.is_number_integer()) return static_cast<uint32_t>(std::max<int64_t>(0, fault.get<int64_t>()));
  uint32_t count = 0;
  for (const auto& m : arrayOf(*adapter, "monitors"))
    if (monitorActive(m)) ++count;
  return count;
}

std::optional<std::vector<PhysicalMonitor>> getPhysicalMonitors(displays::MonitorHandle monitor,
                                                                uint32_t arraySize) {
  const auto info = displays::getMonitorInfo(monitor);
  if (!info) return std::nullopt;
  const std::string adapterName = toUtf8(info->deviceName);
  auto d = desk();
  if (!d) return std::nullopt;
  const Json* adapter = findAdapter(*d, adapterName);
  if (!adapter) return std::nullopt;
  if (getBool(member(*adapter, "faults"), "physicalMonitorsFail", false)) {
    journal("monitorconfig", "getPhysicalMonitors", adapterName, "injected");
    return std::nullopt;
  }
  std::vector<HandleTarget> targets;
  const Json& mons = arrayOf(*adapter, "monitors");
  for (size_t i = 0; i < mons.size(); ++i) {
    if (!monitorActive(mons[i])) continue;
    targets.push_back(HandleTarget{getString(mons[i], "id"), adapterName, i});
  }
  if (arraySize == 0 || targets.empty() || arraySize < targets.size()) {
    journal("monitorconfig", "getPhysicalMonitors", adapterName, "invalidParameter");
    return std::nullopt;
  }
  std::vector<PhysicalMonitor> result;
  std::lock_guard<std::mutex> lock(gHandlesMutex);
  for (const auto& t : targets) {
    PhysicalMonitor pm;
    pm.handle = gNextHandle++;
    const Json& m = mons[t.monitorIndex];
    pm.description = fromUtf8(m.contains("description") ? getString(m, "description") : "Generic PnP Monitor");
    gHandles[pm.handle] = t;
    result.push_back(std::move(pm));
  }
  return result;
}

bool destroyPhysicalMonitor(PhysicalMonitorHandle handle) {
  std::lock_guard<std::mutex> lock(gHandlesMutex);
  return gHandles.erase(handle) == 1;
}

bool destroyPhysicalMonitors(const std::vector<PhysicalMonitor>& monitors) {
  bool all = true;
  for (const auto& m : monitors) all = destroyPhysicalMonitor(m.handle) && all;
  return all;
}

size_t openPhysicalMonitorCount() {
  std::lock_guard<std::mutex> lock(gHandlesMutex);
  return gHandles.size();
}

// ---------------------------------------------------------------- VCP

std::optional<VcpReply> getVcpFeature(PhysicalMonitorHandle handle, uint8_t code) {
  Exchange ex = begin(handle, "get", "get", code);
  std::optional<VcpReply> reply;
  if (ex.failure.empty()) {
    if (const auto v = ddcblock::readVcp(*ex.ddc, code)) {
      VcpReply r;
      r.current = v->current;
      r.maximum = v->maximum;
      r.type = v->momentary ? VcpCodeType::Momentary : VcpCodeType::SetParameter;
      reply = r;
    }
    if (!reply) ex.failure = "unsupported";
  }
  Json detail{{"code", codeText(code)}};
  if (reply) {
    detail["value"] = reply->current;
    detail["max"] = reply->maximum;
  }
  journal("monitorconfig", "getVcpFeature", targetLabel(ex, handle), reply ? "ok" : ex.failure, detail);
  return reply;
}

bool setVcpFeature(PhysicalMonitorHandle handle, uint8_t code, uint32_t value) {
  Exchange ex = begin(handle, "set", "set", code);
  bool ok = false;
  bool ignored = false;
  if (ex.failure.empty()) {
    std::string error;
    std::string failure = "unsupported";
    editDesk(
        [&](Json& d) {
          Json* m = locateMonitor(d, *ex.target);
          if (!m || !monitorActive(*m)) {
            failure = "noMonitor";
            return false;
          }
          auto ddcIt = m->find("ddc");
          if (ddcIt == m->end() || !ddcIt->is_object()) return false;
          switch (ddcblock::writeVcp(*ddcIt, code, value)) {
            case ddcblock::VcpWrite::Written:
              ok = true;
              return true;
            case ddcblock::VcpWrite::Ignored:
              ok = true;
              ignored = true;
              return false;
            case ddcblock::VcpWrite::ReadOnly:
              failure = "readOnly";
              return false;
            case ddcblock::VcpWrite::Unsupported:
              return false;
          }
          return false;
        },
        &error);
    if (!error.empty()) {
      reportDeskError(error);
      ok = false;
      failure = "deskError";
    }
    if (!ok) ex.failure = failure;
  }
  Json detail{{"code", codeText(code)}, {"value", value}};
  if (ignored) detail["ignored"] = true;
  journal("monitorconfig", "setVcpFeature", targetLabel(ex, handle), ok ? "ok" : ex.failure, detail);
  return ok;
}

// ---------------------------------------------------------------- capabilities

std::optional<uint32_t> getCapabilitiesStringLength(PhysicalMonitorHandle handle) {
  Exchange ex = begin(handle, "capabilitiesLength", "capabilities", std::nullopt);
  std::optional<uint32_t> length;
  if (ex.failure.empty()) {
    if (const auto caps = ddcblock::capabilities(*ex.ddc))
      length = static_cast<uint32_t>(caps->size() + 1);
    else
      ex.failure = "unsupported";
  }
  journal("monitorconfig", "getCapabilitiesStringLength", targetLabel(ex, handle), length ? "ok" : ex.failure,
          length ? Json{{"length", *length}} : Json());
  return length;
}

bool capabilitiesRequestAndCapabilitiesReply(PhysicalMonitorHandle handle, char* buffer, uint32_t length) {
  Exchange ex = begin(handle, "capabilities", "capabilities", std::nullopt);
  bool ok = false;
  if (ex.failure.empty()) {
    const auto caps = ddcblock::capabilities(*ex.ddc);
    if (!caps) {
      ex.failure = "unsupported";
    } else {
      const std::string& text = *caps;
      if (!buffer || static_cast<uint64_t>(text.size()) + 1 > length) {
        ex.failure = "bufferTooSmall";
      } else {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        ok = true;
      }
    }
  }
  journal("monitorconfig", "capabilitiesRequest", targetLabel(ex, handle), ok ? "ok" : ex.failure,
          Json{{"length", length}});
  return ok;
}

}  // namespace platform::monitorconfig
