#pragma once
// The USB-hub bridge: what the hub service asks of the hub chip maker's
// USB-to-I2C library, answered by a simulated hub and scaler on the desk.
//
// Plain functions with the library's arguments and success values. Behind
// them, each connected entry of the desk's "usbHubs" is one hub device with
// its HID interfaces; the scaler behind a hub is the desk monitor the hub
// names ("monitor"), which answers DDC/CI packets from the same "ddc" block
// that the video-port facility uses, keeps the calibration command set's
// state on the desk and takes firmware images. Faults come from the hub's
// "faults" (see platform/README.md).
//
// Like the real library, it keeps one open device for the whole process and
// is not made for two threads at once: opening while a device is open, I2C
// with no device open, and two threads inside the library at once are
// journalled as violations ("violation": true), never blocked. Every call is
// journalled (facility "hubbridge"). No function throws; a malformed or
// missing desk makes every call fail.

#include <cstdint>

namespace platform::hubbridge {

// The library's progress record: word 2 is the total, word 3 the amount done.
struct ProgressRecord {
  uint32_t words[4] = {0, 0, 0, 0};
};

// Called on the updating thread, inside the update call, every few ms.
using ProgressCallback = void (*)(const ProgressRecord* record);

// Size of the text buffer of GetHIDDev, final zero included.
constexpr int kHidTextSize = 84;
// The slave address of SetBusSpeed and the source address of the I2C calls.
constexpr int kSlaveAddress = 0x6E;
constexpr int kSourceAddress = 0x51;

// Number of hub devices: the connected hubs, unless the desk's
// "usbHubDeviceCount" says otherwise.
int AvailableDevices();

// Describes HID interface *hidIndex (the HID interfaces of every connected
// hub, in desk order) into `text` (kHidTextSize bytes, zero-terminated):
// "... port <p>, parent <q>". Non-zero on success; *status is 1 for an
// interface to skip (its desk entry has "status": 1). 0 past the last one.
int GetHIDDev(char* text, int* hidIndex, int* status);

// The device id of HID interface `hidIndex` into *deviceId; non-zero on
// success.
int GetHIDDevID(int hidIndex, int* deviceId);

// Opens the hub of HID interface `hidIndex`; non-zero on success.
int OpenDevice2(int hidIndex, int flags);

// Closes the open device; non-zero on success (also when none is open).
int CloseDevice();

// Exactly 1 on success (the open device's bus is set up).
int SetBusSpeed(int slaveAddress, int speed, int reserved);

// Sends `count` bytes to the open device's scaler; non-zero on success. A
// request with a wrong length byte or checksum is taken but never answered.
int WriteI2C(int sourceAddress, const unsigned char* data, int count);

// Reads the scaler's reply to the last request into `buffer` (`size` bytes,
// padded with 0xFF); non-zero on success.
int ReadI2C(int sourceAddress, unsigned char* buffer, int size);

// The open hub's firmware version: major in the high part, minor in the low
// byte. 0 with no device open.
unsigned int GetfwVersion();

// Writes a scaler firmware image to the hub of `deviceId`, calling
// `progress` as it goes; exactly 1 on success. The update is recorded on the
// desk ("updates" of the hub); on success VCP 0xC9 of the scaler takes the
// desk's "versionAfter".
int UpdateScalarMulti(int deviceId, const unsigned char* image, unsigned int size,
                      uint32_t wpAddress, uint32_t ppAddress, int flag, uint16_t startBank,
                      uint16_t bankCount, ProgressCallback progress, int* reserved);

// Writes a hub firmware image; as UpdateScalarMulti, and on success the hub's
// firmware version takes the desk's "versionAfter".
int UpdateHubFWMulti(int deviceId, const unsigned char* image, unsigned int size,
                     ProgressCallback progress, int* reserved);

}  // namespace platform::hubbridge
