#pragma once
// Reads a monitor's EDID the way the display driver stores it:
// HKLM\SYSTEM\CurrentControlSet\Enum\DISPLAY\<hardware id>\<instance>\Device Parameters\EDID,
// the instance being the first sub-key whose "driver" value names the
// monitor's driver instance. Returns at most 128 bytes; empty when not found.

#include <cstdint>
#include <string>
#include <vector>

namespace panoptel::detail {

std::vector<uint8_t> readRegistryEdid(const std::string& deviceIdUtf8);

// The computer's BIOS serial number (Win32_Bios), empty when it cannot be read.
std::wstring biosSerialNumber();

}  // namespace panoptel::detail
