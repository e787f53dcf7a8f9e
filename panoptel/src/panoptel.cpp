/*
 * Builds the list of display records in three steps. The adapters and their monitor devices are
 * enumerated and identified by EDID, the records are then put into the order of the desktop
 * monitors, and finally the layout object fills in geometry and rates by adapter device name.
 * Records travel by value between the steps until they reach the caller's vector.
 */
#include "panoptel/panoptel.h"

#include <cwctype>

#include "displaylayout.h"
#include "platform/displays.h"
#include "platform/text.h"
#include "registryedid.h"

namespace pd = platform::displays;

namespace {

// The decimal number at the start of the four characters after the last
// backslash of a device id; 0 when fewer than four follow or no digit leads.
int32_t instanceNumber(const std::wstring& deviceId) {
  const size_t slash = deviceId.rfind(L'\\');
  // The length test also keeps the loop below inside the string. An id ending in "\0012" gives 12,
  // and one ending in "\00A1" gives 0 because reading stops at the A.
  if (slash == std::wstring::npos || deviceId.size() - slash - 1 < 4) return 0;
  int32_t value = 0;
  for (size_t i = slash + 1; i < slash + 5; ++i) {
    const wchar_t c = deviceId[i];
    if (c < L'0' || c > L'9') break;
    value = value * 10 + (c - L'0');
  }
  return value;
}

}  // namespace

std::wstring s2ws(const std::string& text) { return platform::fromUtf8(text); }

Panoptel::Panoptel() : layout_(std::make_unique<DisplayLayoutImpWin>()) {}

// Defined here because destroying layout_ needs the complete DisplayLayoutImp, which the public
// header only declares.
Panoptel::~Panoptel() = default;

Topology Panoptel::GetTopology() const {
  // The downcast holds because the constructor creates a DisplayLayoutImpWin and layout_ is not
  // replaced.
  switch (static_cast<const DisplayLayoutImpWin&>(*layout_).topologyId()) {
    case pd::kTopologyClone: return Topology::Clone;
    case pd::kTopologyExtend: return Topology::Extend;
    default: return Topology::Other;
  }
}

bool Panoptel::ObtainInfoByEnumDisplayDevices(std::vector<DisplayInfoWin>& displays) {
  bool appended = false;
  for (uint32_t i = 0;; ++i) {
    const auto adapter = pd::enumDisplayDevices(std::wstring_view(), i);
    if (!adapter) break;
    const bool primary = (adapter->stateFlags & pd::kAdapterPrimaryDevice) != 0;
    const auto settings = pd::enumDisplaySettings(adapter->deviceName, pd::kRegistrySettings);
    const int32_t bitsPerPel = settings ? static_cast<int32_t>(settings->bitsPerPel) : 0;

    // An adapter without a name has no monitor devices to ask for (an empty
    // name would address the adapters themselves).
    for (uint32_t j = 0; !adapter->deviceName.empty(); ++j) {
      const auto monitor = pd::enumDisplayDevices(adapter->deviceName, j);
      if (!monitor) break;
      // Drops devices that are neither active nor attached; the layout step later fills active
      // ones only.
      if (!(monitor->stateFlags & (pd::kMonitorActive | pd::kMonitorAttached))) continue;

      DisplayInfoWin record;
      const int32_t instanceNo = instanceNumber(monitor->deviceId);
      record.edid.SetRaw(panoptel::detail::readRegistryEdid(platform::toUtf8(monitor->deviceId)));
      std::wstring serial = record.edid.GetSN();
      // Monitors without a serial text share the computer's BIOS serial number, so two of the same
      // model then get equal unique ids.
      if (serial.empty()) serial = panoptel::detail::biosSerialNumber();
      const std::wstring model = record.edid.GetModelName();
      // Without a model name, as with an unreadable or empty EDID, the device is not listed.
      if (model.empty()) continue;

      record.uniqueId = model + L"_" + serial;
      record.instanceNo = instanceNo;
      record.stateFlags = monitor->stateFlags;
      record.adapterDeviceName = adapter->deviceName;
      record.bitsPerPel = bitsPerPel;
      record.isPrimary = primary;
      record.modelName = model;
      record.serialNumber = serial;
      record.deviceId = monitor->deviceId;
      record.deviceKey = monitor->deviceKey;
      displays.push_back(record);
      appended = true;
    }
  }
  return appended;
}

bool Panoptel::ObtainDisplayInfo(std::vector<DisplayInfoWin>& displays) {
  // Collected apart from `displays` so that the caller's vector stays untouched on failure.
  std::vector<DisplayInfoWin> listed;
  if (!ObtainInfoByEnumDisplayDevices(listed)) return false;

  for (const pd::MonitorHandle handle : pd::enumDisplayMonitors()) {
    const auto info = pd::getMonitorInfo(handle);
    if (!info) continue;
    for (const DisplayInfoWin& record : listed) {
      // Matching by adapter output sets the order. A listed record whose output belongs to no
      // desktop monitor is dropped, so the result can be true with nothing appended.
      if (record.adapterDeviceName == info->deviceName) {
        displays.push_back(record);
        break;  // further records of the same adapter output mirror this one
      }
    }
  }

  layout_->Reset();
  // Attached after the vector is complete; the pointer is replaced on the next call before it is
  // used again.
  layout_->AttachDisplays(&displays);
  layout_->QueryLayout();
  return true;
}
