// The USB-hub bridge over the desk's "usbHubs": HID interfaces, one open
// device for the process, DDC/CI packets answered by the hub's monitor, the
// serial requests, the calibration command set and firmware images.
#include "platform/hubbridge.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/desk.h"
#include "platform/text.h"

#include "ddcblock_internal.h"
#include "hubscaler_internal.h"
#include "sha256_internal.h"

namespace platform::hubbridge {
namespace {

using namespace deskfields;
using Bytes = std::vector<uint8_t>;

constexpr int64_t kDefaultImageCap = 64LL * 1024 * 1024;
constexpr int kDefaultFragment = 32;
constexpr size_t kMaxReplyPayload = 0x7F;  // what a length byte can count
constexpr int kMaxFragment = 0x7F - 3;  // the length byte counts E3, the offset and the data

// The three serial requests, each sent unchanged, and where the reply
// carries the 12 serial characters.
struct SerialRequest {
  Bytes packet;
  Bytes prefix;  // reply bytes between the length byte and the serial
};
// Each request ends in FF, which is not the XOR checksum of its other bytes, so these can only be
// recognised by comparing the whole packet.
const std::array<SerialRequest, 3>& serialRequests() {
  static const std::array<SerialRequest, 3> kRequests = {{
      {{0x84, 0xC0, 0x99, 0xAA, 0x11, 0xFF}, {0xC0, 0x99}},
      {{0x84, 0x01, 0xFE, 0xEF, 0x13, 0xFF}, {}},
      {{0x82, 0x91, 0x41, 0xFF}, {0x91, 0x00, 0x41, 0x00}},
  }};
  return kRequests;
}

// ---------------------------------------------------------------- desk

bool hubConnected(const Json& hub) { return hub.is_object() && getBool(hub, "connected", true); }

// One template serves both the const snapshot and the editable desk, and the pointer it returns is
// const or not to match. The subscript in the return type is never evaluated, so it adds nothing
// to the desk. With duplicate ids the first hub wins.
template <typename JsonT>
auto findHub(JsonT& d, const std::string& id) -> decltype(&d["usbHubs"][0]) {
  if (!d.is_object()) return nullptr;
  auto hubsIt = d.find("usbHubs");
  if (hubsIt == d.end() || !hubsIt->is_array()) return nullptr;
  for (auto& hub : *hubsIt)
    if (hub.is_object() && getString(hub, "id") == id) return &hub;
  return nullptr;
}

// One HID interface of a connected hub, by its place in the library's list.
struct HidEntry {
  // Both pointers lead into the desk the list was made from, so an entry is valid only while that
  // desk is held.
  const Json* hub = nullptr;
  const Json* hid = nullptr;
  std::string hubId;
  int localIndex = 0;  // its place among the hub's own interfaces
};

// The position in this list is the hidIndex callers pass, counted across connected hubs only. With
// two interfaces on the first hub, the second hub starts at 2; disconnect the first and it starts
// at 0.
std::vector<HidEntry> hidList(const Json& d) {
  std::vector<HidEntry> list;
  for (const auto& hub : arrayOf(d, "usbHubs")) {
    if (!hubConnected(hub)) continue;
    const Json& hids = arrayOf(hub, "hid");
    for (size_t i = 0; i < hids.size(); ++i)
      list.push_back(HidEntry{&hub, &hids[i], getString(hub, "id"), static_cast<int>(i)});
  }
  return list;
}

// Without a "deviceId" in the desk the id follows the list position, so index 2 gives 0x1002 and
// the id moves when an earlier hub is disconnected.
int hidDeviceId(const HidEntry& e, int hidIndex) {
  return static_cast<int>(getInt(*e.hid, "deviceId", 0x1000 + hidIndex));
}

// ---------------------------------------------------------------- packets

uint8_t requestChecksum(const uint8_t* data, size_t count) {
  // XOR of the bytes from a fixed seed. For the VCP get 82 01 10 it runs 01, 83, 82, 92, so the
  // full packet is 82 01 10 92.
  uint8_t sum = 0x01;
  for (size_t i = 0; i < count; ++i) sum ^= data[i];
  return sum;
}

// 6E, 0x80|n, payload, 0x3E XOR the bytes after the address.
Bytes buildReply(const Bytes& payload) {
  // The length byte holds seven bits, so a payload over 127 bytes would be sent with a wrong
  // count; callers have to keep below that themselves.
  Bytes reply;
  reply.reserve(payload.size() + 3);
  reply.push_back(0x6E);
  reply.push_back(static_cast<uint8_t>(0x80 | (payload.size() & 0x7F)));
  reply.insert(reply.end(), payload.begin(), payload.end());
  uint8_t sum = 0x3E;
  for (size_t i = 1; i < reply.size(); ++i) sum ^= reply[i];
  reply.push_back(sum);
  return reply;
}

// Recomputes the last byte after an edit, so that the caller meets the altered field and not
// merely a checksum error.
void resealReply(Bytes& reply) {
  if (reply.size() < 3) return;
  uint8_t sum = 0x3E;
  for (size_t i = 1; i + 1 < reply.size(); ++i) sum ^= reply[i];
  reply.back() = sum;
}

bool startsWith(const Bytes& packet, const Bytes& prefix) {
  return packet.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), packet.begin());
}

// ---------------------------------------------------------------- faults

// What the faults that take a call do to it.
struct Effects {
  bool fail = false;
  int64_t latencyMs = 0;
  bool noReply = false;
  bool endlessCapabilities = false;
  std::vector<Json> replyEdits;  // status1, resultCode, wrongCode, badHeader, badChecksum
  // Fraction of the image after which an update halts; unset lets it run to its end.
  std::optional<double> stopAt;
  int64_t stopResult = 0;
  bool totalZero = false;
  bool unplug = false;
  std::vector<std::string> names;
};

bool isUpdate(const std::string& call) { return call == "UpdateScalarMulti" || call == "UpdateHubFWMulti"; }

// Whether `effect` means anything for `call`, so an unnamed or "any" fault
// is not used up by a call it cannot change.
bool effectAppliesTo(const std::string& effect, const std::string& call) {
  if (effect == "fail" || effect == "latency") return true;
  if (effect == "noReply") return call == "WriteI2C" || call == "ReadI2C";
  if (effect == "status1" || effect == "resultCode" || effect == "badChecksum" || effect == "wrongCode" ||
      effect == "badHeader" || effect == "endlessCapabilities")
    return call == "ReadI2C";
  if (effect == "firmwareStop" || effect == "firmwareTotalZero") return isUpdate(call);
  if (effect == "unplug") return call == "AvailableDevices";
  return false;
}

// An entry that names no effect counts as "fail". Matching and applying both go through here, so
// they agree on what such an entry does.
std::string effectOf(const Json& entry) {
  const std::string effect = getString(entry, "effect");
  return effect.empty() ? "fail" : effect;
}

// Chooses the fault entries that fit this call and folds them into one Effects. The predicate
// looks at the snapshot's list, while the second lambda finds the same hub's list again in the
// editable desk, since the snapshot is const. A null from it means the hub or its list has gone.
Effects takeFaults(const Json& hub, const std::string& hubId, const std::string& call, const Bytes* packet) {
  Effects fx;
  const Json& list = arrayOf(hub, "faults");
  if (list.empty()) return fx;
  auto matches = [&](const Json& entry) {
    const std::string op = getString(entry, "op");
    if (!op.empty() && op != "any" && op != call) return false;
    if (!effectAppliesTo(effectOf(entry), call)) return false;
    const std::string prefix = getString(entry, "prefix");
    if (!prefix.empty()) {
      const auto bytes = fromHex(prefix);
      // A prefix that is not valid hex matches nothing, and neither does a prefix on a call that
      // carries no packet.
      if (!bytes || !packet || !startsWith(*packet, *bytes)) return false;
    }
    return true;
  };
  const auto taken = faults::take(
      list, matches,
      [&](Json& d) -> Json* {
        Json* h = findHub(d, hubId);
        if (!h) return nullptr;
        auto it = h->find("faults");
        return it == h->end() ? nullptr : &*it;
      },
      false);
  // Several faults may hit one call: latencies add up, the last firmwareStop wins, and reply edits
  // keep their order for ReadI2C to apply in turn.
  for (const auto& entry : taken) {
    const std::string effect = effectOf(entry);
    fx.names.push_back(effect);
    if (effect == "fail") fx.fail = true;
    else if (effect == "latency") fx.latencyMs += std::max<int64_t>(0, getInt(entry, "ms", 0));
    else if (effect == "noReply") fx.noReply = true;
    else if (effect == "endlessCapabilities") fx.endlessCapabilities = true;
    else if (effect == "firmwareStop") {
      const Json& f = member(entry, "fraction");
      // A missing or non-numeric fraction means halfway, and others are held within 0 to 1.
      fx.stopAt = std::clamp(f.is_number() ? f.get<double>() : 0.5, 0.0, 1.0);
      fx.stopResult = getInt(entry, "result", 0);
    } else if (effect == "firmwareTotalZero") fx.totalZero = true;
    else if (effect == "unplug") fx.unplug = true;
    else fx.replyEdits.push_back(entry);
  }
  return fx;
}

// Alters one byte of a finished reply in place. Index 0 is the address, 1 the length byte and 2
// the first payload byte, so a VCP reply has its result code at 3 and its code at 4.
void applyReplyEdit(Bytes& reply, const Json& entry) {
  const std::string effect = effectOf(entry);
  // Returns before the reseal below, which would repair the very byte this spoils.
  if (effect == "badChecksum") {
    if (!reply.empty()) reply.back() ^= 0xFF;
    return;
  }
  size_t index = 3;  // the result code of a VCP reply, the status of a calibration reply
  if (effect == "wrongCode") index = 4;  // the VCP code, the offset's low byte, the function code
  if (effect == "badHeader") index = 2;  // the reply's opcode (02, E3) or command family (91)
  // The desk may choose another index, but never 0, so the address byte stays as it is.
  index = static_cast<size_t>(std::max<int64_t>(1, getInt(entry, "index", static_cast<int64_t>(index))));
  // The last byte is the checksum, which the reseal would overwrite anyway. In an 11-byte VCP
  // reply only indexes 1 to 9 can be edited; beyond that the edit is dropped.
  if (index + 1 >= reply.size()) return;
  const Json& value = member(entry, "value");
  if (value.is_number_integer())
    reply[index] = static_cast<uint8_t>(value.get<int64_t>());
  else if (effect == "status1" || effect == "resultCode")
    reply[index] = 1;
  else
    reply[index] ^= 0x01;
  resealReply(reply);
}

// ---------------------------------------------------------------- library state

std::mutex gMutex;
// State of the one device the process can have open. gMutex guards it and is held only to copy or
// replace fields, never across a desk read, a desk edit or a fault's wait, so each call works on
// copies and must expect the device to change meanwhile.
struct OpenDevice {
  bool open = false;
  std::string hubId;
  int hidIndex = -1;
  Bytes request;                // the last request written
  std::optional<Bytes> reply;   // what the scaler answers to it
};
OpenDevice gDevice;
std::atomic<int> gInside{0};
// Start of the latest WriteI2C on the steady clock, or -1 before the first one.
std::atomic<int64_t> gLastWriteUs{-1};

int64_t nowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One library call: notices a second thread inside, and journals the call.
class Call {
 public:
  // The last write time is read here, before WriteI2C stamps its own, so a write reports the gap
  // since the previous write. fetch_add returns the earlier count, which means the thread that
  // arrives second is the one that records the violation.
  explicit Call(const char* name) : name_(name), lastWriteUs_(gLastWriteUs.load()), startUs_(nowUs()) {
    if (gInside.fetch_add(1) > 0) violation("concurrentCall");
  }
  ~Call() { gInside.fetch_sub(1); }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  const char* name() const { return name_; }
  void violation(const char* kind) { violations_.push_back(kind); }
  void set(const char* key, Json value) { detail_[key] = std::move(value); }
  void setTarget(const std::string& target) { target_ = target; }
  void faults(const Effects& fx) {
    if (!fx.names.empty()) detail_["faults"] = fx.names;
  }

  template <typename T>
  T end(const std::string& outcome, T result) {
    if (lastWriteUs_ >= 0) detail_["msSinceWrite"] = static_cast<double>(startUs_ - lastWriteUs_) / 1000.0;
    if (!violations_.empty()) {
      detail_["violation"] = true;
      detail_["violations"] = violations_;
    }
    journal("hubbridge", name_, target_, outcome, detail_);
    return result;
  }

 private:
  const char* name_;
  int64_t lastWriteUs_;
  int64_t startUs_;
  std::string target_;
  Json detail_ = Json::object();
  std::vector<std::string> violations_;
};

// Takes the faults of `hub` for this call, notes them and waits out their
// latency; the caller fails the call when `fail` is set.
Effects enter(Call& call, const Json& hub, const std::string& hubId, const Bytes* packet = nullptr) {
  Effects fx = takeFaults(hub, hubId, call.name(), packet);
  call.faults(fx);
  if (fx.latencyMs > 0) sleepFor(fx.latencyMs);
  return fx;
}

// HID interface `hidIndex` of the current desk for a call that names one;
// nullopt (with the call journalled as `*outcome`) when there is none.
struct HidCall {
  // Keeps the desk alive for as long as the entry's pointers into it are used; copying out the
  // entry alone would leave them dangling.
  std::shared_ptr<const Json> desk;
  HidEntry entry;
};
// Reads the desk, checks the index against the current list and takes the hub's faults, in that
// order. On failure it only sets the outcome; the journal entry is written when the caller passes
// that outcome to end.
std::optional<HidCall> hidCall(Call& call, int hidIndex, std::string* outcome) {
  HidCall h;
  h.desk = currentDesk();
  if (!h.desk) {
    *outcome = "deskError";
    return std::nullopt;
  }
  const auto list = hidList(*h.desk);
  if (hidIndex < 0 || static_cast<size_t>(hidIndex) >= list.size()) {
    *outcome = "noDevice";
    return std::nullopt;
  }
  h.entry = list[static_cast<size_t>(hidIndex)];
  call.setTarget(h.entry.hubId);
  if (enter(call, *h.entry.hub, h.entry.hubId).fail) {
    *outcome = "injected";
    return std::nullopt;
  }
  return h;
}

// The open device's hub on the current desk, if it is still there.
struct OpenHub {
  std::shared_ptr<const Json> desk;
  const Json* hub = nullptr;
  std::string hubId;
};

// Returns nullopt only when nothing is open. If the desk cannot be read or the hub has left it,
// the result has a null hub instead, which lets callers tell "notOpen" from "unplugged".
std::optional<OpenHub> openHub() {
  OpenHub h;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gDevice.open) return std::nullopt;
    h.hubId = gDevice.hubId;
  }
  h.desk = currentDesk();
  if (h.desk) h.hub = findHub(*h.desk, h.hubId);
  return h;
}

// Null when the hub names no known monitor or the monitor is not active, so a hub can be connected
// and still have no scaler to talk to.
const Json* scalerOf(const Json& d, const Json& hub) {
  const Json* monitor = findMonitorById(d, getString(hub, "monitor"));
  if (!monitor || !ddcblock::monitorActive(*monitor)) return nullptr;
  return monitor;
}

// ---------------------------------------------------------------- the scaler

struct ScalerAnswer {
  // Left unset when the request has no answer, and a later ReadI2C then reports "noReply" even
  // though the write succeeded.
  std::optional<Bytes> reply;
  std::string outcome = "ok";
  Json detail;
  bool failed = false;  // the write itself fails (the desk could not take it)
};

// An unsupported code is still answered, with result code 1 and zero values. Code 0x10 at 50 of
// 100 gives 6E 88 02 00 10 00 00 64 00 32 F2: 88 counts the eight payload bytes and F2 closes the
// checksum.
Bytes vcpReply(uint8_t code, const std::optional<ddcblock::VcpValue>& v) {
  Bytes payload = {0x02, static_cast<uint8_t>(v ? 0x00 : 0x01), code,
                   static_cast<uint8_t>(v && v->momentary ? 0x01 : 0x00)};
  const uint32_t maximum = v ? (v->maximum & 0xFFFF) : 0, current = v ? (v->current & 0xFFFF) : 0;
  payload.push_back(static_cast<uint8_t>(maximum >> 8));
  payload.push_back(static_cast<uint8_t>(maximum & 0xFF));
  payload.push_back(static_cast<uint8_t>(current >> 8));
  payload.push_back(static_cast<uint8_t>(current & 0xFF));
  return buildReply(payload);
}

// An offset at or past the end gives a page with no text, which is how a reader learns it has
// everything. A 70-byte text in fragments of 32 comes as 32, 32 and 6 bytes, then nothing at
// offset 70.
Bytes capabilityPage(const std::string& text, uint16_t offset, int fragment) {
  Bytes payload = {0xE3, static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset & 0xFF)};
  if (offset < text.size()) {
    const size_t n = std::min<size_t>(static_cast<size_t>(fragment), text.size() - offset);
    payload.insert(payload.end(), text.begin() + offset, text.begin() + offset + static_cast<long>(n));
  }
  return buildReply(payload);
}

int fragmentOf(const Json& hub) {
  // At least 1 so that paging moves forward, and at most 124 so that the three leading bytes and
  // the text fit in the 127 a length byte can count.
  return static_cast<int>(std::clamp<int64_t>(getInt(hub, "capabilityFragment", kDefaultFragment), 1, kMaxFragment));
}

// What the hub's scaler does with one request written to it.
ScalerAnswer answerRequest(const Json& d, const Json& hub, const std::string& hubId, const Bytes& packet) {
  ScalerAnswer a;
  const auto& serials = serialRequests();
  // Must come before the frame check below, which would reject all three packets for their last
  // byte.
  for (size_t i = 0; i < serials.size(); ++i) {
    if (packet != serials[i].packet) continue;
    a.detail["serialRequest"] = i + 1;
    const Json& answered = member(hub, "serialRequest");
    // The desk says which of the three requests this hub answers, counted from 1, and the first is
    // the default. The other two are accepted but get no reply.
    const int64_t which = answered.is_number_integer() ? answered.get<int64_t>() : 1;
    if (which != static_cast<int64_t>(i + 1)) {
      a.outcome = "unanswered";
      return a;
    }
    std::string serial = getString(hub, "serial").substr(0, 12);
    // The reply carries exactly 12 characters: longer serials were cut above, and "AB123" gets
    // seven spaces.
    serial.resize(12, ' ');
    Bytes payload = serials[i].prefix;
    payload.insert(payload.end(), serial.begin(), serial.end());
    a.reply = buildReply(payload);
    return a;
  }
  // The first byte needs its top bit set, and its low seven bits count the body; the 2 adds that
  // byte and the checksum. 82 01 10 92 passes because 2 + 2 is its size of 4.
  if (packet.size() < 2 || (packet[0] & 0x80) == 0 || static_cast<size_t>(packet[0] & 0x7F) + 2 != packet.size() ||
      requestChecksum(packet.data(), packet.size() - 1) != packet.back()) {
    a.outcome = "badRequest";
    return a;
  }
  const Bytes body(packet.begin() + 1, packet.end() - 1);
  const Json* monitor = scalerOf(d, hub);
  const Json* ddc = monitor ? ddcblock::answeringDdc(*monitor) : nullptr;
  if (body.size() == 2 && body[0] == 0x01) {  // VCP get
    if (!ddc) {
      a.outcome = "noDdc";
      return a;
    }
    // The value is read at write time and the reply is kept until ReadI2C, so a change made in
    // between does not show in it.
    const auto v = ddcblock::readVcp(*ddc, body[1]);
    a.detail["code"] = ddcblock::codeText(body[1]);
    a.reply = vcpReply(body[1], v);
    if (!v) a.outcome = "unsupported";
    return a;
  }
  // A set has no reply, so a read after it finds nothing. The value comes high byte first: 00 32
  // is 50.
  if (body.size() == 4 && body[0] == 0x03) {  // VCP set
    if (!ddc) {
      a.outcome = "noDdc";
      return a;
    }
    const uint8_t code = body[1];
    const uint32_t value = static_cast<uint32_t>(body[2]) << 8 | body[3];
    a.detail["code"] = ddcblock::codeText(code);
    a.detail["value"] = value;
    // The monitor cannot be null here, because ddc is only looked up when there is one.
    const std::string monitorId = getString(*monitor, "id");
    // Stays in force if the edit finds no such monitor or no "ddc" in it, so a monitor that
    // vanished since the snapshot counts as unsupported.
    ddcblock::VcpWrite result = ddcblock::VcpWrite::Unsupported;
    std::string error;
    editDesk(
        [&](Json& m) {
          // Looked up again by id, because the snapshot's monitor is const and cannot be the one
          // to change.
          Json* target = findMonitorById(m, monitorId);
          if (!target) return false;
          auto ddcIt = target->find("ddc");
          if (ddcIt == target->end()) return false;
          result = ddcblock::writeVcp(*ddcIt, code, value);
          return result == ddcblock::VcpWrite::Written;
        },
        &error);
    if (!error.empty()) reportDeskError(error);
    if (result == ddcblock::VcpWrite::Ignored) a.detail["ignored"] = true;
    if (result == ddcblock::VcpWrite::ReadOnly) a.outcome = "readOnly";
    if (result == ddcblock::VcpWrite::Unsupported) a.outcome = "unsupported";
    return a;
  }
  if (body.size() == 3 && body[0] == 0xF3) {  // capability request
    const auto caps = ddc ? ddcblock::capabilities(*ddc) : std::nullopt;
    if (!caps) {
      a.outcome = ddc ? "unsupported" : "noDdc";
      return a;
    }
    const uint16_t offset = static_cast<uint16_t>(body[1] << 8 | body[2]);
    a.detail["offset"] = offset;
    a.reply = capabilityPage(*caps, offset, fragmentOf(hub));
    return a;
  }
  // A body starting with either byte goes to the calibration commands first; one they do not
  // recognise falls through to "unknownRequest".
  if (!body.empty() && (body[0] == 0x90 || body[0] == 0x91)) {
    if (!ddc) {
      a.outcome = "noDdc";
      return a;
    }
    auto answer = hubscaler::calibrationCommand(hubId, body);
    if (answer.recognised) {
      a.outcome = answer.outcome;
      a.detail = answer.detail;
      a.failed = answer.failed;
      // A length byte counts at most 127 bytes: a longer answer cannot be sent.
      if (answer.payload && answer.payload->size() > kMaxReplyPayload) {
        a.outcome = "tooLong";
        return a;
      }
      if (answer.payload) a.reply = buildReply(*answer.payload);
      return a;
    }
  }
  a.outcome = "unknownRequest";
  return a;
}

// ---------------------------------------------------------------- firmware

struct FirmwareSettings {
  int64_t durationMs = 1000;
  int64_t progressMs = 20;
  int64_t result = 1;
  int64_t maxSize = kDefaultImageCap;
  std::optional<int64_t> versionAfter;
};

// The hub's "firmware", with "firmware.<kind>" over it.
FirmwareSettings firmwareSettings(const Json& hub, const char* kind) {
  // The general "firmware" object is read first and the one for the kind second, each key falling
  // back to the value so far. With durationMs 4000 in general and 500 under "hub", a hub update
  // takes 500 and a scaler update 4000.
  FirmwareSettings s;
  for (const Json* f : {&member(hub, "firmware"), &member(member(hub, "firmware"), kind)}) {
    if (!f->is_object()) continue;
    s.durationMs = std::max<int64_t>(0, getInt(*f, "durationMs", s.durationMs));
    // Kept at 1 or more because runUpdate divides by it.
    s.progressMs = std::max<int64_t>(1, getInt(*f, "progressMs", s.progressMs));
    s.result = getInt(*f, "result", s.result);
    s.maxSize = getInt(*f, "maxSize", s.maxSize);
    if (member(*f, "versionAfter").is_number_integer()) s.versionAfter = getInt(*f, "versionAfter", 0);
  }
  return s;
}

// Sleeps (scaled) until `ms` desk milliseconds after `startUs`, so the steps
// of a long update do not add up their overheads.
void sleepUntil(int64_t startUs, int64_t ms) {
  // Real time is divided by the scale to get desk time. At scale 0.5, 100 real ms count as 200, so
  // a wait until 300 has 100 left. A scale of 0 or less means no waiting, and returning early also
  // avoids the division.
  const double scale = timeScale();
  if (scale <= 0.0) return;
  const double elapsedMs = static_cast<double>(nowUs() - startUs) / 1000.0 / scale;
  const int64_t remaining = ms - static_cast<int64_t>(elapsedMs);
  if (remaining > 0) sleepFor(remaining);
}

struct UpdateRequest {
  const char* call;
  const char* kind;
  int deviceId;
  const unsigned char* image;
  unsigned int size;
  ProgressCallback progress;
  Json parameters;  // the scaler update's addresses, flag and banks
};

// Runs a whole update on the caller's thread, progress callbacks included, and returns 1 for
// success. The device is found by id, so it need not have been opened. Once the hub is found, each
// attempt is recorded in its "updates", injected failures and bad images too; an unreadable desk
// or an unknown id ends the call before that.
int runUpdate(const UpdateRequest& req) {
  Call call(req.call);
  Json record = req.parameters;
  record["kind"] = req.kind;
  record["size"] = req.size;
  record["deviceId"] = req.deviceId;
  call.set("deviceId", req.deviceId);
  call.set("size", req.size);
  auto d = currentDesk();
  if (!d) return call.end("deskError", 0);
  const auto list = hidList(*d);
  const HidEntry* entry = nullptr;
  // Ids need not be unique in the desk, and the first interface with a match is used.
  for (size_t i = 0; i < list.size(); ++i)
    if (hidDeviceId(list[i], static_cast<int>(i)) == req.deviceId) {
      entry = &list[i];
      break;
    }
  if (!entry) return call.end("noDevice", 0);
  const std::string hubId = entry->hubId;
  call.setTarget(hubId);
  const Json& hub = *entry->hub;
  const FirmwareSettings settings = firmwareSettings(hub, req.kind);
  const Effects fx = enter(call, hub, hubId);

  int result = 0;
  std::string outcome = "ok";
  // Only the "scaler" kind needs an active monitor behind the hub; other kinds pass regardless.
  const bool kindHasScaler = std::strcmp(req.kind, "scaler") != 0 || scalerOf(*d, hub) != nullptr;
  if (fx.fail) {
    outcome = "injected";
  } else if (!req.image || req.size == 0 || static_cast<int64_t>(req.size) > settings.maxSize) {
    outcome = "badImage";
  } else if (!kindHasScaler) {
    outcome = "noScaler";
  } else {
    record["sha256"] = sha256Hex(req.image, req.size);
    // A duration of 1000 with reports every 20 gives 50 steps. At least one step always runs, so
    // an accepted image gets a report even with a duration of 0.
    const int64_t steps = std::max<int64_t>(1, settings.durationMs / settings.progressMs);
    const int64_t startUs = nowUs();
    const uint64_t total = req.size;
    bool stopped = false;
    int reports = 0;
    for (int64_t i = 1; i <= steps; ++i) {
      // Each deadline is measured from the start: step 25 of 50 in a 1000 ms update is due at 500,
      // however long the earlier callbacks took.
      sleepUntil(startUs, settings.durationMs * i / steps);
      uint64_t done = total * static_cast<uint64_t>(i) / static_cast<uint64_t>(steps);
      // Halts at the first step that reaches the fraction and reports the exact fraction instead
      // of the step's own amount. With 1000 bytes in 50 steps and a fraction of 0.25, step 13
      // would report 260 and reports 250.
      if (fx.stopAt && static_cast<double>(done) >= *fx.stopAt * static_cast<double>(total)) {
        done = static_cast<uint64_t>(*fx.stopAt * static_cast<double>(total));
        stopped = true;
      }
      // Lives on this stack frame, so a callback must not keep the pointer after it returns.
      ProgressRecord progress;
      progress.words[2] = fx.totalZero ? 0u : static_cast<uint32_t>(total);
      progress.words[3] = static_cast<uint32_t>(done);
      if (req.progress) req.progress(&progress);
      ++reports;
      if (stopped) break;
    }
    record["progressReports"] = reports;
    result = static_cast<int>(stopped ? fx.stopResult : settings.result);
    if (stopped) outcome = "stopped";
    else if (result != 1) outcome = "failed";
  }
  record["result"] = result;
  call.set("result", result);

  // The record, and the new firmware level on success.
  const std::string monitorId = getString(hub, "monitor");
  std::string error;
  editDesk(
      [&](Json& m) {
        // The hub is looked up afresh because the desk may have changed during the run; if it has
        // gone, nothing is recorded.
        Json* h = findHub(m, hubId);
        if (!h) return false;
        Json& updates = (*h)["updates"];
        if (!updates.is_array()) updates = Json::array();
        updates.push_back(record);
        // A hub update changes the number GetfwVersion returns, while a scaler update changes VCP
        // code C9 on the monitor.
        if (result == 1 && settings.versionAfter) {
          if (std::strcmp(req.kind, "hub") == 0) {
            (*h)["hubFirmware"] = *settings.versionAfter;
          } else if (Json* monitor = findMonitorById(m, monitorId)) {
            auto ddcIt = monitor->find("ddc");
            if (ddcIt != monitor->end()) ddcblock::storeVcp(*ddcIt, 0xC9, static_cast<uint32_t>(*settings.versionAfter));
          }
        }
        return true;
      },
      &error);
  if (!error.empty()) {
    reportDeskError(error);
    // An update that could not be recorded returns 0, even if the transfer itself ended well.
    return call.end("deskError", 0);
  }
  return call.end(outcome, result);
}

}  // namespace

// ---------------------------------------------------------------- enumeration

int AvailableDevices() {
  // Counts connected hubs, not their HID interfaces. The faults of each connected hub are taken
  // first, as an unplug among them changes the count.
  Call call("AvailableDevices");
  auto d = currentDesk();
  if (!d) return call.end("deskError", 0);
  bool fail = false;
  std::vector<std::string> unplugged;
  Effects all;
  for (const auto& hub : arrayOf(*d, "usbHubs")) {
    if (!hubConnected(hub)) continue;
    // Uses takeFaults rather than enter, which would overwrite the journalled fault names with
    // those of each following hub; they are gathered in one list instead.
    const Effects fx = takeFaults(hub, getString(hub, "id"), call.name(), nullptr);
    if (fx.latencyMs > 0) sleepFor(fx.latencyMs);
    fail = fail || fx.fail;
    if (fx.unplug) unplugged.push_back(getString(hub, "id"));
    all.names.insert(all.names.end(), fx.names.begin(), fx.names.end());
  }
  call.faults(all);
  if (!unplugged.empty()) {
    std::string error;
    editDesk(
        [&](Json& m) {
          for (const auto& id : unplugged)
            if (Json* h = findHub(m, id)) (*h)["connected"] = false;
          return true;
        },
        &error);
    if (!error.empty()) reportDeskError(error);
    call.set("unplugged", unplugged);
    // The snapshot held so far still shows the unplugged hubs as connected.
    d = currentDesk();
    if (!d) return call.end("deskError", 0);
  }
  // One hub's failure fails the whole call, but only after any unplugging has been done.
  if (fail) return call.end("injected", 0);
  int count = 0;
  for (const auto& hub : arrayOf(*d, "usbHubs"))
    if (hubConnected(hub)) ++count;
  // The desk can force the returned count; the real one is then journalled as "connected".
  const Json& forced = member(*d, "usbHubDeviceCount");
  if (forced.is_number_integer()) {
    call.set("connected", count);
    count = forced.get<int>();
  }
  call.set("count", count);
  return call.end("ok", count);
}

// The text buffer must have room for kHidTextSize bytes. All of them are written, and the last is
// always zero.
int GetHIDDev(char* text, int* hidIndex, int* status) {
  Call call("GetHIDDev");
  if (!text || !hidIndex || !status) return call.end("badArgument", 0);
  call.set("hidIndex", *hidIndex);
  std::string outcome;
  const auto h = hidCall(call, *hidIndex, &outcome);
  if (!h) return call.end(outcome, 0);
  const HidEntry& e = h->entry;
  std::string description = getString(*e.hid, "text");
  // The test is on the type, so an empty "text" is returned as it is and only a missing or
  // non-string one is replaced by a made-up description.
  if (!member(*e.hid, "text").is_string())
    description = "USB hub " + e.hubId + " HID " + std::to_string(e.localIndex) + ", port " +
                  getString(*e.hid, "port") + ", parent " + getString(*e.hid, "parent");
  description.resize(std::min<size_t>(description.size(), kHidTextSize - 1));
  std::memset(text, 0, kHidTextSize);
  std::memcpy(text, description.data(), description.size());
  *status = static_cast<int>(getInt(*e.hid, "status", 0));
  call.set("text", description);
  call.set("status", *status);
  return call.end("ok", 1);
}

int GetHIDDevID(int hidIndex, int* deviceId) {
  Call call("GetHIDDevID");
  call.set("hidIndex", hidIndex);
  if (!deviceId) return call.end("badArgument", 0);
  std::string outcome;
  const auto h = hidCall(call, hidIndex, &outcome);
  if (!h) return call.end(outcome, 0);
  *deviceId = hidDeviceId(h->entry, hidIndex);
  call.set("deviceId", *deviceId);
  return call.end("ok", 1);
}

// ---------------------------------------------------------------- open and close

int OpenDevice2(int hidIndex, int flags) {
  // Opening over an open device is noted as a violation but still goes ahead and replaces it. If
  // this call fails, the earlier device stays open.
  Call call("OpenDevice2");
  call.set("hidIndex", hidIndex);
  call.set("flags", flags);
  {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gDevice.open) {
      call.violation("openWhileOpen");
      call.set("alreadyOpen", gDevice.hubId);
    }
  }
  std::string outcome;
  const auto h = hidCall(call, hidIndex, &outcome);
  if (!h) return call.end(outcome, 0);
  const HidEntry& e = h->entry;
  if (getInt(*e.hid, "status", 0) == 1) return call.end("skippedInterface", 0);
  {
    std::lock_guard<std::mutex> lock(gMutex);
    // Starts from a blank state so that a request or reply left by the previous device cannot be
    // read through this one.
    gDevice = OpenDevice{};
    gDevice.open = true;
    gDevice.hubId = e.hubId;
    gDevice.hidIndex = hidIndex;
  }
  return call.end("ok", 1);
}

// Closing when nothing is open succeeds, and a device whose hub has gone can still be closed. An
// injected failure leaves it open.
int CloseDevice() {
  Call call("CloseDevice");
  auto h = openHub();
  if (!h) return call.end("notOpen", 1);
  call.setTarget(h->hubId);
  if (h->hub) {
    if (enter(call, *h->hub, h->hubId).fail) return call.end("injected", 0);
  }
  {
    std::lock_guard<std::mutex> lock(gMutex);
    gDevice = OpenDevice{};
  }
  return call.end("ok", 1);
}

// ---------------------------------------------------------------- I2C

int SetBusSpeed(int slaveAddress, int speed, int reserved) {
  // Checks the device and the address only; the speed is journalled and has no effect on later
  // transfers.
  Call call("SetBusSpeed");
  call.set("slaveAddress", slaveAddress);
  call.set("speed", speed);
  call.set("reserved", reserved);
  auto h = openHub();
  if (!h) {
    call.violation("notOpen");
    return call.end("notOpen", 0);
  }
  call.setTarget(h->hubId);
  if (!h->hub || !hubConnected(*h->hub)) return call.end("unplugged", 0);
  const Effects fx = enter(call, *h->hub, h->hubId);
  if (fx.fail) return call.end("injected", 0);
  if (slaveAddress != kSlaveAddress) return call.end("badAddress", 0);
  return call.end("ok", 1);
}

// Sends one request and works out its answer at once, leaving the reply in gDevice for ReadI2C to
// collect.
int WriteI2C(int sourceAddress, const unsigned char* data, int count) {
  Call call("WriteI2C");
  gLastWriteUs = nowUs();
  Bytes packet;
  if (data && count > 0) packet.assign(data, data + count);
  call.set("packet", toHex(packet));
  auto h = openHub();
  if (!h) {
    call.violation("notOpen");
    return call.end("notOpen", 0);
  }
  call.setTarget(h->hubId);
  {
    std::lock_guard<std::mutex> lock(gMutex);
    // Done before the checks below, so a write that then fails cannot leave an older reply to be
    // taken for its own.
    gDevice.request = packet;
    gDevice.reply.reset();
  }
  if (!h->hub || !hubConnected(*h->hub)) return call.end("unplugged", 0);
  if (sourceAddress != kSourceAddress || packet.empty()) return call.end("badArgument", 0);
  const Effects fx = enter(call, *h->hub, h->hubId, &packet);
  if (fx.fail) return call.end("injected", 0);
  if (!scalerOf(*h->desk, *h->hub)) return call.end("noScaler", 0);
  ScalerAnswer answer = answerRequest(*h->desk, *h->hub, h->hubId, packet);
  if (answer.detail.is_object())
    for (auto it = answer.detail.begin(); it != answer.detail.end(); ++it) call.set(it.key().c_str(), it.value());
  // Only the answer is lost; a VCP set has already changed the desk by now.
  if (fx.noReply) answer.reply.reset();
  {
    std::lock_guard<std::mutex> lock(gMutex);
    // The lock was released while the answer was made, so the device may have been closed or moved
    // to another hub; the reply is then dropped.
    if (gDevice.open && gDevice.hubId == h->hubId) gDevice.reply = answer.reply;
  }
  return call.end(answer.outcome, answer.failed ? 0 : 1);
}

int ReadI2C(int sourceAddress, unsigned char* buffer, int size) {
  Call call("ReadI2C");
  call.set("size", size);
  auto h = openHub();
  if (!h) {
    call.violation("notOpen");
    return call.end("notOpen", 0);
  }
  call.setTarget(h->hubId);
  Bytes request;
  std::optional<Bytes> reply;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    request = gDevice.request;
    // Taken before the checks below, so a read that fails still uses up the reply and a retry
    // needs a new write.
    reply = std::move(gDevice.reply);
    gDevice.reply.reset();  // one reply per request
  }
  call.set("packet", toHex(request));
  if (!h->hub || !hubConnected(*h->hub)) return call.end("unplugged", 0);
  if (sourceAddress != kSourceAddress || !buffer || size <= 0) return call.end("badArgument", 0);
  // A read has no packet of its own, so fault prefixes are compared with the last request written.
  const Effects fx = enter(call, *h->hub, h->hubId, &request);
  if (fx.fail) return call.end("injected", 0);
  if (fx.noReply) reply.reset();
  // Five bytes are the length byte, F3, two offset bytes and the checksum. A request that had no
  // reply to begin with stays unanswered.
  if (reply && fx.endlessCapabilities && request.size() == 5 && request[1] == 0xF3) {
    // A scaler whose capability text never ends: every page is full.
    const std::string filler = "vcp(10 12 14 16 18 1A 52 60 62 8D AC AE B6 C6 C8 C9 D6 DF) ";
    const uint16_t offset = static_cast<uint16_t>(request[2] << 8 | request[3]);
    std::string page;
    const int fragment = fragmentOf(*h->hub);
    for (int i = 0; i < fragment; ++i) page += filler[(offset + static_cast<size_t>(i)) % filler.size()];
    // The spaces stand in for the text before the offset, so that capabilityPage cuts out exactly
    // the page just made.
    reply = capabilityPage(std::string(offset, ' ') + page, offset, fragment);
  }
  if (!reply) return call.end("noReply", 0);
  for (const auto& edit : fx.replyEdits) applyReplyEdit(*reply, edit);
  // A reply longer than the buffer is cut and a shorter one is padded with FF: 11 bytes read into
  // 16 leave five FFs. Both return 1, so the caller has to go by the length byte.
  const size_t n = std::min(reply->size(), static_cast<size_t>(size));
  std::memcpy(buffer, reply->data(), n);
  std::memset(buffer + n, 0xFF, static_cast<size_t>(size) - n);
  call.set("reply", toHex(Bytes(buffer, buffer + size)));
  return call.end("ok", 1);
}

// Returns 0 on every failure, which is also what a hub without "hubFirmware" gives; only the
// journal tells them apart.
unsigned int GetfwVersion() {
  Call call("GetfwVersion");
  auto h = openHub();
  if (!h) return call.end("notOpen", 0u);
  call.setTarget(h->hubId);
  if (!h->hub || !hubConnected(*h->hub)) return call.end("unplugged", 0u);
  const Effects fx = enter(call, *h->hub, h->hubId);
  if (fx.fail) return call.end("injected", 0u);
  const auto version = static_cast<unsigned int>(getInt(*h->hub, "hubFirmware", 0));
  call.set("version", version);
  return call.end("ok", version);
}

// ---------------------------------------------------------------- firmware

int UpdateScalarMulti(int deviceId, const unsigned char* image, unsigned int size, uint32_t wpAddress,
                      uint32_t ppAddress, int flag, uint16_t startBank, uint16_t bankCount,
                      ProgressCallback progress, int* reserved) {
  (void)reserved;
  // The addresses, flag and banks are stored in the update's record but do not influence how it
  // runs.
  return runUpdate(UpdateRequest{"UpdateScalarMulti", "scaler", deviceId, image, size, progress,
                                 Json{{"wpAddress", wpAddress},
                                      {"ppAddress", ppAddress},
                                      {"flag", flag},
                                      {"startBank", startBank},
                                      {"bankCount", bankCount}}});
}

int UpdateHubFWMulti(int deviceId, const unsigned char* image, unsigned int size, ProgressCallback progress,
                     int* reserved) {
  (void)reserved;
  // Shares the scaler update's path; the kind selects the settings to use and where the new
  // version is stored.
  return runUpdate(UpdateRequest{"UpdateHubFWMulti", "hub", deviceId, image, size, progress, Json::object()});
}

}  // namespace platform::hubbridge
