#pragma once
// The device operations of the USB-hub service: DDC/CI over the hub's
// USB-to-I2C bridge (VCP get and set, the paged capability string), the
// scaler and hub firmware versions and updates, the serial-number query and
// raw scaler commands. A device is named by where the enumeration found it
// (HubLocation). Every operation returns how it ended and calls nothing but
// the bridge (platform/hubbridge.h).
//
// The bridge keeps one open device for the whole process and takes one
// thread at a time: callers hold IoLock() around each operation. The
// operations themselves take no lock; their delays go through sleepFor.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "HubJob.h"
#include "HubPackets.h"

namespace ostrel {

// The process-wide I/O lock around every bridge operation.
std::mutex& IoLock();

// Where the enumeration found a device: the keys of the HID interface its
// hub answered on. A hub keeps its keys while it stays plugged in; its HID
// index does not (a hub before it that goes moves every later one down).
struct HubLocation {
  std::string port;
  std::string parent;
  bool known() const { return !port.empty() && !parent.empty(); }
  bool operator==(const HubLocation& o) const { return port == o.port && parent == o.parent; }
};

// How a device operation ended: kGone when no HID interface carries the
// device's keys any more (its hub has gone); nothing was written then.
enum class HubOutcome { kDone, kFailed, kGone };

// HID keys of one interface: 0 both keys found, -1 unreadable, -2 to skip.
int ReadHidKeys(int hidIndex, std::string* port, std::string* parent);
// The HID index of a device number, or -1 when no interface can be read.
// Interfaces in a row with equal keys belong to one hub. *location gets the
// keys of that interface (empty when the walk ran past the last one).
int FindHidIndex(int deviceNumber, HubLocation* location);
// The first HID interface that carries `location`'s keys, or -1.
int FindHidIndexOf(const HubLocation& location);

// Each operation finds the device's interface by its keys, opens it and
// makes sure it still carries them before anything is written.
HubOutcome HubGetVcp(const HubLocation& device, uint8_t vcpCode, int* current, int* maximum);
HubOutcome HubSetVcp(const HubLocation& device, uint8_t vcpCode, int value);
HubOutcome HubReadCapabilityString(const HubLocation& device, std::string* text);
HubOutcome HubReadScalerVersion(const HubLocation& device, std::string* text);
HubOutcome HubReadHubVersion(const HubLocation& device, std::string* text);
HubOutcome HubQuerySerialNumber(const HubLocation& device, std::wstring* serial);

// Raw commands (the checksum is added here). The write only: its caller
// waits the command's delay afterwards, with the I/O lock released.
HubOutcome HubWriteCommand(const HubLocation& device, const std::vector<uint8_t>& command);
// Write, wait `delayMs`, read *reply (its size is the number of bytes read),
// all with the device open: the bridge forgets the scaler's answer when the
// device is closed. On success *reply loses its first byte (the display's
// address) and its last (the checksum); on failure it holds what was read.
HubOutcome HubTransactCommand(const HubLocation& device, const std::vector<uint8_t>& command, int delayMs,
                              std::vector<uint8_t>* reply);

// A firmware image: an absolute path to a regular file of 1 byte to 64 MiB,
// opened without blocking (a FIFO or a device is refused, never waited on).
// Read by the caller before it takes the I/O lock. nullopt with *error.
std::optional<std::vector<uint8_t>> ReadFirmwareImage(const std::string& path, std::string* error);

// Firmware updates of an image already read. Progress goes to *progress
// (within [0, 1]) while the bridge writes; only one update runs at a time
// (the I/O lock), so the bridge's callback finds it in a process-wide slot.
HubOutcome HubUpdateScalerFirmware(const HubLocation& device, const std::vector<uint8_t>& image,
                                   uint32_t wpAddress, uint32_t ppAddress, uint16_t startBank, uint16_t bankCount,
                                   JobProgress* progress);
HubOutcome HubUpdateHubFirmware(const HubLocation& device, const std::vector<uint8_t>& image, JobProgress* progress);

}  // namespace ostrel
