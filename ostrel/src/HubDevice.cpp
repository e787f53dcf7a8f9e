#include "HubDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/desk.h"
#include "platform/hubbridge.h"
#include "platform/text.h"

namespace ostrel {

namespace hb = platform::hubbridge;

namespace {

constexpr int kVcpDelayMs = 100;
constexpr int kCapabilityDelayMs = 200;
constexpr int kSerialDelayMs = 100;
constexpr int kSerialLength = 12;
constexpr int kMaxHidInterfaces = 64;

// The interface of the device's hub, found by its keys.
HubOutcome findInterface(const HubLocation& device, int* hid) {
  if (!device.known()) return HubOutcome::kFailed;  // never had a readable interface: nothing to open
  *hid = FindHidIndexOf(device);
  return *hid >= 0 ? HubOutcome::kDone : HubOutcome::kGone;
}

// Whether interface `hid` still carries the device's keys once it has been
// opened (or its id read): the list may have moved since it was found.
bool stillAt(int hid, const HubLocation& device) {
  HubLocation now;
  return ReadHidKeys(hid, &now.port, &now.parent) == 0 && now == device;
}

HubOutcome outcomeOf(bool ok) { return ok ? HubOutcome::kDone : HubOutcome::kFailed; }

// Closes, opens the device's hub, makes sure it is that hub, runs `body`,
// closes again (also after a failure; a failed close or open therefore
// closes twice in all).
template <class Body>
HubOutcome inDeviceFrame(const HubLocation& device, Body&& body) {
  HubOutcome outcome = HubOutcome::kFailed;
  int hid = -1;
  if (hb::CloseDevice() != 0) outcome = findInterface(device, &hid);
  if (outcome == HubOutcome::kDone) {
    if (hb::OpenDevice2(hid, 0) == 0)
      outcome = HubOutcome::kFailed;
    else if (!stillAt(hid, device))
      outcome = HubOutcome::kGone;
    else
      outcome = outcomeOf(body());
  }
  hb::CloseDevice();
  return outcome;
}

bool busReady() { return hb::SetBusSpeed(hb::kSlaveAddress, 1, 0) == 1; }

bool writePacket(const std::vector<uint8_t>& packet) {
  return hb::WriteI2C(hb::kSourceAddress, packet.data(), static_cast<int>(packet.size())) != 0;
}

bool readReply(std::vector<uint8_t>* reply) {
  return hb::ReadI2C(hb::kSourceAddress, reply->data(), static_cast<int>(reply->size())) != 0;
}

// Write, wait, read: one DDC/CI exchange on the open device.
bool transact(std::vector<uint8_t>* reply, int delayMs, const std::vector<uint8_t>& packet) {
  if (!busReady() || !writePacket(packet)) return false;
  platform::sleepFor(delayMs);
  return readReply(reply);
}

struct SerialRequest {
  uint8_t packet[6];
  size_t size;
  size_t offset;
};
// Sent unchanged: they end in 0xFF and carry no computed checksum.
constexpr SerialRequest kSerialRequests[] = {
    {{0x84, 0xC0, 0x99, 0xAA, 0x11, 0xFF}, 6, 4},
    {{0x84, 0x01, 0xFE, 0xEF, 0x13, 0xFF}, 6, 2},
    {{0x82, 0x91, 0x41, 0xFF, 0, 0}, 4, 6},
};

// The update running now (one at a time, under the I/O lock): the bridge's
// callback has no user pointer, so it finds its job's progress here.
std::atomic<JobProgress*> g_scalerProgress{nullptr};
std::atomic<JobProgress*> g_hubProgress{nullptr};

void onScalerProgress(const hb::ProgressRecord* record) {
  if (record) StoreProgress(record->words[2], record->words[3], g_scalerProgress.load());
}
void onHubProgress(const hb::ProgressRecord* record) {
  if (record) StoreProgress(record->words[2], record->words[3], g_hubProgress.load());
}

struct SlotScope {
  std::atomic<JobProgress*>& slot;
  SlotScope(std::atomic<JobProgress*>& s, JobProgress* p) : slot(s) { slot = p; }
  ~SlotScope() { slot = nullptr; }
};

}  // namespace

std::mutex& IoLock() {
  static std::mutex lock;
  return lock;
}

int ReadHidKeys(int hidIndex, std::string* port, std::string* parent) {
  char buffer[hb::kHidTextSize];
  std::memset(buffer, 0, sizeof buffer);
  int index = hidIndex;
  int status = 0;
  if (hb::GetHIDDev(buffer, &index, &status) == 0) return -1;
  if (status == 1) return -2;
  buffer[hb::kHidTextSize - 1] = '\0';
  const std::string text(buffer);
  port->clear();
  parent->clear();
  const size_t p = text.find("port ");
  if (p != std::string::npos) {
    const size_t start = p + 5;
    const size_t comma = text.find(',', start);
    if (comma != std::string::npos) *port = text.substr(start, comma - start);
  }
  const size_t q = text.find("parent ");
  if (q != std::string::npos) *parent = text.substr(q + 7);
  return !port->empty() && !parent->empty() ? 0 : -1;
}

namespace {

// Walks the HID interfaces as the device numbering sees them: from the first
// one whose keys can be read, skipping those marked to skip, up to the first
// that cannot be read. `stop(number, port, parent)` is asked at each readable
// interface, with the device number its keys give. Returns the index the
// walk ended at (*stopped: whether `stop` ended it), or -1 when no interface
// can be read.
template <class Stop>
int walkHidInterfaces(Stop&& stop, bool* stopped) {
  *stopped = false;
  // The walk starts at the first interface that can be read: an unreadable
  // first one must not send every device to index 0.
  std::string prevPort, prevParent;
  // A failed read and the end of the list look alike, so the search for the
  // first readable interface looks a bounded way ahead.
  int first = 0;
  while (ReadHidKeys(first, &prevPort, &prevParent) != 0)
    if (++first >= kMaxHidInterfaces) return -1;
  int number = 0;
  if (stop(number, prevPort, prevParent)) {
    *stopped = true;
    return first;
  }
  for (int index = first + 1;; ++index) {
    std::string port, parent;
    const int r = ReadHidKeys(index, &port, &parent);
    if (r == -1) return index;  // past the last hub
    if (r == -2) continue;
    if (port != prevPort || parent != prevParent) {
      prevPort = port;
      prevParent = parent;
      ++number;
    }
    if (stop(number, port, parent)) {
      *stopped = true;
      return index;
    }
  }
}

}  // namespace

int FindHidIndex(int deviceNumber, HubLocation* location) {
  bool stopped = false;
  HubLocation found;
  const int index = walkHidInterfaces(
      [&](int number, const std::string& port, const std::string& parent) {
        if (number != deviceNumber) return false;
        found = HubLocation{port, parent};
        return true;
      },
      &stopped);
  if (location) *location = found;
  return index;  // past the last hub when not stopped: its open fails
}

int FindHidIndexOf(const HubLocation& location) {
  if (!location.known()) return -1;
  bool stopped = false;
  const int index = walkHidInterfaces(
      [&](int, const std::string& port, const std::string& parent) {
        return port == location.port && parent == location.parent;
      },
      &stopped);
  return stopped ? index : -1;
}

HubOutcome HubGetVcp(const HubLocation& device, uint8_t vcpCode, int* current, int* maximum) {
  std::optional<VcpValue> value;
  const HubOutcome outcome = inDeviceFrame(device, [&] {
    std::vector<uint8_t> reply(kVcpReplySize, 0);
    if (!transact(&reply, kVcpDelayMs, BuildGetVcpPacket(vcpCode))) return false;
    value = ParseVcpReply(reply, vcpCode);
    return value.has_value();
  });
  if (outcome != HubOutcome::kDone) return outcome;
  *current = value->current;
  *maximum = value->maximum;
  return outcome;
}

HubOutcome HubSetVcp(const HubLocation& device, uint8_t vcpCode, int value) {
  return inDeviceFrame(device, [&] {
    if (!busReady() || !writePacket(BuildSetVcpPacket(vcpCode, static_cast<uint16_t>(value)))) return false;
    platform::sleepFor(kVcpDelayMs);
    return true;
  });
}

HubOutcome HubReadCapabilityString(const HubLocation& device, std::string* out) {
  std::string text;
  const HubOutcome outcome = inDeviceFrame(device, [&] {
    uint32_t offset = 0;
    for (;;) {
      std::vector<uint8_t> reply(kCapabilityReplySize, 0);
      if (!transact(&reply, kCapabilityDelayMs, BuildCapabilityRequest(static_cast<uint16_t>(offset)))) return false;
      const auto more = TakeCapabilityPage(reply, static_cast<uint16_t>(offset), &text);
      if (!more) return false;
      if (text.size() > kMaxCapabilityText) return false;  // a text that never ends
      if (!*more) return true;
      offset += kCapabilityPageData;
    }
  });
  if (outcome != HubOutcome::kDone) return outcome;
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return HubOutcome::kFailed;
  text.resize(close + 1);
  *out = text;
  return outcome;
}

HubOutcome HubReadScalerVersion(const HubLocation& device, std::string* out) {
  std::optional<std::vector<uint8_t>> raw;
  const HubOutcome outcome = inDeviceFrame(device, [&] {
    std::vector<uint8_t> reply(kVcpReplySize, 0);
    if (!transact(&reply, kVcpDelayMs, BuildGetVcpPacket(0xC9))) return false;
    if (!ParseVcpReply(reply, 0xC9)) return false;
    raw = reply;
    return true;
  });
  if (outcome != HubOutcome::kDone) return outcome;
  *out = std::to_string((*raw)[8]) + "." + std::to_string((*raw)[9]);
  return outcome;
}

HubOutcome HubReadHubVersion(const HubLocation& device, std::string* out) {
  unsigned int value = 0;
  const HubOutcome outcome = inDeviceFrame(device, [&] {
    value = hb::GetfwVersion();
    return true;
  });
  if (outcome != HubOutcome::kDone) return outcome;
  *out = std::to_string(value >> 8) + "." + std::to_string(value & 0xFF);
  return outcome;
}

HubOutcome HubQuerySerialNumber(const HubLocation& device, std::wstring* serial) {
  std::string found;
  const HubOutcome outcome = inDeviceFrame(device, [&] {
    for (const auto& request : kSerialRequests) {
      std::vector<uint8_t> reply(request.offset + kSerialLength + 1, 0);
      const std::vector<uint8_t> packet(request.packet, request.packet + request.size);
      if (!transact(&reply, kSerialDelayMs, packet)) continue;
      const auto begin = reply.begin() + static_cast<std::ptrdiff_t>(request.offset);
      const bool alnum = std::all_of(begin, begin + kSerialLength, [](uint8_t c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      });
      if (!alnum) continue;
      found.assign(begin, begin + kSerialLength);
      return true;
    }
    return false;
  });
  if (outcome != HubOutcome::kDone) return outcome;
  *serial = platform::fromUtf8(found);
  return outcome;
}

HubOutcome HubWriteCommand(const HubLocation& device, const std::vector<uint8_t>& command) {
  std::vector<uint8_t> packet = command;
  AppendChecksum(packet);
  return inDeviceFrame(device, [&] { return busReady() && writePacket(packet); });
}

HubOutcome HubTransactCommand(const HubLocation& device, const std::vector<uint8_t>& command, int delayMs,
                              std::vector<uint8_t>* reply) {
  std::vector<uint8_t> packet = command;
  AppendChecksum(packet);
  std::vector<uint8_t> buffer(reply->size(), 0);
  const HubOutcome outcome = inDeviceFrame(device, [&] { return transact(&buffer, delayMs, packet); });
  if (outcome != HubOutcome::kDone) return outcome;
  *reply = buffer;
  if (buffer.size() < 2 || buffer.back() != ReplyChecksum(buffer, buffer.size() - 1)) return HubOutcome::kFailed;
  reply->assign(buffer.begin() + 1, buffer.end() - 1);
  return outcome;
}

std::optional<std::vector<uint8_t>> ReadFirmwareImage(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (path.empty() || path.front() != '/') return fail("not an absolute path");
  if (path.find('\0') != std::string::npos) return fail("path with an inner zero");
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::string("cannot stat: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  if (st.st_size < 1 || static_cast<uint64_t>(st.st_size) > kMaxFirmwareImage)
    return fail("size " + std::to_string(st.st_size) + " outside 1 byte to 64 MiB");
  std::vector<uint8_t> image(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < image.size()) {
    const ssize_t n = ::read(fd, image.data() + got, image.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("short read");
    got += static_cast<size_t>(n);
  }
  return image;
}

namespace {

// The bridge's device id for the device's hub, read from the interface that
// still carries its keys.
HubOutcome firmwareDeviceId(const HubLocation& device, int* deviceId) {
  int hid = -1;
  const HubOutcome found = findInterface(device, &hid);
  if (found != HubOutcome::kDone) return found;
  if (hb::GetHIDDevID(hid, deviceId) == 0) return HubOutcome::kFailed;
  return stillAt(hid, device) ? HubOutcome::kDone : HubOutcome::kGone;
}

}  // namespace

HubOutcome HubUpdateScalerFirmware(const HubLocation& device, const std::vector<uint8_t>& image,
                                   uint32_t wpAddress, uint32_t ppAddress, uint16_t startBank, uint16_t bankCount,
                                   JobProgress* progress) {
  int deviceId = 0;
  const HubOutcome found = firmwareDeviceId(device, &deviceId);
  if (found != HubOutcome::kDone) return found;
  SlotScope slot(g_scalerProgress, progress);
  int reserved = 0;
  return outcomeOf(hb::UpdateScalarMulti(deviceId, image.data(), static_cast<unsigned int>(image.size()), wpAddress,
                                         ppAddress, 1, startBank, bankCount, &onScalerProgress, &reserved) == 1);
}

HubOutcome HubUpdateHubFirmware(const HubLocation& device, const std::vector<uint8_t>& image, JobProgress* progress) {
  int deviceId = 0;
  const HubOutcome found = firmwareDeviceId(device, &deviceId);
  if (found != HubOutcome::kDone) return found;
  SlotScope slot(g_hubProgress, progress);
  int reserved = 0;
  return outcomeOf(hb::UpdateHubFWMulti(deviceId, image.data(), static_cast<unsigned int>(image.size()),
                                        &onHubProgress, &reserved) == 1);
}

}  // namespace ostrel
