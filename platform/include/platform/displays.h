#pragma once
// The display facility: what the system asks of Windows about displays,
// answered from the desk's "adapters" (see platform/README.md).
//
//  - display adapters and their monitor devices by index (EnumDisplayDevices);
//  - an adapter's display modes and its stored mode (EnumDisplaySettings), and
//    the change of its mode (ChangeDisplaySettingsEx);
//  - desktop monitors and their monitor information (EnumDisplayMonitors,
//    GetMonitorInfo);
//  - display-configuration buffer sizes, paths and modes with the topology
//    (GetDisplayConfigBufferSizes, QueryDisplayConfig), a source's device name
//    and its DPI scale steps (DisplayConfigGetDeviceInfo);
//  - the BIOS serial numbers (the WMI query of Win32_Bios);
//  - the system timer resolution (ntdll's NtQuery/NtSetTimerResolution, looked
//    up at run time).
//
// Every call can be made to fail from the desk the way the Windows call fails.
// Calls that reach simulated hardware are journalled (facility "displays").
// All functions are thread-safe and safe across processes; none throws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::displays {

// ---------------------------------------------------------------- devices

// State flags of a display device, as EnumDisplayDevices reports them.
constexpr uint32_t kAdapterAttachedToDesktop = 0x1;  // DISPLAY_DEVICE_ATTACHED_TO_DESKTOP
constexpr uint32_t kAdapterPrimaryDevice = 0x4;      // DISPLAY_DEVICE_PRIMARY_DEVICE
constexpr uint32_t kMonitorActive = 0x1;             // DISPLAY_DEVICE_ACTIVE
constexpr uint32_t kMonitorAttached = 0x2;           // DISPLAY_DEVICE_ATTACHED

struct DisplayDevice {
  std::wstring deviceName;    // "\\.\DISPLAY1", or "\\.\DISPLAY1\Monitor0" for a monitor
  std::wstring deviceString;  // description text, e.g. "Generic PnP Monitor"
  uint32_t stateFlags = 0;
  std::wstring deviceId;      // monitor: "MONITOR\KWZ2701\{4d36e96e-...}\0001"
  std::wstring deviceKey;     // registry key path of the device
};

// With an empty `adapterName`: the display adapter at `index`; otherwise the
// monitor device at `index` of that adapter. nullopt past the end (and for
// an unknown adapter), which ends the walk as on Windows.
std::optional<DisplayDevice> enumDisplayDevices(std::wstring_view adapterName, uint32_t index);

// ---------------------------------------------------------------- modes

// Mode numbers of enumDisplaySettings besides the indexes 0, 1, 2 ...
constexpr int kCurrentSettings = -1;   // ENUM_CURRENT_SETTINGS
constexpr int kRegistrySettings = -2;  // ENUM_REGISTRY_SETTINGS

// Field mask bits of DisplayMode::fields (the DEVMODE dmFields values).
constexpr uint32_t kFieldPosition = 0x00000020;           // DM_POSITION
constexpr uint32_t kFieldDisplayOrientation = 0x00000080; // DM_DISPLAYORIENTATION
constexpr uint32_t kFieldBitsPerPel = 0x00040000;         // DM_BITSPERPEL
constexpr uint32_t kFieldPelsWidth = 0x00080000;          // DM_PELSWIDTH
constexpr uint32_t kFieldPelsHeight = 0x00100000;         // DM_PELSHEIGHT
constexpr uint32_t kFieldDisplayFrequency = 0x00400000;   // DM_DISPLAYFREQUENCY

// The display part of a DEVMODE. Orientation counts quarter turns from 0
// (DMDO_DEFAULT 0, DMDO_90 1, DMDO_180 2, DMDO_270 3). Width and height are
// those of the desktop area, so a quarter turn swaps them.
struct DisplayMode {
  uint32_t fields = 0;
  int32_t positionX = 0;
  int32_t positionY = 0;
  uint32_t orientation = 0;
  uint32_t bitsPerPel = 0;
  uint32_t pelsWidth = 0;
  uint32_t pelsHeight = 0;
  uint32_t displayFrequency = 0;
};

// The adapter's stored mode (kRegistrySettings), its current mode
// (kCurrentSettings, the same on the desk) or its listed mode `modeNum`.
// nullopt for an unknown or empty device name, an index past the list, or
// when the desk's adapter fault "settingsFail" is set.
std::optional<DisplayMode> enumDisplaySettings(std::wstring_view deviceName, int modeNum);

// ChangeDisplaySettingsEx flags and results.
constexpr uint32_t kCdsUpdateRegistry = 0x1;  // CDS_UPDATEREGISTRY
constexpr uint32_t kCdsTest = 0x2;            // CDS_TEST
constexpr int32_t kDispChangeSuccessful = 0;
constexpr int32_t kDispChangeRestart = 1;
constexpr int32_t kDispChangeFailed = -1;
constexpr int32_t kDispChangeBadMode = -2;
constexpr int32_t kDispChangeNotUpdated = -3;
constexpr int32_t kDispChangeBadFlags = -4;
constexpr int32_t kDispChangeBadParam = -5;

// Changes the adapter's mode: only the fields named in `mode.fields` are
// taken. With kCdsTest nothing changes. A size/frequency not among the
// adapter's listed "modes" (either way round for a quarter turn) gives
// kDispChangeBadMode; the desk's fault "changeResult" gives that result. On
// success the desk changes (its display change counter rises) and a second
// enumeration, in any process, sees the new mode.
int32_t changeDisplaySettings(std::wstring_view deviceName, const DisplayMode& mode, uint32_t flags);

// ---------------------------------------------------------------- desktop monitors

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// An HMONITOR stand-in: valid until the next display change.
using MonitorHandle = uintptr_t;

// Desktop monitors of the whole virtual screen, in the order the system
// reports them (the desk's adapter order, or "displayConfig.desktopOrder").
// One per adapter attached to the desktop that has an active monitor device.
std::vector<MonitorHandle> enumDisplayMonitors();

constexpr uint32_t kMonitorInfoPrimary = 0x1;  // MONITORINFOF_PRIMARY

struct MonitorInfo {
  Rect monitor;
  Rect work;
  uint32_t flags = 0;
  std::wstring deviceName;  // the adapter's device name, "\\.\DISPLAY1"
};

// nullopt for a stale handle or when the adapter's fault "monitorInfoFail" is set.
std::optional<MonitorInfo> getMonitorInfo(MonitorHandle monitor);

// ---------------------------------------------------------------- display configuration

// Windows status codes.
constexpr int32_t kErrorSuccess = 0;
constexpr int32_t kErrorAccessDenied = 5;
constexpr int32_t kErrorGenFailure = 31;
constexpr int32_t kErrorNotSupported = 50;
constexpr int32_t kErrorInvalidParameter = 87;
constexpr int32_t kErrorInsufficientBuffer = 122;

// QueryDisplayConfig flags.
constexpr uint32_t kQdcAllPaths = 0x1;
constexpr uint32_t kQdcOnlyActivePaths = 0x2;
constexpr uint32_t kQdcDatabaseCurrent = 0x4;

// Topology identifiers (DISPLAYCONFIG_TOPOLOGY_ID).
constexpr int32_t kTopologyInternal = 0x1;
constexpr int32_t kTopologyClone = 0x2;
constexpr int32_t kTopologyExtend = 0x4;
constexpr int32_t kTopologyExternal = 0x8;

constexpr uint32_t kModeIndexInvalid = 0xffffffffu;  // DISPLAYCONFIG_PATH_MODE_IDX_INVALID
constexpr uint32_t kPathActive = 0x1;                // DISPLAYCONFIG_PATH_ACTIVE

// A LUID.
struct AdapterId {
  uint32_t lowPart = 0;
  int32_t highPart = 0;
};
inline bool operator==(const AdapterId& a, const AdapterId& b) {
  return a.lowPart == b.lowPart && a.highPart == b.highPart;
}

struct Rational {
  uint32_t numerator = 0;
  uint32_t denominator = 0;
};

struct PathSourceInfo {
  AdapterId adapterId;
  uint32_t id = 0;
  uint32_t modeInfoIdx = kModeIndexInvalid;
  uint32_t statusFlags = 0;
};

struct PathTargetInfo {
  AdapterId adapterId;
  uint32_t id = 0;
  uint32_t modeInfoIdx = kModeIndexInvalid;
  int32_t outputTechnology = 0;  // DISPLAYCONFIG_VIDEO_OUTPUT_TECHNOLOGY
  int32_t rotation = 1;          // DISPLAYCONFIG_ROTATION: 1 identity .. 4 rotate 270
  int32_t scaling = 1;           // DISPLAYCONFIG_SCALING: 1 identity
  Rational refreshRate;
  int32_t scanLineOrdering = 1;  // progressive
  bool targetAvailable = true;
  uint32_t statusFlags = 0;
};

struct PathInfo {
  PathSourceInfo sourceInfo;
  PathTargetInfo targetInfo;
  uint32_t flags = 0;
};

constexpr uint32_t kModeInfoTypeSource = 1;
constexpr uint32_t kModeInfoTypeTarget = 2;

struct SourceMode {
  uint32_t width = 0, height = 0;
  int32_t pixelFormat = 4;  // 32 bpp
  int32_t positionX = 0, positionY = 0;
};

struct TargetMode {
  uint64_t pixelRate = 0;
  Rational hSyncFreq, vSyncFreq;
  uint32_t activeWidth = 0, activeHeight = 0;
  uint32_t totalWidth = 0, totalHeight = 0;
};

// DISPLAYCONFIG_MODE_INFO; `sourceMode` is meaningful for type 1, `targetMode` for type 2.
struct ModeInfo {
  uint32_t infoType = 0;
  uint32_t id = 0;
  AdapterId adapterId;
  SourceMode sourceMode;
  TargetMode targetMode;
};

// Numbers of paths and modes the next query needs. kErrorInvalidParameter for
// bad flags; the desk's "displayConfig.sizesFail" (true, or a status code)
// makes it fail.
int32_t getDisplayConfigBufferSizes(uint32_t flags, uint32_t* numPaths, uint32_t* numModes);

// Fills `paths` and `modes`, whose sizes on entry are the capacities obtained
// from getDisplayConfigBufferSizes; on success they are shrunk to what was
// written. kErrorInsufficientBuffer when they are too small,
// kErrorInvalidParameter for bad flags or a null topology with
// kQdcDatabaseCurrent; "displayConfig.queryFail" makes it fail. `topologyId`
// is written only with kQdcDatabaseCurrent and on success.
int32_t queryDisplayConfig(uint32_t flags, std::vector<PathInfo>& paths, std::vector<ModeInfo>& modes,
                           int32_t* topologyId);

// DisplayConfigGetDeviceInfo request types used here.
constexpr int32_t kDeviceInfoGetSourceName = 1;
constexpr int32_t kDeviceInfoGetDpiScale = -3;

// The GDI device name of a path source ("\\.\DISPLAY1"). kErrorInvalidParameter
// for an unknown source; the adapter's fault "sourceNameFail" makes it fail.
int32_t getSourceName(const AdapterId& adapterId, uint32_t sourceId, std::wstring* gdiDeviceName);

// DPI scale steps of a source, relative to the recommended step.
struct DpiScale {
  int32_t minimum = 0, current = 0, maximum = 0;
};
// kErrorInvalidParameter for an unknown source; an adapter without "dpi", or
// with "dpi.fail" set, answers kErrorNotSupported (or the status it names).
int32_t getDpiScale(const AdapterId& adapterId, uint32_t sourceId, DpiScale* scale);

// ---------------------------------------------------------------- BIOS serial (WMI)

// The steps of the WMI query, for the desk's "bios.fail" (a step name, or true
// for "connect"): "initialize", "security", "connect", "proxy", "query", "next".
struct BiosSerialQuery {
  bool ok = false;            // false: the step named in failedStep failed
  std::string failedStep;
  // "SerialNumber" of each Win32_Bios object in order: text, or a number as
  // its decimal text; nullopt for a value that cannot be turned into text.
  std::vector<std::optional<std::wstring>> serialNumbers;
};
BiosSerialQuery queryBiosSerialNumbers();

// ---------------------------------------------------------------- timer resolution

// The two ntdll functions, as GetProcAddress hands them out (units of 100 ns).
// Query: the coarsest bound, the finest bound and the current resolution.
using NtQueryTimerResolutionFn = int32_t (*)(uint32_t* minimumResolution, uint32_t* maximumResolution,
                                             uint32_t* currentResolution);
// Set: requests `desiredResolution` (set = true) or drops the request.
using NtSetTimerResolutionFn = int32_t (*)(uint32_t desiredResolution, bool set, uint32_t* currentResolution);

// LoadLibrary: an opaque module handle, or 0 when it cannot be loaded ("ntdll.dll"
// only; the desk's "timer.loadFail" makes it fail).
uintptr_t loadLibrary(std::string_view name);
// GetProcAddress: the function, or nullptr for an unknown name or one listed in
// the desk's "timer.missing". Cast to the function type above.
void* getProcAddress(uintptr_t module, std::string_view name);

// The resolution this process has requested, 0 when none (for tests).
uint32_t requestedTimerResolution();

}  // namespace platform::displays
