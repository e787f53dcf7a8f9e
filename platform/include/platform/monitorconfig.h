#pragma once
// The monitor-configuration facility: what the system asks of Windows'
// Monitor Configuration API (dxva2), answered from the desk's monitors.
//
//  - the physical monitors behind a desktop monitor (GetNumberOfPhysical-
//    MonitorsFromHMONITOR, GetPhysicalMonitorsFromHMONITOR) and their release
//    (DestroyPhysicalMonitor[s]);
//  - VCP feature get and set over DDC/CI (GetVCPFeatureAndVCPFeatureReply,
//    SetVCPFeature);
//  - the MCCS capability string (GetCapabilitiesStringLength,
//    CapabilitiesRequestAndCapabilitiesReply).
//
// The physical monitors of a desktop monitor are the active monitor devices
// of its adapter (several in clone mode). A DDC/CI call answers from the
// monitor's "ddc" object on the desk (see platform/README.md): its VCP table,
// capability string, simulated latency ("latencyMs") and injected failures
// ("inject"); a monitor that is unplugged, has no "ddc" or has it disabled
// fails every call. Every DDC/CI call is journalled (facility "monitorconfig",
// target the monitor's desk id). All functions are thread-safe and safe
// across processes; none throws.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/displays.h"

namespace platform::monitorconfig {

// A HANDLE of a physical monitor: valid from getPhysicalMonitors until it is
// destroyed, whatever happens to the desk meanwhile (calls on a handle whose
// monitor has gone fail).
using PhysicalMonitorHandle = uintptr_t;

// PHYSICAL_MONITOR.
struct PhysicalMonitor {
  PhysicalMonitorHandle handle = 0;
  std::wstring description;  // the monitor device's description text
};

// The number of physical monitors behind `monitor`; nullopt for a stale
// handle or when the adapter's fault "physicalMonitorCount" is "fail". An
// integer in that fault is reported instead of the real number.
std::optional<uint32_t> getNumberOfPhysicalMonitors(displays::MonitorHandle monitor);

// Opens the physical monitors of `monitor` into an array of `arraySize`
// elements. nullopt (nothing opened) for a stale handle, an array of 0 or one
// smaller than the number of physical monitors, or the adapter's fault
// "physicalMonitorsFail". The caller owns the handles and destroys them.
std::optional<std::vector<PhysicalMonitor>> getPhysicalMonitors(displays::MonitorHandle monitor,
                                                                uint32_t arraySize);

// Releases one handle; false for a handle that is not open.
bool destroyPhysicalMonitor(PhysicalMonitorHandle handle);
// Releases every handle of the array; false when one of them was not open.
bool destroyPhysicalMonitors(const std::vector<PhysicalMonitor>& monitors);

// Handles currently open in this process (tests check for leaks with it).
size_t openPhysicalMonitorCount();

// MC_VCP_CODE_TYPE.
enum class VcpCodeType { Momentary = 0, SetParameter = 1 };

struct VcpReply {
  uint32_t current = 0;
  uint32_t maximum = 0;
  VcpCodeType type = VcpCodeType::SetParameter;
};

// Reads VCP feature `code`. nullopt when the exchange fails: no such code on
// the monitor, DDC/CI off, the monitor gone, or an injected failure.
std::optional<VcpReply> getVcpFeature(PhysicalMonitorHandle handle, uint8_t code);

// Writes VCP feature `code`. false when the exchange fails (as for a get, or
// a code marked "readOnly"). A monitor or code marked "ignoreWrites" accepts
// the write and keeps its value, as some monitors do.
bool setVcpFeature(PhysicalMonitorHandle handle, uint8_t code, uint32_t value);

// The capability string's length in bytes, terminating zero included;
// nullopt when the monitor has no capability string or the exchange fails.
std::optional<uint32_t> getCapabilitiesStringLength(PhysicalMonitorHandle handle);

// Copies the capability string and its terminating zero into `buffer` of
// `length` bytes. false when the exchange fails or the string and its zero
// do not fit (nothing is written then).
bool capabilitiesRequestAndCapabilitiesReply(PhysicalMonitorHandle handle, char* buffer, uint32_t length);

}  // namespace platform::monitorconfig
