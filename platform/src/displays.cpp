// The display facility over the desk's "adapters".
#include "platform/displays.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "displays_internal.h"
#include "platform/desk.h"
#include "platform/text.h"

namespace platform::displays {
namespace {

using namespace detail;

std::shared_ptr<const Json> desk() {
  std::string error;
  auto d = loadDesk(&error);
  if (!d) reportDeskError(error);
  return d;
}

bool sameDeviceName(const std::string& a, std::wstring_view b) {
  return !b.empty() && equalsIgnoreCaseAscii(a, toUtf8(b));
}

bool monitorActive(const Json& m) { return getBool(m, "active", true); }
bool monitorAttached(const Json& m) { return getBool(m, "attached", true); }

// An adapter shows a desktop when it is attached to it and one of its monitor
// devices is active (unplugging the last monitor detaches the desktop).
bool onDesktop(const Json& adapter) {
  if (!getBool(adapter, "attachedToDesktop", true)) return false;
  for (const auto& m : monitors(adapter))
    if (monitorActive(m)) return true;
  return false;
}

const Json& faults(const Json& adapter) { return member(adapter, "faults"); }

// A fault given as true (meaning `code`) or as a status/result number; 0 = no fault.
int64_t faultCode(const Json& holder, const char* key, int64_t code) {
  const Json& f = member(holder, key);
  if (f.is_boolean()) return f.get<bool>() ? code : 0;
  if (f.is_number_integer()) return f.get<int64_t>();
  return 0;
}

const Json* findAdapter(const Json& d, std::wstring_view name, size_t* index = nullptr) {
  const Json& list = adapters(d);
  for (size_t i = 0; i < list.size(); ++i) {
    if (sameDeviceName(getString(list[i], "deviceName"), name)) {
      if (index) *index = i;
      return &list[i];
    }
  }
  return nullptr;
}

AdapterId adapterIdOf(const Json& adapter) {
  const int64_t id = getInt(adapter, "adapterId", 1);
  AdapterId luid;
  luid.lowPart = static_cast<uint32_t>(id & 0xffffffff);
  luid.highPart = static_cast<int32_t>(id >> 32);
  return luid;
}

uint32_t sourceIdOf(const Json& adapter, size_t index) {
  return static_cast<uint32_t>(getInt(adapter, "sourceId", static_cast<int64_t>(index)));
}

const Json* findSource(const Json& d, const AdapterId& adapterId, uint32_t sourceId) {
  const Json& list = adapters(d);
  for (size_t i = 0; i < list.size(); ++i)
    if (adapterIdOf(list[i]) == adapterId && sourceIdOf(list[i], i) == sourceId) return &list[i];
  return nullptr;
}

DisplayMode storedMode(const Json& adapter) {
  const Json& m = member(adapter, "mode");
  DisplayMode mode;
  mode.fields = kFieldPosition | kFieldDisplayOrientation | kFieldBitsPerPel | kFieldPelsWidth |
                kFieldPelsHeight | kFieldDisplayFrequency;
  mode.positionX = static_cast<int32_t>(getInt(m, "x", 0));
  mode.positionY = static_cast<int32_t>(getInt(m, "y", 0));
  mode.orientation = static_cast<uint32_t>(getInt(m, "orientation", 0));
  mode.bitsPerPel = static_cast<uint32_t>(getInt(m, "bitsPerPel", 32));
  mode.pelsWidth = static_cast<uint32_t>(getInt(m, "width", 0));
  mode.pelsHeight = static_cast<uint32_t>(getInt(m, "height", 0));
  mode.displayFrequency = static_cast<uint32_t>(getInt(m, "frequency", 60));
  return mode;
}

Rational refreshOf(const Json& adapter) {
  const Json& m = member(adapter, "mode");
  Rational r;
  const int64_t num = getInt(m, "refreshNum", -1), den = getInt(m, "refreshDen", -1);
  if (num >= 0 && den > 0) {
    r.numerator = static_cast<uint32_t>(num);
    r.denominator = static_cast<uint32_t>(den);
  } else {
    r.numerator = static_cast<uint32_t>(getInt(m, "frequency", 60) * 1000);
    r.denominator = 1000;
  }
  return r;
}

std::string adapterDeviceKey(size_t index) {
  char key[160];
  std::snprintf(key, sizeof key,
                "\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Video\\"
                "{6a1d4c2e-3b5f-4e7a-9c8d-0f1e2d3c4b5a}\\%04zu",
                index);
  return key;
}

std::string monitorDeviceKey(const Json& monitor) {
  const std::string given = getString(monitor, "deviceKey");
  if (!given.empty()) return given;
  const auto pieces = splitDeviceId(getString(monitor, "deviceId"));
  if (pieces.size() < 4) return {};
  return "\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Class\\" + pieces[2] + "\\" + pieces[3];
}

uint32_t adapterStateFlags(const Json& adapter) {
  if (member(adapter, "stateFlags").is_number_integer())
    return static_cast<uint32_t>(getInt(adapter, "stateFlags", 0));
  uint32_t flags = 0;
  if (onDesktop(adapter)) flags |= kAdapterAttachedToDesktop;
  if (getBool(adapter, "primary", false)) flags |= kAdapterPrimaryDevice;
  return flags;
}

uint32_t monitorStateFlags(const Json& monitor) {
  if (member(monitor, "stateFlags").is_number_integer())
    return static_cast<uint32_t>(getInt(monitor, "stateFlags", 0));
  uint32_t flags = 0;
  if (monitorActive(monitor)) flags |= kMonitorActive;
  if (monitorAttached(monitor)) flags |= kMonitorAttached;
  return flags;
}

constexpr MonitorHandle kMonitorHandleBase = 0x10000;

}  // namespace

// ---------------------------------------------------------------- devices

std::optional<DisplayDevice> enumDisplayDevices(std::wstring_view adapterName, uint32_t index) {
  auto d = desk();
  if (!d) return std::nullopt;
  const Json& list = adapters(*d);
  if (adapterName.empty()) {
    if (index >= list.size()) return std::nullopt;
    const Json& a = list[index];
    DisplayDevice dev;
    dev.deviceName = fromUtf8(getString(a, "deviceName"));
    dev.deviceString = fromUtf8(getString(a, "description", "Tavimo Virtual Display Adapter"));
    dev.stateFlags = adapterStateFlags(a);
    dev.deviceId = fromUtf8(getString(a, "deviceId", "PCI\\VEN_1AF4&DEV_1050&SUBSYS_00000000&REV_01"));
    dev.deviceKey = fromUtf8(adapterDeviceKey(index));
    return dev;
  }
  const Json* adapter = findAdapter(*d, adapterName);
  if (!adapter) return std::nullopt;
  const Json& mons = monitors(*adapter);
  if (index >= mons.size()) return std::nullopt;
  const Json& m = mons[index];
  DisplayDevice dev;
  dev.deviceName = fromUtf8(getString(m, "deviceName"));
  if (dev.deviceName.empty()) dev.deviceName = std::wstring(adapterName) + L"\\Monitor" + std::to_wstring(index);
  dev.deviceString = fromUtf8(getString(m, "description", "Generic PnP Monitor"));
  dev.stateFlags = monitorStateFlags(m);
  dev.deviceId = fromUtf8(getString(m, "deviceId"));
  dev.deviceKey = fromUtf8(monitorDeviceKey(m));
  return dev;
}

// ---------------------------------------------------------------- modes

std::optional<DisplayMode> enumDisplaySettings(std::wstring_view deviceName, int modeNum) {
  auto d = desk();
  if (!d) return std::nullopt;
  const Json* adapter = findAdapter(*d, deviceName);
  if (!adapter || faultCode(faults(*adapter), "settingsFail", 1) != 0) return std::nullopt;
  if (modeNum == kCurrentSettings || modeNum == kRegistrySettings) return storedMode(*adapter);
  if (modeNum < 0) return std::nullopt;
  const Json& modes = member(*adapter, "modes");
  if (!modes.is_array() || static_cast<size_t>(modeNum) >= modes.size()) return std::nullopt;
  const Json& m = modes[static_cast<size_t>(modeNum)];
  DisplayMode mode;
  mode.fields = kFieldBitsPerPel | kFieldPelsWidth | kFieldPelsHeight | kFieldDisplayFrequency;
  mode.bitsPerPel = static_cast<uint32_t>(getInt(m, "bitsPerPel", 32));
  mode.pelsWidth = static_cast<uint32_t>(getInt(m, "width", 0));
  mode.pelsHeight = static_cast<uint32_t>(getInt(m, "height", 0));
  mode.displayFrequency = static_cast<uint32_t>(getInt(m, "frequency", 60));
  return mode;
}

int32_t changeDisplaySettings(std::wstring_view deviceName, const DisplayMode& mode, uint32_t flags) {
  const std::string target = toUtf8(deviceName);
  constexpr uint32_t kKnownFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x10000000 | 0x40000000;
  if (flags & ~kKnownFlags) {
    journal("displays", "changeDisplaySettings", target, "badFlags");
    return kDispChangeBadFlags;
  }
  int32_t result = kDispChangeFailed;
  Json detail;
  std::string error;
  const bool edited = editDesk(
      [&](Json& doc) {
        size_t index = 0;
        if (!findAdapter(doc, deviceName, &index)) {
          result = kDispChangeBadParam;
          return false;
        }
        Json& adapter = doc["adapters"][index];
        const Json& injected = member(faults(adapter), "changeResult");
        if (injected.is_number_integer()) {
          result = static_cast<int32_t>(injected.get<int64_t>());
          return false;
        }
        DisplayMode next = storedMode(adapter);
        if (mode.fields & kFieldPelsWidth) next.pelsWidth = mode.pelsWidth;
        if (mode.fields & kFieldPelsHeight) next.pelsHeight = mode.pelsHeight;
        if (mode.fields & kFieldDisplayFrequency) next.displayFrequency = mode.displayFrequency;
        if (mode.fields & kFieldDisplayOrientation) next.orientation = mode.orientation;
        if (mode.fields & kFieldBitsPerPel) next.bitsPerPel = mode.bitsPerPel;
        if (mode.fields & kFieldPosition) {
          next.positionX = mode.positionX;
          next.positionY = mode.positionY;
        }
        if (next.orientation > 3) {
          result = kDispChangeBadParam;
          return false;
        }
        if (next.bitsPerPel != 8 && next.bitsPerPel != 16 && next.bitsPerPel != 24 && next.bitsPerPel != 32) {
          result = kDispChangeBadMode;
          return false;
        }
        const Json& modes = member(adapter, "modes");
        if (modes.is_array() && !modes.empty()) {
          const bool quarterTurn = next.orientation % 2 == 1;
          bool listed = false;
          int64_t fastest = -1;  // highest listed rate of the requested size
          for (const auto& m : modes) {
            const int64_t w = getInt(m, "width", 0), h = getInt(m, "height", 0);
            const bool sizeMatches = (w == next.pelsWidth && h == next.pelsHeight) ||
                                     (quarterTurn && h == next.pelsWidth && w == next.pelsHeight);
            if (!sizeMatches) continue;
            const int64_t rate = getInt(m, "frequency", next.displayFrequency);
            fastest = std::max(fastest, rate);
            if (rate == next.displayFrequency) listed = true;
          }
          // Without a requested rate the system takes one the new size offers.
          if (!listed && !(mode.fields & kFieldDisplayFrequency) && fastest > 0) {
            next.displayFrequency = static_cast<uint32_t>(fastest);
            listed = true;
          }
          if (!listed) {
            result = kDispChangeBadMode;
            return false;
          }
        } else if (next.pelsWidth == 0 || next.pelsHeight == 0 || next.displayFrequency == 0) {
          result = kDispChangeBadMode;
          return false;
        }
        result = kDispChangeSuccessful;
        detail = Json{{"width", next.pelsWidth}, {"height", next.pelsHeight},
                      {"orientation", next.orientation}, {"frequency", next.displayFrequency},
                      {"x", next.positionX}, {"y", next.positionY}};
        if (flags & kCdsTest) return false;
        Json& stored = adapter["mode"];
        if (!stored.is_object()) stored = Json::object();
        const DisplayMode before = storedMode(adapter);
        stored["width"] = next.pelsWidth;
        stored["height"] = next.pelsHeight;
        stored["orientation"] = next.orientation;
        stored["bitsPerPel"] = next.bitsPerPel;
        stored["x"] = next.positionX;
        stored["y"] = next.positionY;
        if (next.displayFrequency != before.displayFrequency || !stored.contains("refreshNum")) {
          stored["frequency"] = next.displayFrequency;
          stored["refreshNum"] = static_cast<uint64_t>(next.displayFrequency) * 1000;
          stored["refreshDen"] = 1000;
        }
        markDisplayChanged(doc);
        return true;
      },
      &error);
  if (!edited) {  // no desk, or it could not be read or written: nothing changed
    reportDeskError(error);
    result = kDispChangeFailed;
  }
  journal("displays", "changeDisplaySettings", target, result == kDispChangeSuccessful ? "ok" : std::to_string(result),
          detail);
  return result;
}

// ---------------------------------------------------------------- desktop monitors

std::vector<MonitorHandle> enumDisplayMonitors() {
  std::vector<MonitorHandle> handles;
  auto d = desk();
  if (!d) return handles;
  const Json& list = adapters(*d);
  std::vector<size_t> order;
  const Json& given = member(member(*d, "displayConfig"), "desktopOrder");
  if (given.is_array()) {
    for (const auto& name : given) {
      if (!name.is_string()) continue;
      size_t index = 0;
      if (findAdapter(*d, fromUtf8(name.get<std::string>()), &index)) order.push_back(index);
    }
  } else {
    for (size_t i = 0; i < list.size(); ++i) order.push_back(i);
  }
  for (size_t i : order)
    if (onDesktop(list[i])) handles.push_back(kMonitorHandleBase + i);
  return handles;
}

std::optional<MonitorInfo> getMonitorInfo(MonitorHandle monitor) {
  auto d = desk();
  if (!d || monitor < kMonitorHandleBase) return std::nullopt;
  const Json& list = adapters(*d);
  const size_t index = monitor - kMonitorHandleBase;
  if (index >= list.size() || !onDesktop(list[index])) return std::nullopt;
  const Json& adapter = list[index];
  if (faultCode(faults(adapter), "monitorInfoFail", 1) != 0) return std::nullopt;
  const DisplayMode mode = storedMode(adapter);
  MonitorInfo info;
  info.monitor = Rect{mode.positionX, mode.positionY, mode.positionX + static_cast<int32_t>(mode.pelsWidth),
                      mode.positionY + static_cast<int32_t>(mode.pelsHeight)};
  info.work = info.monitor;
  info.flags = getBool(adapter, "primary", false) ? kMonitorInfoPrimary : 0;
  info.deviceName = fromUtf8(getString(adapter, "deviceName"));
  return info;
}

// ---------------------------------------------------------------- display configuration

namespace {

bool validQueryFlags(uint32_t flags) {
  return flags == kQdcAllPaths || flags == kQdcOnlyActivePaths || flags == kQdcDatabaseCurrent;
}

struct ConfigSnapshot {
  std::vector<PathInfo> paths;
  std::vector<ModeInfo> modes;
  int32_t topologyId = 0;
};

// The paths and modes of the desk: one source mode per adapter on the
// desktop, one path and target mode per active monitor (two or more on one
// adapter clone its source). kQdcAllPaths adds inactive paths of attached
// monitors, without modes.
ConfigSnapshot snapshotOf(const Json& d, uint32_t flags) {
  ConfigSnapshot snap;
  const Json& list = adapters(d);
  size_t sources = 0, activePaths = 0;
  bool internalOnly = true;
  for (size_t a = 0; a < list.size(); ++a) {
    const Json& adapter = list[a];
    const bool shown = onDesktop(adapter);
    const AdapterId luid = adapterIdOf(adapter);
    const uint32_t sourceId = sourceIdOf(adapter, a);
    uint32_t sourceModeIndex = kModeIndexInvalid;
    const std::string sourceFault = getString(faults(adapter), "sourceMode");
    if (shown) {
      const DisplayMode mode = storedMode(adapter);
      ModeInfo source;
      source.infoType = sourceFault == "target" ? kModeInfoTypeTarget : kModeInfoTypeSource;
      source.id = sourceId;
      source.adapterId = luid;
      source.sourceMode.width = mode.pelsWidth;
      source.sourceMode.height = mode.pelsHeight;
      source.sourceMode.positionX = mode.positionX;
      source.sourceMode.positionY = mode.positionY;
      sourceModeIndex = static_cast<uint32_t>(snap.modes.size());
      snap.modes.push_back(source);
      ++sources;
    }
    const Json& mons = monitors(adapter);
    for (size_t m = 0; m < mons.size(); ++m) {
      const Json& monitor = mons[m];
      const bool active = shown && monitorActive(monitor);
      if (!active && !(flags == kQdcAllPaths && monitorAttached(monitor))) continue;
      const Json& target = member(monitor, "target");
      PathInfo path;
      path.flags = active ? kPathActive : 0;
      path.sourceInfo.adapterId = luid;
      path.sourceInfo.id = sourceId;
      path.sourceInfo.modeInfoIdx = (active && sourceFault != "invalid") ? sourceModeIndex : kModeIndexInvalid;
      path.targetInfo.adapterId = luid;
      path.targetInfo.id = static_cast<uint32_t>(getInt(target, "id", static_cast<int64_t>(0x1100 + a * 16 + m)));
      path.targetInfo.outputTechnology = static_cast<int32_t>(getInt(target, "outputTechnology", 10));
      path.targetInfo.scaling = static_cast<int32_t>(getInt(target, "scaling", 1));
      path.targetInfo.targetAvailable = monitorAttached(monitor);
      if (active) {
        const DisplayMode mode = storedMode(adapter);
        path.targetInfo.rotation = static_cast<int32_t>(mode.orientation) + 1;
        path.targetInfo.refreshRate = refreshOf(adapter);
        ModeInfo targetMode;
        targetMode.infoType = kModeInfoTypeTarget;
        targetMode.id = path.targetInfo.id;
        targetMode.adapterId = luid;
        targetMode.targetMode.activeWidth = mode.pelsWidth;
        targetMode.targetMode.activeHeight = mode.pelsHeight;
        targetMode.targetMode.vSyncFreq = path.targetInfo.refreshRate;
        path.targetInfo.modeInfoIdx = static_cast<uint32_t>(snap.modes.size());
        snap.modes.push_back(targetMode);
        ++activePaths;
        if (path.targetInfo.outputTechnology != static_cast<int32_t>(0x80000000)) internalOnly = false;
      }
      snap.paths.push_back(path);
    }
  }
  const Json& given = member(member(d, "displayConfig"), "topologyId");
  if (given.is_number_integer()) {
    snap.topologyId = static_cast<int32_t>(given.get<int64_t>());
  } else if (sources >= 2) {
    snap.topologyId = kTopologyExtend;
  } else if (sources == 1 && activePaths >= 2) {
    snap.topologyId = kTopologyClone;
  } else if (activePaths == 1) {
    snap.topologyId = internalOnly ? kTopologyInternal : kTopologyExternal;
  }
  return snap;
}

}  // namespace

int32_t getDisplayConfigBufferSizes(uint32_t flags, uint32_t* numPaths, uint32_t* numModes) {
  if (!numPaths || !numModes || !validQueryFlags(flags)) return kErrorInvalidParameter;
  auto d = desk();
  if (!d) return kErrorAccessDenied;
  const int64_t fault = faultCode(member(*d, "displayConfig"), "sizesFail", kErrorGenFailure);
  if (fault != 0) return static_cast<int32_t>(fault);
  const ConfigSnapshot snap = snapshotOf(*d, flags);
  *numPaths = static_cast<uint32_t>(snap.paths.size());
  *numModes = static_cast<uint32_t>(snap.modes.size());
  return kErrorSuccess;
}

int32_t queryDisplayConfig(uint32_t flags, std::vector<PathInfo>& paths, std::vector<ModeInfo>& modes,
                           int32_t* topologyId) {
  if (!validQueryFlags(flags)) return kErrorInvalidParameter;
  if ((flags == kQdcDatabaseCurrent) != (topologyId != nullptr)) return kErrorInvalidParameter;
  auto d = desk();
  if (!d) return kErrorAccessDenied;
  const int64_t fault = faultCode(member(*d, "displayConfig"), "queryFail", kErrorGenFailure);
  if (fault != 0) {
    journal("displays", "queryDisplayConfig", "", std::to_string(fault));
    return static_cast<int32_t>(fault);
  }
  ConfigSnapshot snap = snapshotOf(*d, flags);
  if (snap.paths.size() > paths.size() || snap.modes.size() > modes.size()) return kErrorInsufficientBuffer;
  std::copy(snap.paths.begin(), snap.paths.end(), paths.begin());
  std::copy(snap.modes.begin(), snap.modes.end(), modes.begin());
  paths.resize(snap.paths.size());
  modes.resize(snap.modes.size());
  if (topologyId) *topologyId = snap.topologyId;
  return kErrorSuccess;
}

int32_t getSourceName(const AdapterId& adapterId, uint32_t sourceId, std::wstring* gdiDeviceName) {
  if (!gdiDeviceName) return kErrorInvalidParameter;
  auto d = desk();
  if (!d) return kErrorAccessDenied;
  const Json* adapter = findSource(*d, adapterId, sourceId);
  if (!adapter) return kErrorInvalidParameter;
  const int64_t fault = faultCode(faults(*adapter), "sourceNameFail", kErrorGenFailure);
  if (fault != 0) return static_cast<int32_t>(fault);
  *gdiDeviceName = fromUtf8(getString(*adapter, "deviceName"));
  return kErrorSuccess;
}

int32_t getDpiScale(const AdapterId& adapterId, uint32_t sourceId, DpiScale* scale) {
  if (!scale) return kErrorInvalidParameter;
  auto d = desk();
  if (!d) return kErrorAccessDenied;
  const Json* adapter = findSource(*d, adapterId, sourceId);
  if (!adapter) return kErrorInvalidParameter;
  const Json& dpi = member(*adapter, "dpi");
  if (!dpi.is_object()) return kErrorNotSupported;
  const int64_t fault = faultCode(dpi, "fail", kErrorNotSupported);
  if (fault != 0) return static_cast<int32_t>(fault);
  scale->minimum = static_cast<int32_t>(getInt(dpi, "min", 0));
  scale->current = static_cast<int32_t>(getInt(dpi, "cur", 0));
  scale->maximum = static_cast<int32_t>(getInt(dpi, "max", 0));
  return kErrorSuccess;
}

// ---------------------------------------------------------------- BIOS serial

BiosSerialQuery queryBiosSerialNumbers() {
  BiosSerialQuery result;
  auto d = desk();
  if (!d) {
    result.failedStep = "initialize";
    journal("wmi", "query", "Win32_Bios", "failed:initialize");
    return result;
  }
  const Json& bios = member(*d, "bios");
  const Json& fail = member(bios, "fail");
  if (fail.is_boolean() && fail.get<bool>()) result.failedStep = "connect";
  if (fail.is_string()) result.failedStep = fail.get<std::string>();
  if (!result.failedStep.empty()) {
    journal("wmi", "query", "Win32_Bios", "failed:" + result.failedStep);
    return result;
  }
  const Json& serials = member(bios, "serialNumbers");
  if (serials.is_array()) {
    for (const auto& s : serials) {
      if (s.is_string()) result.serialNumbers.emplace_back(fromUtf8(s.get<std::string>()));
      else if (s.is_number_integer()) result.serialNumbers.emplace_back(std::to_wstring(s.get<int64_t>()));
      else result.serialNumbers.emplace_back(std::nullopt);
    }
  }
  result.ok = true;
  journal("wmi", "query", "Win32_Bios", "ok", Json{{"objects", result.serialNumbers.size()}});
  return result;
}

// ---------------------------------------------------------------- timer resolution

namespace {

constexpr uintptr_t kNtdllHandle = 0x7ffb0000;
constexpr int32_t kStatusSuccess = 0;
constexpr int32_t kStatusUnsuccessful = static_cast<int32_t>(0xC0000001u);
std::atomic<uint32_t> g_requested{0};

struct TimerBounds {
  uint32_t coarsest = 156250, finest = 5000, current = 156250;
};

TimerBounds timerBounds(const Json& d) {
  const Json& t = member(d, "timer");
  TimerBounds b;
  b.coarsest = static_cast<uint32_t>(getInt(t, "min", b.coarsest));
  b.finest = static_cast<uint32_t>(getInt(t, "max", b.finest));
  b.current = static_cast<uint32_t>(getInt(t, "cur", b.coarsest));
  return b;
}

int32_t simulatedQueryTimerResolution(uint32_t* minimum, uint32_t* maximum, uint32_t* current) {
  if (!minimum || !maximum || !current) return kStatusUnsuccessful;
  auto d = desk();
  const TimerBounds b = d ? timerBounds(*d) : TimerBounds{};
  *minimum = b.coarsest;
  *maximum = b.finest;
  const uint32_t requested = g_requested.load();
  *current = requested != 0 ? std::min(requested, b.current) : b.current;
  return kStatusSuccess;
}

int32_t simulatedSetTimerResolution(uint32_t desired, bool set, uint32_t* current) {
  if (!current) return kStatusUnsuccessful;
  auto d = desk();
  const TimerBounds b = d ? timerBounds(*d) : TimerBounds{};
  if (d && getBool(member(*d, "timer"), "setFail", false)) {
    journal("timer", "NtSetTimerResolution", std::to_string(desired), "failed");
    return kStatusUnsuccessful;
  }
  if (set) g_requested.store(std::clamp(desired, std::min(b.finest, b.coarsest), std::max(b.finest, b.coarsest)));
  else g_requested.store(0);
  const uint32_t requested = g_requested.load();
  *current = requested != 0 ? std::min(requested, b.current) : b.current;
  journal("timer", "NtSetTimerResolution", std::to_string(desired), "ok", Json{{"set", set}, {"current", *current}});
  return kStatusSuccess;
}

}  // namespace

uintptr_t loadLibrary(std::string_view name) {
  if (!equalsIgnoreCaseAscii(name, "ntdll.dll") && !equalsIgnoreCaseAscii(name, "ntdll")) return 0;
  auto d = desk();
  if (d && getBool(member(*d, "timer"), "loadFail", false)) return 0;
  return kNtdllHandle;
}

void* getProcAddress(uintptr_t module, std::string_view name) {
  if (module != kNtdllHandle) return nullptr;
  auto d = desk();
  if (d) {
    const Json& missing = member(member(*d, "timer"), "missing");
    if (missing.is_array())
      for (const auto& m : missing)
        if (m.is_string() && m.get<std::string>() == name) return nullptr;
  }
  if (name == "NtQueryTimerResolution")
    return reinterpret_cast<void*>(&simulatedQueryTimerResolution);
  if (name == "NtSetTimerResolution") return reinterpret_cast<void*>(&simulatedSetTimerResolution);
  return nullptr;
}

uint32_t requestedTimerResolution() { return g_requested.load(); }

}  // namespace platform::displays
