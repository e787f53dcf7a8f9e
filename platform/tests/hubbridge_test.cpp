// The USB-hub bridge over a desk: HID interfaces, the one open device, DDC/CI
// packets answered from the hub's monitor, serial requests, firmware images
// and the faults of the desk.
#include "platform/hubbridge.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "platform/desk.h"
#include "platform/displays.h"
#include "platform/monitorconfig.h"
#include "platform/process.h"
#include "platform/testing/testenv.h"
#include "platform/text.h"

namespace platform {
namespace {

namespace hb = hubbridge;
using Bytes = std::vector<uint8_t>;
using testing::ScopedDesk;

// The three VCP codes cover three cases: 0x10 is an ordinary value, 0xC9 holds a level that needs
// both bytes, and 0x12 accepts writes but keeps 7. Codes that are not listed here count as
// unsupported.
Json scalerMonitor(const std::string& id) {
  return Json{{"id", id},
              {"ddc",
               {{"enabled", true},
                {"vcp",
                 {{"0x10", {{"cur", 50}, {"max", 100}}},
                  {"0xC9", {{"cur", 0x0102}, {"max", 0}}},
                  {"0x12", {{"cur", 7}, {"max", 100}, {"ignoreWrites", true}}}}},
                {"capabilities", "(prot(monitor)vcp(10 12))"}}}};
}

// Two monitors on one adapter; hub H1 (two HID interfaces with equal keys,
// then one of another port) on monitor A, hub H2 on monitor B, hub H3
// unplugged, hub H4 without a monitor.
Json hubDesk() {
  // Two numberings follow from this order and must not be mixed up. In "usbHubs" the positions are
  // H1 0, H3 1, H2 2 and H4 3. HID interfaces are numbered over connected hubs alone: H1 has 0 to
  // 2, H2 has 3 and 4, and H4 has 5.
  return Json{
      {"adapters",
       {{{"deviceName", "\\\\.\\DISPLAY1"},
         {"attachedToDesktop", true},
         {"mode", {{"width", 1920}, {"height", 1080}}},
         {"monitors", {scalerMonitor("A"), scalerMonitor("B")}}}}},
      {"usbHubs",
       {{{"id", "H1"},
         {"monitor", "A"},
         {"serial", "AB12CD34EF56"},
         {"hubFirmware", 0x0103},
         {"hid",
          {{{"port", "3"}, {"parent", "ROOT#4&1"}, {"deviceId", 4097}},
           {{"port", "3"}, {"parent", "ROOT#4&1"}, {"deviceId", 4098}},
           {{"port", "4"}, {"parent", "ROOT#4&1"}, {"deviceId", 4099}}}},
         {"firmware", {{"durationMs", 1000}, {"progressMs", 100}, {"result", 1}, {"versionAfter", 0x0105}}}},
        {{"id", "H3"}, {"connected", false}, {"monitor", "B"}, {"hid", {{{"port", "9"}, {"parent", "X"}}}}},
        {{"id", "H2"},
         {"monitor", "B"},
         {"serial", "ZZ99YY88XX77"},
         {"serialRequest", 3},
         {"hubFirmware", 0x10203},
         {"hid", {{{"port", "1"}, {"parent", "ROOT#4&2"}, {"deviceId", 8193}, {"status", 1}},
                  {{"port", "1"}, {"parent", "ROOT#4&2"}, {"deviceId", 8194}}}}},
        {{"id", "H4"}, {"hid", {{{"port", "7"}, {"parent", "ROOT#4&3"}, {"deviceId", 12289}}}}}}}};
}

// Appends the checksum, the XOR of all bytes with the start value 0x01. For 82 01 10 the running
// value goes 83, 82, 92, so the packet sent is 82 01 10 92.
Bytes sealed(Bytes packet) {
  uint8_t sum = 0x01;
  for (uint8_t b : packet) sum ^= b;
  packet.push_back(sum);
  return packet;
}

// The start value 0x3E is 0x50 ^ 0x6E and so already includes the address in byte 0, which is why
// the loop begins at 1. The last byte is the checksum's own place and is left out as well, so the
// result is the same whether that byte is filled in or still 0.
uint8_t replySum(const Bytes& reply) {
  uint8_t sum = 0x3E;
  for (size_t i = 1; i + 1 < reply.size(); ++i) sum ^= reply[i];
  return sum;
}

// One transaction on the open device: the packet as given, then a read of `size`.
std::optional<Bytes> transact(const Bytes& packet, int size) {
  // The bus speed is set before each transaction. An empty result can come from any of the three
  // calls; a test that has to know which one must look at the journal.
  if (hb::SetBusSpeed(hb::kSlaveAddress, 1, 0) != 1) return std::nullopt;
  if (!hb::WriteI2C(hb::kSourceAddress, packet.data(), static_cast<int>(packet.size()))) return std::nullopt;
  // Starts as zeros, so any 0xFF found behind a short message was written by the bridge.
  Bytes reply(static_cast<size_t>(size), 0);
  if (!hb::ReadI2C(hb::kSourceAddress, reply.data(), size)) return std::nullopt;
  return reply;
}

// Opens HID interface `index` for the scope, as the service does around an operation.
struct Opened {
  bool ok;
  // Closing first matters because opening over an open device counts as a violation. Closing with
  // nothing open succeeds, so the first use works too.
  explicit Opened(int index) : ok(hb::CloseDevice() && hb::OpenDevice2(index, 0)) {}
  // CloseDevice names no device and closes whichever one is open. Two Opened objects alive at once
  // would therefore close each other's device.
  ~Opened() { hb::CloseDevice(); }
};

// Journal lines of the bridge in the order they were written, so back() is the latest call. An
// empty name takes the lines of all calls.
std::vector<Json> bridgeLines(const std::string& call = "") {
  std::vector<Json> lines;
  for (const auto& line : readJournal())
    if (line.value("facility", "") == "hubbridge" && (call.empty() || line.value("call", "") == call))
      lines.push_back(line);
  return lines;
}

// Counts lines, not kinds of violation: a call that breaks two rules at once adds one.
int violations() {
  int n = 0;
  for (const auto& line : bridgeLines())
    if (line.contains("detail") && line["detail"].value("violation", false)) ++n;
  return n;
}

// Replaces the hub's whole fault list, including any counts already used up. The index is the
// position in "usbHubs", so "2" means H2, not HID interface 2.
void setFaults(const std::string& hubIndex, const Json& faults) {
  editDesk([&](Json& d) {
    d["usbHubs"][std::stoi(hubIndex)]["faults"] = faults;
    return true;
  });
}

// ---------------------------------------------------------------- enumeration

TEST(HubBridgeEnumeration, HidInterfacesOfConnectedHubsInDeskOrder) {
  ScopedDesk desk(hubDesk());
  // This is the number of connected hubs, here H1, H2 and H4, not of the six HID interfaces they
  // offer.
  EXPECT_EQ(hb::AvailableDevices(), 3);  // H3 is unplugged
  struct Row {
    int index;
    const char* text;
    int status;
    int deviceId;
  };
  const Row rows[] = {
      {0, "USB hub H1 HID 0, port 3, parent ROOT#4&1", 0, 4097},
      {1, "USB hub H1 HID 1, port 3, parent ROOT#4&1", 0, 4098},
      {2, "USB hub H1 HID 2, port 4, parent ROOT#4&1", 0, 4099},
      {3, "USB hub H2 HID 0, port 1, parent ROOT#4&2", 1, 8193},
      {4, "USB hub H2 HID 1, port 1, parent ROOT#4&2", 0, 8194},
      {5, "USB hub H4 HID 0, port 7, parent ROOT#4&3", 0, 12289},
  };
  for (const auto& row : rows) {
    char text[hb::kHidTextSize];
    // Filled with a visible character, so a text returned without its final zero would fail the
    // comparison.
    std::memset(text, 'x', sizeof text);
    // Status starts at -1, a value no row expects, so a call that leaves it unset is noticed.
    int index = row.index, status = -1, id = 0;
    ASSERT_NE(hb::GetHIDDev(text, &index, &status), 0) << row.index;
    EXPECT_STREQ(text, row.text);
    EXPECT_EQ(status, row.status);
    ASSERT_NE(hb::GetHIDDevID(row.index, &id), 0);
    EXPECT_EQ(id, row.deviceId);
  }
  char text[hb::kHidTextSize];
  // Six interfaces have the indexes 0 to 5, which makes 6 the first one past the end.
  int past = 6, status = 0, id = 0;
  EXPECT_EQ(hb::GetHIDDev(text, &past, &status), 0);
  EXPECT_EQ(hb::GetHIDDevID(6, &id), 0);
  EXPECT_EQ(hb::OpenDevice2(3, 0), 0);  // an interface to skip cannot be opened
  EXPECT_EQ(hb::OpenDevice2(6, 0), 0);

  // A long parent key is cut to the buffer, final zero included.
  editDesk([](Json& d) {
    d["usbHubs"][0]["hid"][0]["parent"] = std::string(200, 'P');
    d["usbHubDeviceCount"] = 5;  // forces a mismatch with the HID list
    return true;
  });
  int first = 0;
  ASSERT_NE(hb::GetHIDDev(text, &first, &status), 0);
  EXPECT_EQ(std::strlen(text), static_cast<size_t>(hb::kHidTextSize - 1));
  EXPECT_EQ(hb::AvailableDevices(), 5);
}

TEST(HubBridgeEnumeration, AMalformedOrMissingDeskFailsEveryCall) {
  ScopedDesk desk(hubDesk());
  { std::ofstream(desk.path()) << "{\"usbHubs\": [ oops"; }
  char text[hb::kHidTextSize];
  int index = 0, status = 0, id = 0;
  EXPECT_EQ(hb::AvailableDevices(), 0);
  EXPECT_EQ(hb::GetHIDDev(text, &index, &status), 0);
  EXPECT_EQ(hb::GetHIDDevID(0, &id), 0);
  EXPECT_EQ(hb::OpenDevice2(0, 0), 0);
  const unsigned char image[4] = {1, 2, 3, 4};
  // With a readable desk a firmware update records itself there, so this call would be the one to
  // write the file. It has to give up before that.
  EXPECT_EQ(hb::UpdateHubFWMulti(4097, image, 4, nullptr, nullptr), 0);
  EXPECT_EQ(testing::readFile(desk.path()), "{\"usbHubs\": [ oops");  // never overwritten
}

// ---------------------------------------------------------------- the one open device

TEST(HubBridgeDevice, OpenWhileOpenAndI2cWithoutDeviceAreViolations) {
  ScopedDesk desk(hubDesk());
  const Bytes get = sealed({0x82, 0x01, 0x10});
  Bytes reply(11);
  EXPECT_EQ(hb::WriteI2C(hb::kSourceAddress, get.data(), 4), 0);
  EXPECT_EQ(hb::ReadI2C(hb::kSourceAddress, reply.data(), 11), 0);
  EXPECT_EQ(hb::SetBusSpeed(hb::kSlaveAddress, 1, 0), 0);
  EXPECT_EQ(hb::GetfwVersion(), 0u);
  // Four calls without a device leave three violations: the write, the read and the bus speed.
  // GetfwVersion merely answers 0.
  EXPECT_EQ(violations(), 3);

  ASSERT_NE(hb::OpenDevice2(0, 0), 0);
  EXPECT_EQ(hb::GetfwVersion(), 0x0103u);
  EXPECT_NE(hb::OpenDevice2(4, 0), 0);  // taken, and noted
  // The second open has replaced the first device: the version is now that of H2, not the 0x0103
  // of H1.
  EXPECT_EQ(hb::GetfwVersion(), 0x10203u);
  EXPECT_EQ(violations(), 4);
  EXPECT_NE(hb::CloseDevice(), 0);
  EXPECT_NE(hb::CloseDevice(), 0);  // closing with none open succeeds
  EXPECT_EQ(violations(), 4);
  EXPECT_EQ(hb::SetBusSpeed(0x6F, 1, 0), 0);  // no device (a violation) ...
  ASSERT_NE(hb::OpenDevice2(0, 0), 0);
  EXPECT_EQ(hb::SetBusSpeed(0x6F, 1, 0), 0);  // ... and a wrong slave address
  EXPECT_EQ(hb::SetBusSpeed(hb::kSlaveAddress, 1, 0), 1);
  hb::CloseDevice();
}

TEST(HubBridgeDevice, TwoThreadsInsideAtOnceAreAViolation) {
  ScopedDesk desk(hubDesk());
  editDesk([](Json& d) {
    d["usbHubs"][0]["firmware"]["durationMs"] = 30000;  // 300 ms at the tests' time scale
    return true;
  });
  // Static, so that the lambda below can count without a capture; with a capture it would not
  // convert to the plain function pointer the update takes.
  static std::atomic<int> reports{0};
  reports = 0;
  const unsigned char image[16] = {};
  // The thread uses the desk and the image, so it is joined before they go out of scope. Until
  // then the test uses EXPECT alone: an ASSERT that returned early would destroy a joinable thread
  // and end the process.
  std::thread flash([&] {
    hb::UpdateHubFWMulti(4097, image, sizeof image, [](const hb::ProgressRecord*) { ++reports; }, nullptr);
  });
  while (reports == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The first progress report proves that the other thread is inside the bridge. The update on its
  // own is no violation; the call on the next line makes it one.
  EXPECT_EQ(violations(), 0);
  EXPECT_EQ(hb::AvailableDevices(), 3);  // inside while the update runs
  flash.join();
  const auto lines = bridgeLines("AvailableDevices");
  ASSERT_EQ(lines.size(), 1u);
  // The overlapping call still returned the right count. The journal is the one place where the
  // overlap shows.
  EXPECT_TRUE(lines[0]["detail"].value("violation", false));
  EXPECT_EQ(lines[0]["detail"]["violations"], Json::array({"concurrentCall"}));
}

// ---------------------------------------------------------------- DDC/CI

TEST(HubBridgeDdc, VcpGetRepliesFromTheMonitorsDdcBlock) {
  ScopedDesk desk(hubDesk());
  Opened open(0);
  ASSERT_TRUE(open.ok);
  auto reply = transact(sealed({0x82, 0x01, 0x10}), 11);
  ASSERT_TRUE(reply);
  // Address, length byte 0x80 + 8, reply opcode 02, result 0, the code, its type, then maximum and
  // current value with the high byte first: 00 64 is 100 and 00 32 is 50. The last byte is filled
  // in on the next line and comes to F2.
  Bytes expected = {0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0};
  expected[10] = replySum(expected);
  EXPECT_EQ(*reply, expected);

  // A longer read is padded with 0xFF; a code the monitor does not list
  // answers result code 1; values travel as 16 bits.
  editDesk([](Json& d) {
    d["adapters"][0]["monitors"][0]["ddc"]["vcp"]["0xC9"]["cur"] = 0x560F00;
    return true;
  });
  reply = transact(sealed({0x82, 0x01, 0xC9}), 14);
  ASSERT_TRUE(reply);
  // Of 0x560F00 only the low 16 bits, 0x0F00, fit the reply, so the bytes are 0F and 00.
  EXPECT_EQ((*reply)[8], 0x0F);
  EXPECT_EQ((*reply)[9], 0x00);
  // The message takes 11 bytes, so a read of 14 ends in three bytes of padding.
  EXPECT_EQ(Bytes(reply->begin() + 11, reply->end()), Bytes(3, 0xFF));
  reply = transact(sealed({0x82, 0x01, 0x99}), 11);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[3], 0x01);
  EXPECT_EQ((*reply)[10], replySum(*reply));

  // The journal holds the packet, the reply and the time since the write.
  const auto reads = bridgeLines("ReadI2C");
  ASSERT_FALSE(reads.empty());
  EXPECT_EQ(reads[0]["detail"]["packet"], "82011092");
  // The journalled reply is the whole message with address and checksum, as the caller received
  // it.
  EXPECT_EQ(reads[0]["detail"]["reply"], toHex(expected));
  EXPECT_TRUE(reads[0]["detail"]["msSinceWrite"].is_number());
}

TEST(HubBridgeDdc, AHubWriteIsReadBackOverTheVideoPort) {
  ScopedDesk desk(hubDesk());
  {
    // The device is closed at the end of this block, before the same monitor is reached by the
    // other route.
    Opened open(0);
    ASSERT_TRUE(open.ok);
    // Length byte 0x84 counts the opcode, the code and two value bytes. The value 0x1234 lies far
    // above the listed maximum of 100 and is stored all the same.
    const Bytes set = sealed({0x84, 0x03, 0x10, 0x12, 0x34});
    ASSERT_NE(hb::WriteI2C(hb::kSourceAddress, set.data(), static_cast<int>(set.size())), 0);
    // The write itself succeeds. That the monitor ignored it can be seen only by reading the value
    // back, which still gives 7.
    const Bytes ignored = sealed({0x84, 0x03, 0x12, 0x00, 0x09});
    ASSERT_NE(hb::WriteI2C(hb::kSourceAddress, ignored.data(), static_cast<int>(ignored.size())), 0);
  }
  const auto displays = displays::enumDisplayMonitors();
  ASSERT_EQ(displays.size(), 1u);
  // Both monitors sit on one adapter and share one display handle; they come in desk order, A and
  // then B.
  auto physical = monitorconfig::getPhysicalMonitors(displays[0], 2);
  ASSERT_TRUE(physical);
  EXPECT_EQ(monitorconfig::getVcpFeature((*physical)[0].handle, 0x10)->current, 0x1234u);
  EXPECT_EQ(monitorconfig::getVcpFeature((*physical)[0].handle, 0x12)->current, 7u);  // ignored writes
  EXPECT_EQ(monitorconfig::getVcpFeature((*physical)[1].handle, 0x10)->current, 50u);  // B is H2's
  // ... and the other way round.
  ASSERT_TRUE(monitorconfig::setVcpFeature((*physical)[1].handle, 0x10, 33));
  monitorconfig::destroyPhysicalMonitors(*physical);
  // Interface 4 is the second one of H2, because the first, number 3, has a status that keeps it
  // from being opened.
  Opened open(4);
  auto reply = transact(sealed({0x82, 0x01, 0x10}), 11);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[9], 33);
}

TEST(HubBridgeDdc, BadRequestsGetNoReply) {
  ScopedDesk desk(hubDesk());
  Opened open(0);
  ASSERT_TRUE(open.ok);
  Bytes good = sealed({0x82, 0x01, 0x10});
  Bytes badSum = good;
  // One flipped bit in the checksum, with the request itself intact.
  badSum.back() ^= 0x01;
  Bytes badLength = good;
  // Announces three bytes where two follow.
  badLength[0] = 0x83;
  // Seeded with 0x3F, which is 0x6E ^ 0x51, as DDC/CI does when both addresses are counted in.
  // That gives AC where the bridge wants 92.
  Bytes addressSeeded = {0x82, 0x01, 0x10, static_cast<uint8_t>(0x3F ^ 0x82 ^ 0x01 ^ 0x10)};
  // The last two are a bare length byte with no checksum and a well-formed packet with an opcode
  // the monitor doesn't know.
  for (const Bytes& packet : {badSum, badLength, addressSeeded, Bytes{0x80}, sealed({0x84, 0x7A, 1, 2, 3})}) {
    EXPECT_FALSE(transact(packet, 11)) << toHex(packet);
  }
  // The refused packets must not leave the open device in a state that spoils the next good
  // request.
  EXPECT_TRUE(transact(good, 11));
  EXPECT_EQ(bridgeLines("WriteI2C")[0]["outcome"], "badRequest");
  // A read answers the request before it once.
  Bytes reply(11);
  EXPECT_EQ(hb::ReadI2C(hb::kSourceAddress, reply.data(), 11), 0);
}

TEST(HubBridgeDdc, AHubWithoutAnAnsweringMonitorHasNoScaler) {
  ScopedDesk desk(hubDesk());
  editDesk([](Json& d) {
    // Monitor 1 in the list is B, the one H2 is attached to.
    d["adapters"][0]["monitors"][1]["ddc"]["enabled"] = false;
    return true;
  });
  const Bytes get = sealed({0x82, 0x01, 0x10});
  {
    Opened open(5);  // H4: no monitor
    // Opening depends on the HID interface alone. The lack of a monitor shows at the first write.
    ASSERT_TRUE(open.ok);
    EXPECT_EQ(hb::WriteI2C(hb::kSourceAddress, get.data(), 4), 0);
  }
  Opened open(4);  // H2: its monitor's DDC/CI is off
  EXPECT_FALSE(transact(get, 11));
  EXPECT_EQ(hb::GetfwVersion(), 0x10203u);  // the hub itself still answers
}

TEST(HubBridgeDdc, CapabilityPagesCarryUpToTheFragmentSize) {
  ScopedDesk desk(hubDesk());
  const std::string text = "(prot(monitor)vcp(10 12))";  // 25 bytes
  struct Row {
    int fragment;
    uint16_t offset;
    std::string data;
  };
  const Row rows[] = {
      {0, 0, text},  // default 32: the whole text
      {10, 0, text.substr(0, 10)},
      {10, 20, text.substr(20)},
      {10, 25, ""},
      {10, 300, ""},
  };
  for (const auto& row : rows) {
    editDesk([&](Json& d) {
      // Zero leaves the setting out and tests the default. That row has to come first, since the
      // value set by a later row stays on the desk.
      if (row.fragment) d["usbHubs"][0]["capabilityFragment"] = row.fragment;
      return true;
    });
    Opened open(0);
    // The offset goes out with the high byte first: 300 is sent as 01 2C.
    auto reply = transact(sealed({0x83, 0xF3, static_cast<uint8_t>(row.offset >> 8),
                                  static_cast<uint8_t>(row.offset & 0xFF)}),
                          40);
    ASSERT_TRUE(reply);
    const size_t n = row.data.size();
    // The length covers the opcode, two offset bytes and the text: 10 characters give 0x8D, and an
    // offset at or past the end gives 0x83 with no text.
    EXPECT_EQ((*reply)[1], 0x83 + n) << row.offset;
    EXPECT_EQ((*reply)[2], 0xE3);
    EXPECT_EQ((*reply)[3], row.offset >> 8);
    EXPECT_EQ((*reply)[4], row.offset & 0xFF);
    EXPECT_EQ(std::string(reply->begin() + 5, reply->begin() + 5 + static_cast<long>(n)), row.data);
    // The read asks for 40 bytes, more than the longest message of 31, so the checksum sits right
    // behind the text and not at the end of the buffer.
    EXPECT_EQ((*reply)[5 + n], replySum(Bytes(reply->begin(), reply->begin() + 6 + static_cast<long>(n))));
  }
}

// ---------------------------------------------------------------- serial requests

TEST(HubBridgeSerial, EachHubAnswersOneOfTheThreeRequests) {
  ScopedDesk desk(hubDesk());
  struct Row {
    Bytes packet;
    size_t offset;
    int replySize;
  };
  // These packets are sent as they stand, without sealed(): their last byte is a fixed FF, not a
  // checksum. Offset is where the serial starts in the reply, and each size is that offset plus 12
  // characters and the checksum, for instance 4 + 12 + 1 = 17.
  const Row requests[] = {
      {{0x84, 0xC0, 0x99, 0xAA, 0x11, 0xFF}, 4, 17},
      {{0x84, 0x01, 0xFE, 0xEF, 0x13, 0xFF}, 2, 15},
      {{0x82, 0x91, 0x41, 0xFF}, 6, 19},
  };
  // Runs all nine pairs of setting and request, so a hub that answered more than its one request
  // would be caught.
  for (int answered = 1; answered <= 3; ++answered) {
    editDesk([&](Json& d) {
      d["usbHubs"][0]["serialRequest"] = answered;
      return true;
    });
    Opened open(0);
    for (int i = 0; i < 3; ++i) {
      const Row& r = requests[i];
      auto reply = transact(r.packet, r.replySize);
      if (i + 1 != answered) {
        EXPECT_FALSE(reply) << answered << " " << i;
        continue;
      }
      ASSERT_TRUE(reply);
      EXPECT_EQ(std::string(reply->begin() + static_cast<long>(r.offset),
                            reply->begin() + static_cast<long>(r.offset) + 12),
                "AB12CD34EF56");
      EXPECT_EQ(reply->back(), replySum(*reply));
      // Address, length byte and checksum are not counted, so a reply of 17 bytes carries 0x8E.
      EXPECT_EQ((*reply)[1], 0x80 + r.replySize - 3);
    }
  }
  // A 13-character serial is cut to the 12 the reply carries; a changed byte is no serial request.
  editDesk([](Json& d) {
    d["usbHubs"][0]["serial"] = "KWZ32U0067890";
    // Without the setting the hub answers the first of the three requests, which is the one sent
    // below.
    d["usbHubs"][0].erase("serialRequest");
    return true;
  });
  Opened open(0);
  auto reply = transact(requests[0].packet, 17);
  ASSERT_TRUE(reply);
  EXPECT_EQ(std::string(reply->begin() + 4, reply->begin() + 16), "KWZ32U006789");
  EXPECT_FALSE(transact({0x84, 0xC0, 0x99, 0xAA, 0x11, 0xFE}, 17));
}

// ---------------------------------------------------------------- firmware

std::vector<hb::ProgressRecord> gRecords;
// Kept next to the records to show on which thread the callback ran.
std::thread::id gProgressThread;
// The callback is a plain function without a context of its own, so it reports through globals
// shared by the firmware tests. Each of those clears the records before a run. The record is
// copied, so nothing depends on the pointer after the return.
void recordProgress(const hb::ProgressRecord* r) {
  gRecords.push_back(*r);
  gProgressThread = std::this_thread::get_id();
}

TEST(HubBridgeFirmware, ProgressThenResultAndTheDeskRecord) {
  ScopedDesk desk(hubDesk());
  gRecords.clear();
  const std::string image = "abc";
  const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
  // The interface is chosen by its device id, and no device is opened for the update. Id 4099 is
  // the third interface of H1.
  ASSERT_EQ(hb::UpdateScalarMulti(4099, bytes, 3, 0x10000, 0x20000, 1, 0xFFFF, 4, recordProgress, nullptr), 1);
  ASSERT_EQ(gRecords.size(), 10u);  // every 100 ms over 1000 ms
  EXPECT_EQ(gProgressThread, std::this_thread::get_id());
  uint32_t last = 0;
  for (const auto& r : gRecords) {
    EXPECT_EQ(r.words[2], 3u);
    // words[2] is the total and words[3] the bytes done. Ten reports over three bytes must repeat
    // some values, so progress may stand still but not go back.
    EXPECT_GE(r.words[3], last);
    last = r.words[3];
  }
  EXPECT_EQ(last, 3u);
  const Json hub = (*loadDesk())["usbHubs"][0];
  ASSERT_EQ(hub["updates"].size(), 1u);
  // The whole record is compared, so a new or renamed key fails here too. The digest is the
  // SHA-256 of the three image bytes.
  EXPECT_EQ(hub["updates"][0],
            (Json{{"kind", "scaler"}, {"size", 3}, {"deviceId", 4099}, {"wpAddress", 0x10000},
                  {"ppAddress", 0x20000}, {"flag", 1}, {"startBank", 0xFFFF}, {"bankCount", 4},
                  {"sha256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                  {"progressReports", 10}, {"result", 1}}));
  // The scaler reports its new level on VCP 0xC9; the hub keeps its own.
  Opened open(0);
  auto reply = transact(sealed({0x82, 0x01, 0xC9}), 11);
  ASSERT_TRUE(reply);
  // The level 0x0105 from "versionAfter" arrives as the high byte 01 and the low byte 05.
  EXPECT_EQ((*reply)[8], 0x01);
  EXPECT_EQ((*reply)[9], 0x05);
  EXPECT_EQ(hb::GetfwVersion(), 0x0103u);
}

TEST(HubBridgeFirmware, HubUpdatesAndRefusedImages) {
  ScopedDesk desk(hubDesk());
  editDesk([](Json& d) {
    // Settings under "hub" apply to hub updates; the scaler's own "versionAfter" next to them
    // stays as it was.
    d["usbHubs"][0]["firmware"]["hub"] = {{"versionAfter", 0x0200}, {"maxSize", 8}};
    return true;
  });
  const unsigned char image[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  gRecords.clear();
  EXPECT_EQ(hb::UpdateHubFWMulti(4097, image, 0, recordProgress, nullptr), 0);
  EXPECT_EQ(hb::UpdateHubFWMulti(4097, image, 9, recordProgress, nullptr), 0);  // over the cap
  EXPECT_EQ(hb::UpdateHubFWMulti(4097, nullptr, 4, recordProgress, nullptr), 0);
  EXPECT_EQ(hb::UpdateHubFWMulti(777, image, 4, recordProgress, nullptr), 0);  // no such device
  // The refusals come before the transfer starts, so the callback has not run once.
  EXPECT_TRUE(gRecords.empty());
  // Eight bytes are exactly the cap and pass. The id is that of another interface of H1, and the
  // update still counts for the whole hub.
  EXPECT_EQ(hb::UpdateHubFWMulti(4098, image, 8, recordProgress, nullptr), 1);
  EXPECT_EQ(hb::UpdateScalarMulti(12289, image, 8, 0, 0, 1, 0, 1, recordProgress, nullptr), 0);  // H4: no scaler
  const Json d = *loadDesk();
  EXPECT_EQ(d["usbHubs"][0]["hubFirmware"], 0x0200);
  // A hub update changes the hub's version and leaves the scaler's level alone.
  EXPECT_EQ(d["adapters"][0]["monitors"][0]["ddc"]["vcp"]["0xC9"]["cur"], 0x0102);
  // Empty image, image over the cap, null image and the success make four. The attempt with id 777
  // belongs to no hub and so is recorded nowhere.
  ASSERT_EQ(d["usbHubs"][0]["updates"].size(), 4u);
  EXPECT_EQ(d["usbHubs"][0]["updates"][3]["kind"], "hub");
  EXPECT_EQ(d["usbHubs"][0]["updates"][3]["result"], 1);
  EXPECT_EQ(d["usbHubs"][3]["updates"][0]["result"], 0);
}

// ---------------------------------------------------------------- faults

// Sends a VCP get on H1 with `faults` on the hub; the reply or nothing.
std::optional<Bytes> faultedGet(const Json& faults, uint8_t code = 0x10) {
  // The faults are put on the desk before the device is opened, so that one aimed at OpenDevice2
  // takes effect as well.
  setFaults("0", faults);
  Opened open(0);
  if (!open.ok) return std::nullopt;
  return transact(sealed({0x82, 0x01, code}), 11);
}

TEST(HubBridgeFaults, ReplyEffects) {
  ScopedDesk desk(hubDesk());
  // The undisturbed reply is the reference against which the altered ones are compared byte by
  // byte.
  auto clean = faultedGet(Json::array());
  ASSERT_TRUE(clean);
  struct Row {
    const char* name;
    Json fault;
    int byte;      // the byte that differs, -1 none
    int value;     // its value
    bool sealed;   // the checksum still holds
  };
  // "wrongCode" flips the lowest bit, so 0x10 becomes 0x11, and "badHeader" turns the opcode 02
  // into 03 unless the fault names another byte and value.
  const Row rows[] = {
      {"status1", {{"effect", "status1"}}, 3, 0x01, true},
      {"resultCode", {{"effect", "resultCode"}, {"value", 2}}, 3, 0x02, true},
      {"wrongCode", {{"effect", "wrongCode"}}, 4, 0x11, true},
      {"badHeader", {{"effect", "badHeader"}}, 2, 0x03, true},
      {"badHeader at 1", {{"effect", "badHeader"}, {"index", 1}, {"value", 0x85}}, 1, 0x85, true},
      {"badChecksum", {{"effect", "badChecksum"}}, -1, 0, false},
  };
  for (const auto& row : rows) {
    auto reply = faultedGet(Json::array({row.fault}));
    ASSERT_TRUE(reply) << row.name;
    if (row.byte >= 0) {
      EXPECT_EQ((*reply)[static_cast<size_t>(row.byte)], row.value) << row.name;
    }
    // After the other effects the checksum is made anew. A client must therefore notice the
    // altered byte itself and can't rely on the checksum to reject it.
    EXPECT_EQ((*reply)[10] == replySum(*reply), row.sealed) << row.name;
    for (size_t i = 1; i < 10; ++i) {
      if (static_cast<int>(i) != row.byte) {
        EXPECT_EQ((*reply)[i], (*clean)[i]) << row.name << " " << i;
      }
    }
  }
  EXPECT_FALSE(faultedGet(Json::array({{{"effect", "noReply"}}})));
  EXPECT_FALSE(faultedGet(Json::array({{{"op", "WriteI2C"}, {"effect", "noReply"}}})));
  EXPECT_FALSE(faultedGet(Json::array({{{"op", "ReadI2C"}}})));  // "fail" is the default effect
  EXPECT_FALSE(faultedGet(Json::array({{{"op", "SetBusSpeed"}}})));
  EXPECT_FALSE(faultedGet(Json::array({{{"op", "OpenDevice2"}}})));
  // The journal tells an open refused by a fault from one that failed for a reason of its own.
  EXPECT_EQ(bridgeLines("OpenDevice2").back()["outcome"], "injected");
}

TEST(HubBridgeFaults, PrefixAfterAndCountSelectTheCalls) {
  ScopedDesk desk(hubDesk());
  // Only gets of 0xC9, from the third on, twice.
  setFaults("0", Json::array({{{"prefix", "82 01 C9"}, {"effect", "status1"}, {"after", 2}, {"count", 2}}}));
  std::vector<int> codes;
  // The gets of 0x10 don't match the prefix and use nothing up. Of the five gets of 0xC9 two pass,
  // two are hit and the last passes again.
  for (uint8_t code : {0xC9, 0x10, 0xC9, 0xC9, 0x10, 0xC9, 0xC9}) {
    // The device is closed and opened in every round, so the progress of a fault can't be tied to
    // the open device.
    Opened open(0);
    auto reply = transact(sealed({0x82, 0x01, code}), 11);
    ASSERT_TRUE(reply);
    codes.push_back((*reply)[3]);
  }
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 0, 1, 0, 1, 0}));
  // Both counters run down to 0, and the spent fault stays in the list.
  const Json fault = (*loadDesk())["usbHubs"][0]["faults"][0];
  EXPECT_EQ(fault["after"], 0);
  EXPECT_EQ(fault["count"], 0);
  // Used up on the desk, so another process sees the same: a count of 1 takes one call in all.
  setFaults("0", Json::array({{{"op", "ReadI2C"}, {"count", 1}}}));
  Opened open(0);
  EXPECT_FALSE(transact(sealed({0x82, 0x01, 0x10}), 11));
  EXPECT_TRUE(transact(sealed({0x82, 0x01, 0x10}), 11));
}

TEST(HubBridgeFaults, LatencyIsScaledAndJournalled) {
  ScopedDesk desk(hubDesk());
  setFaults("0", Json::array({{{"op", "ReadI2C"}, {"effect", "latency"}, {"ms", 10000}}}));  // 100 ms scaled
  Opened open(0);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(transact(sealed({0x82, 0x01, 0x10}), 11));
  // The bound lies a little under the 100 ms, which leaves room for rounding in the timers. There
  // is no upper bound, since a busy machine may take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(90));
  EXPECT_EQ(bridgeLines("ReadI2C").back()["detail"]["faults"], Json::array({"latency"}));
}

TEST(HubBridgeFaults, EndlessCapabilityText) {
  ScopedDesk desk(hubDesk());
  setFaults("0", Json::array({{{"effect", "endlessCapabilities"}}}));
  Opened open(0);
  // The monitor's real text has 25 bytes, so with this fault even offset 65000 must bring a full
  // fragment.
  for (uint16_t offset : {0, 4000, 10000, 65000}) {
    auto reply = transact(sealed({0x83, 0xF3, static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset)}), 16);
    ASSERT_TRUE(reply);
    // The length byte promises the default 32 characters although the read of 16 bytes cuts the
    // message short. Only the header is checked for that reason.
    EXPECT_EQ((*reply)[1], 0x83 + 32) << offset;
    EXPECT_EQ((*reply)[3], offset >> 8);
    EXPECT_EQ((*reply)[4], offset & 0xFF);
  }
}

TEST(HubBridgeFaults, FirmwareStopsAtAFractionOrReportsNoTotal) {
  ScopedDesk desk(hubDesk());
  const unsigned char image[100] = {};
  setFaults("0", Json::array({{{"effect", "firmwareStop"}, {"fraction", 0.4}, {"count", 1}}}));
  gRecords.clear();
  EXPECT_EQ(hb::UpdateScalarMulti(4097, image, 100, 0, 0, 1, 0, 1, recordProgress, nullptr), 0);
  // A stop at 0.4 lets 4 of the 10 reports through, the last of them at 40 of 100 bytes.
  ASSERT_EQ(gRecords.size(), 4u);
  EXPECT_EQ(gRecords.back().words[3], 40u);
  gRecords.clear();
  setFaults("0", Json::array({{{"effect", "firmwareTotalZero"}}}));
  // A total of 0 spoils the reports alone; the update itself still succeeds.
  EXPECT_EQ(hb::UpdateScalarMulti(4097, image, 100, 0, 0, 1, 0, 1, recordProgress, nullptr), 1);
  ASSERT_FALSE(gRecords.empty());
  for (const auto& r : gRecords) EXPECT_EQ(r.words[2], 0u);
  const Json updates = (*loadDesk())["usbHubs"][0]["updates"];
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0]["result"], 0);
  EXPECT_EQ(updates[1]["result"], 1);
  EXPECT_EQ(bridgeLines("UpdateScalarMulti")[0]["outcome"], "stopped");
  // With firmware result 0 from the desk the update fails after its progress.
  editDesk([](Json& d) {
    d["usbHubs"][0]["faults"] = Json::array();
    // The transfer runs to its end here and the failure is in the final result, unlike the stop
    // halfway above.
    d["usbHubs"][0]["firmware"]["result"] = 0;
    return true;
  });
  EXPECT_EQ(hb::UpdateScalarMulti(4097, image, 100, 0, 0, 1, 0, 1, recordProgress, nullptr), 0);
  EXPECT_EQ((*loadDesk())["adapters"][0]["monitors"][0]["ddc"]["vcp"]["0xC9"]["cur"], 0x0105);  // from the success
}

TEST(HubBridgeFaults, UnplugAfterNEnumerations) {
  ScopedDesk desk(hubDesk());
  // Two enumerations pass, the third finds the hub gone.
  setFaults("2", Json::array({{{"effect", "unplug"}, {"after", 2}, {"count", 1}}}));  // H2
  EXPECT_EQ(hb::AvailableDevices(), 3);
  EXPECT_EQ(hb::AvailableDevices(), 3);
  EXPECT_EQ(hb::AvailableDevices(), 2);
  EXPECT_EQ(hb::AvailableDevices(), 2);
  // The fault writes the unplugged state to the desk, so the hub stays away after its count of 1
  // is used up.
  EXPECT_EQ((*loadDesk())["usbHubs"][2]["connected"], false);
  int id = 0;
  // Both interfaces of H2 have dropped out of the numbering, which moves H4 from index 5 to 3. An
  // index kept from before an unplug can thus mean another device.
  EXPECT_NE(hb::GetHIDDevID(3, &id), 0);
  EXPECT_EQ(id, 12289);  // H4 moved up
}

TEST(HubBridgeFaults, AnUnpluggedOpenDeviceFails) {
  ScopedDesk desk(hubDesk());
  Opened open(0);
  ASSERT_TRUE(open.ok);
  editDesk([](Json& d) {
    // The device was opened before the edit, so the calls below must look at the hub's present
    // state and not just at whether something is open.
    d["usbHubs"][0]["connected"] = false;
    return true;
  });
  EXPECT_FALSE(transact(sealed({0x82, 0x01, 0x10}), 11));
  EXPECT_EQ(hb::GetfwVersion(), 0u);
}

// ---------------------------------------------------------------- calibration commands

// A command as it goes over the bridge: length byte, the body, checksum.
Bytes command(const Bytes& body) {
  // The low seven bits hold the body's size, so a body may have at most 127 bytes. The body 91 21
  // becomes 82 91 21 33.
  Bytes packet = {static_cast<uint8_t>(0x80 | body.size())};
  packet.insert(packet.end(), body.begin(), body.end());
  return sealed(packet);
}

// Writes `body` on H1 (no reply is read).
bool send(const Bytes& body) {
  // Opens and closes the device itself, so it must not be called while a caller's Opened is alive.
  // True means that the bridge took the packet: a calibration chunk turned down as "rejected" also
  // returns true, and only the journal or the desk shows the difference.
  Opened open(0);
  const Bytes packet = command(body);
  return open.ok && hb::SetBusSpeed(hb::kSlaveAddress, 1, 0) == 1 &&
         hb::WriteI2C(hb::kSourceAddress, packet.data(), static_cast<int>(packet.size())) != 0;
}

// Sends `body` on H1 and reads `size` bytes; the reply without its address
// and checksum once the checksum holds.
std::optional<Bytes> query(const Bytes& body, int size) {
  // The size must be exactly that of the message. A longer read would end in padding, and the last
  // byte would fail as a checksum.
  Opened open(0);
  auto reply = transact(command(body), size);
  if (!reply || reply->back() != replySum(*reply)) return std::nullopt;
  // Without the address all positions move down by one: index 0 is the length byte, 2 the status
  // and 3 the function.
  return Bytes(reply->begin() + 1, reply->end() - 1);
}

Bytes pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  // Steps of 7 modulo 256 repeat only after 256 bytes, so a chunk that lands at a wrong nearby
  // offset shows. The seed tells tables apart: seed 1 starts 1, 8, 15.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

// Sends the table in order and without gaps, as the scaler demands. The offset goes low byte
// first, unlike in the capability request. For 101 bytes in chunks of 30 the offsets are 0, 30, 60
// and 90, the last with 11 bytes.
void writeGamma(uint8_t type, uint8_t colour, const Bytes& table, size_t chunk) {
  for (size_t offset = 0; offset < table.size(); offset += chunk) {
    const size_t n = std::min(chunk, table.size() - offset);
    Bytes body = {0x90, 0x03, type, colour, static_cast<uint8_t>(n), static_cast<uint8_t>(offset & 0xFF),
                  static_cast<uint8_t>(offset >> 8)};
    body.insert(body.end(), table.begin() + static_cast<long>(offset), table.begin() + static_cast<long>(offset + n));
    ASSERT_TRUE(send(body));
  }
}

// Reads a table back chunk by chunk; nullopt when a chunk's status is not 0.
std::optional<Bytes> readGamma(uint8_t type, uint8_t colour, size_t size, size_t chunk) {
  Bytes table;
  for (size_t offset = 0; offset < size; offset += chunk) {
    const size_t n = std::min(chunk, size - offset);
    // The six bytes beyond the data are address, length, 91, status, function and checksum.
    auto reply = query({0x91, 0x03, type, colour, static_cast<uint8_t>(n), static_cast<uint8_t>(offset & 0xFF),
                        static_cast<uint8_t>(offset >> 8)},
                       static_cast<int>(n + 6));
    // The length byte counts the data and three bytes before it, so a chunk of 16 must carry 0x93.
    if (!reply || (*reply)[0] != 0x83 + n || (*reply)[1] != 0x91 || (*reply)[3] != 0x03) return std::nullopt;
    if ((*reply)[2] != 0x00) return std::nullopt;
    table.insert(table.end(), reply->begin() + 4, reply->begin() + 4 + static_cast<long>(n));
  }
  return table;
}

TEST(HubBridgeCalibration, GammaTablesOfBothScalerGenerationsReadBackPerTypeAndColour) {
  ScopedDesk desk(hubDesk());
  // A colour is written as 0x10 plus its number and read by the number alone: 0x12 writes what
  // 0x02 reads.
  struct Row {
    uint8_t type, writeColour, readColour;
    size_t bytes, writeChunk, readChunk;
  };
  const Row rows[] = {
      {0x01, 0x10, 0x00, 101, 30, 16},    // first generation, pre-gamma
      {0xF1, 0x11, 0x01, 411, 29, 16},    // first generation, post-gamma, green
      {0x02, 0x10, 0x00, 197, 110, 32},   // second generation, pre-gamma
      {0xF2, 0x12, 0x02, 2182, 118, 32},  // second generation, post-gamma, blue
  };
  // All tables are written before the first is read, so two of them sharing a place on the desk
  // would show.
  for (const auto& row : rows) writeGamma(row.type, row.writeColour, pattern(row.bytes, row.type), row.writeChunk);
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.type));
    EXPECT_EQ(readGamma(row.type, row.readColour, row.bytes, row.readChunk), pattern(row.bytes, row.type));
    // Past what was written the scaler answers status 1.
    auto past = query({0x91, 0x03, row.type, row.readColour, 16, static_cast<uint8_t>((row.bytes - 8) & 0xFF),
                       static_cast<uint8_t>((row.bytes - 8) >> 8)},
                      22);
    // The read starts 8 bytes before the end and asks for 16. It is answered, but a range that is
    // covered only in part counts as unwritten.
    ASSERT_TRUE(past);
    EXPECT_EQ((*past)[2], 0x01);
  }
  EXPECT_FALSE(readGamma(0xF1, 0x00, 411, 16));  // another colour was never written
  EXPECT_FALSE(readGamma(0xF3, 0x01, 411, 16));
}

TEST(HubBridgeCalibration, ANonContiguousChunkIsRejectedAndChangesNothing) {
  ScopedDesk desk(hubDesk());
  const Bytes table = pattern(101, 3);
  // The high byte of the offset is fixed at 0, which is enough for this table of 101 bytes.
  auto chunk = [&](size_t offset, size_t n) {
    Bytes body = {0x90, 0x03, 0x01, 0x10, static_cast<uint8_t>(n), static_cast<uint8_t>(offset), 0x00};
    body.insert(body.end(), table.begin() + static_cast<long>(offset), table.begin() + static_cast<long>(offset + n));
    return send(body);
  };
  ASSERT_TRUE(chunk(0, 30));
  const Json before = (*loadDesk())["usbHubs"][0]["calibration"];
  // The bridge takes the packet and send() returns true; the refusal shows in the journal and in
  // the unchanged state compared below.
  ASSERT_TRUE(chunk(60, 30));  // skips 30..59
  ASSERT_TRUE(chunk(20, 30));  // overlaps
  EXPECT_EQ((*loadDesk())["usbHubs"][0]["calibration"], before);
  int rejected = 0;
  for (const auto& line : bridgeLines("WriteI2C")) rejected += line["outcome"] == "rejected" ? 1 : 0;
  EXPECT_EQ(rejected, 2);
  // The next chunk still has to start at 30, where the last accepted one ended.
  ASSERT_TRUE(chunk(30, 30));
  ASSERT_TRUE(chunk(60, 30));
  ASSERT_TRUE(chunk(90, 11));
  EXPECT_EQ(readGamma(0x01, 0x00, 101, 16), table);
  // A chunk at offset 0 starts the table again.
  ASSERT_TRUE(chunk(0, 30));
  // The restart dropped the bytes after 30, so the full read fails while the first 30 bytes are
  // there.
  EXPECT_FALSE(readGamma(0x01, 0x00, 101, 16));
  EXPECT_EQ(readGamma(0x01, 0x00, 30, 16), Bytes(table.begin(), table.begin() + 30));
  // A chunk whose count byte disagrees with its data is refused as well.
  ASSERT_TRUE(send({0x90, 0x03, 0x01, 0x10, 5, 30, 0x00, 1, 2, 3}));
  // Offset 30 would have been the right place to go on, so the count of 5 against three data bytes
  // is the one thing wrong with that chunk.
  EXPECT_EQ(bridgeLines("WriteI2C").back()["outcome"], "rejected");
  EXPECT_EQ(readGamma(0x01, 0x00, 30, 16), Bytes(table.begin(), table.begin() + 30));
}

// Calibration state of the wrong shape on the desk (e.g. `deskctl set
// /usbHubs/0/calibration/gamma/0x01/0 '"00"'` makes an array of the table's
// type) fails the write that would go into it: the bridge call answers 0, the
// desk keeps what it holds, and writes elsewhere still work.
TEST(HubBridgeCalibration, AWriteIntoADeskFieldOfTheWrongTypeFailsAndChangesNothing) {
  const Bytes gamma = {0x90, 0x03, 0x01, 0x10, 2, 0x00, 0x00, 0xAB, 0xCD};
  // "pointer" and "value" say what to spoil, "write" is a command that would store there, and
  // "field" is the place the journal must name. In the first case that is the parent of the spoilt
  // entry.
  const struct {
    const char* pointer;
    Json value;
    Bytes write;
    const char* field;
  } cases[] = {
      {"/usbHubs/0/calibration/gamma/0x01/0", "00", gamma, "calibration/gamma/0x01"},
      {"/usbHubs/0/calibration/gamma", "00", gamma, "calibration/gamma"},
      {"/usbHubs/0/calibration", Json::array({1}), gamma, "calibration"},
      {"/usbHubs/0/calibration/userMatrix", 7, {0x90, 0x04, 0x01, 0x02, 0x11, 0x22}, "calibration/userMatrix"},
      {"/usbHubs/0/calibration/time", "x", {0x90, 0x40, 0x01, 5, 3, 24, 14, 30}, "calibration/time"},
      {"/usbHubs/0/calibration/uniformityData", Json::array(), {0x90, 0x72, 0x01, 5, 0, 1, 2, 3, 4, 5},
       "calibration/uniformityData"},
      {"/usbHubs/0/calibration/uniformity", true, {0x90, 0x74, 0x02, 0x07}, "calibration/uniformity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pointer);
    // Each case gets a desk of its own, so a spoilt field can't carry over to the next.
    ScopedDesk desk(hubDesk());
    ASSERT_TRUE(editDesk([&](Json& d) {
      d[Json::json_pointer(c.pointer)] = c.value;
      return true;
    }));
    const Json before = *loadDesk();
    EXPECT_FALSE(send(c.write));
    // The whole desk is compared, not just the calibration, so a write that got halfway would
    // show.
    EXPECT_EQ(*loadDesk(), before);
    const Json line = bridgeLines("WriteI2C").back();
    EXPECT_EQ(line["outcome"], "deskError");
    EXPECT_EQ(line["detail"]["field"], c.field);
    // When the calibration itself has the wrong type there is no place inside it for any value, so
    // the check of another field is left out.
    if (std::string(c.field) != "calibration") {
      EXPECT_TRUE(send({0x90, 0x21, 0x02}));  // the preset matrix status lies elsewhere
      EXPECT_EQ((*loadDesk())["usbHubs"][0]["calibration"]["presetMatrixStatus"], 2);
    }
  }
}

TEST(HubBridgeCalibration, SingleValueCommandsRoundTrip) {
  ScopedDesk desk(hubDesk());
  // Different seeds, so that a matrix returned from the wrong slot is seen. Eighteen bytes match
  // the count 0x12 in the commands.
  const Bytes m1 = pattern(18, 1), m2 = pattern(18, 2), preset = pattern(18, 9);
  auto withData = [](Bytes head, const Bytes& data) {
    head.insert(head.end(), data.begin(), data.end());
    return head;
  };
  ASSERT_TRUE(send({0x90, 0x01, 0x02}));                  // user colour mode 2
  ASSERT_TRUE(send({0x90, 0x02, 0x05}));                  // setup
  ASSERT_TRUE(send(withData({0x90, 0x04, 0x01, 0x12}, m1)));
  ASSERT_TRUE(send(withData({0x90, 0x04, 0x02, 0x12}, m2)));
  ASSERT_TRUE(send(withData({0x90, 0x20, 0x12}, preset)));
  ASSERT_TRUE(send({0x90, 0x21, 0x02}));                  // preset matrix on
  ASSERT_TRUE(send({0x90, 0x40, 0x01, 5, 3, 24, 14, 30}));  // 5 March 2024, 14:30
  ASSERT_TRUE(send({0x90, 0x74, 0x02, 0x07}));
  // After the pattern number come red, green and blue, each with the low byte first: 34 12 is
  // 0x1234, FF 00 is 0xFF and 00 01 is 0x100.
  ASSERT_TRUE(send({0x90, 0x10, 0x03, 0x34, 0x12, 0xFF, 0x00, 0x00, 0x01}));

  struct Row {
    const char* name;
    Bytes request;
    int size;
    Bytes expected;  // as the client gets it: without address and checksum
  };
  // Slots that were never written, such as matrix 3, answer status 1 with zeros in full length.
  // The panel default answers status 0 although nothing was sent for it. Each size is the expected
  // length plus address and checksum.
  const Row rows[] = {
      {"colour mode", {0x91, 0x01}, 11, {0x88, 0x91, 0x00, 0x01, 0, 0, 0, 0, 0x02}},
      {"matrix 1", {0x91, 0x04, 0x01, 0x12}, 24, withData({0x95, 0x91, 0x00, 0x04}, m1)},
      {"matrix 2", {0x91, 0x04, 0x02, 0x12}, 24, withData({0x95, 0x91, 0x00, 0x04}, m2)},
      {"matrix 3", {0x91, 0x04, 0x03, 0x12}, 24, withData({0x95, 0x91, 0x01, 0x04}, Bytes(18, 0))},
      {"preset", {0x91, 0x20, 0x12}, 25, withData({0x96, 0x91, 0x00, 0x20, 0x12}, preset)},
      {"preset status", {0x91, 0x21}, 7, {0x84, 0x91, 0x00, 0x21, 0x02}},
      {"time 1", {0x91, 0x40, 0x01}, 12, {0x89, 0x91, 0x00, 0x40, 0x01, 5, 3, 24, 14, 30}},
      {"time 2", {0x91, 0x40, 0x02}, 12, {0x89, 0x91, 0x01, 0x40, 0x02, 0, 0, 0, 0, 0}},
      {"uniformity 2", {0x91, 0x74, 0x02}, 7, {0x84, 0x91, 0x00, 0x74, 0x07}},
      {"uniformity 1", {0x91, 0x74, 0x01}, 7, {0x84, 0x91, 0x01, 0x74, 0x00}},
      {"panel default", {0x91, 0x22}, 16, {0x8D, 0x91, 0x00, 0x22, 0x00, 0x40, 0, 0, 0, 0x40, 0, 0, 0, 0x40}},
  };
  for (const auto& row : rows) EXPECT_EQ(query(row.request, row.size), row.expected) << row.name;

  // The setup value and the pattern are checked on the desk itself, since no request above reads
  // them back.
  const Json state = (*loadDesk())["usbHubs"][0]["calibration"];
  EXPECT_EQ(state["setup"], 5);
  EXPECT_EQ(state["rgbPattern"], (Json{{"pattern", 3}, {"r", 0x1234}, {"g", 0xFF}, {"b", 0x100}}));
  EXPECT_FALSE(query({0x91, 0x7E}, 7));  // not a command of the set: no reply
}

TEST(HubBridgeCalibration, AReadLongerThanOneMessageCanCarryGetsNoReply) {
  ScopedDesk desk(hubDesk());
  // The table is larger than any request below, so a refusal is due to the message size and not to
  // lacking data.
  writeGamma(0xF1, 0x10, pattern(2182, 3), 118);
  // The length byte counts at most 127 bytes: 91, status, function and 124 data bytes.
  struct Row {
    Bytes request;
    bool answered;
  } rows[] = {
      {{0x91, 0x03, 0xF1, 0x00, 124, 0x00, 0x00}, true},
      {{0x91, 0x03, 0xF1, 0x00, 125, 0x00, 0x00}, false},
      {{0x91, 0x03, 0xF1, 0x00, 200, 0x00, 0x00}, false},
      {{0x91, 0x04, 0x01, 200}, false},
      {{0x91, 0x20, 124}, false},
  };
  for (const auto& row : rows) {
    Opened open(0);
    // Longer than any message, whose limit is 127 + 3 bytes, so the checksum has to be found
    // through the length byte.
    const auto reply = transact(command(row.request), 260);
    EXPECT_EQ(reply.has_value(), row.answered) << toHex(row.request);
    if (reply) {
      const size_t n = (*reply)[1] & 0x7F;
      EXPECT_EQ(n, 127u) << toHex(row.request);
      EXPECT_EQ((*reply)[n + 2], replySum(Bytes(reply->begin(), reply->begin() + static_cast<long>(n + 3))));
    }
  }
}

TEST(HubBridgeCalibration, UniformityDataIsKeptPacketByPacket) {
  ScopedDesk desk(hubDesk());
  auto packet = [](uint8_t mode, uint8_t index, size_t points) {
    // A point takes five bytes, and the count byte holds the bytes and not the points: 20 points
    // give 100.
    Bytes body = {0x90, 0x72, mode, static_cast<uint8_t>(5 * points), index};
    const Bytes data = pattern(5 * points, index);
    body.insert(body.end(), data.begin(), data.end());
    return body;
  };
  ASSERT_TRUE(send(packet(1, 0, 20)));
  ASSERT_TRUE(send(packet(1, 2, 20)));  // index 1 is missing: rejected
  ASSERT_TRUE(send(packet(1, 1, 3)));
  // Mode 2 gets a packet first, so that the clearing two lines below has something to remove.
  ASSERT_TRUE(send(packet(2, 0, 1)));
  ASSERT_TRUE(send({0x90, 0x70, 0x02}));  // clears mode 2
  ASSERT_TRUE(send({0x90, 0x73}));        // save
  const Json state = (*loadDesk())["usbHubs"][0]["calibration"];
  // The rejected packet leaves no trace: the data are the 100 bytes of index 0 followed by the 15
  // of index 1.
  Bytes expected = pattern(100, 0);
  const Bytes second = pattern(15, 1);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(state["uniformityData"]["1"]["packets"], 2);
  EXPECT_EQ(state["uniformityData"]["1"]["data"], toHex(expected));
  EXPECT_FALSE(state["uniformityData"].contains("2"));
  // The save came after the clearing, so the saved copy has no mode 2 either.
  EXPECT_EQ(state["uniformityDataSaved"], state["uniformityData"]);
  EXPECT_EQ(bridgeLines("WriteI2C")[1]["outcome"], "rejected");
}

TEST(HubBridgeCalibration, RepliesTakeTheHubsFaults) {
  ScopedDesk desk(hubDesk());
  ASSERT_TRUE(send({0x90, 0x21, 0x02}));
  // Both faults match the same request. The second lets one match pass, so they act one after the
  // other: first the status, then the function byte, which goes from 21 to 20, and the third reply
  // is undisturbed.
  setFaults("0", Json::array({{{"prefix", "82 91 21"}, {"effect", "status1"}, {"count", 1}},
                              {{"prefix", "82 91 21"}, {"effect", "wrongCode"}, {"after", 1}, {"count", 1}}}));
  EXPECT_EQ(query({0x91, 0x21}, 7), (Bytes{0x84, 0x91, 0x01, 0x21, 0x02}));
  EXPECT_EQ(query({0x91, 0x21}, 7), (Bytes{0x84, 0x91, 0x00, 0x20, 0x02}));
  EXPECT_EQ(query({0x91, 0x21}, 7), (Bytes{0x84, 0x91, 0x00, 0x21, 0x02}));
  // Another request doesn't match the prefix.
  EXPECT_EQ(query({0x91, 0x01}, 11)->at(2), 0x00);
}

TEST(HubBridgeCalibration, AnyRequestGetsAWellFormedReplyOrNone) {
  ScopedDesk desk(hubDesk());
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 random(1234);
  auto byte = [&] { return static_cast<uint8_t>(random() & 0xFF); };
  const uint8_t families[] = {0x90, 0x91, 0x01, 0x03, 0xF3};
  int answered = 0;
  for (int i = 0; i < 400; ++i) {
    Bytes body = {families[random() % 5]};
    const size_t extra = random() % 12;
    for (size_t k = 0; k < extra; ++k) body.push_back(k < 2 ? static_cast<uint8_t>(byte() % 0x80) : byte());
    Bytes packet = command(body);
    // About a quarter of the packets get one altered byte. The XOR value is at least 1, so the
    // byte really changes.
    if (random() % 4 == 0) packet[random() % packet.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    const int size = 1 + static_cast<int>(random() % 40);
    Opened open(0);
    auto reply = transact(packet, size);
    // No reply is a valid outcome; the rules below apply to replies alone.
    if (!reply) continue;
    ++answered;
    ASSERT_EQ((*reply)[0], 0x6E) << toHex(packet);
    // A read of one or two bytes is too short to hold more than the address and the length byte,
    // so there is nothing further to check.
    if (size < 3) continue;
    const size_t n = (*reply)[1] & 0x7F;
    ASSERT_EQ((*reply)[1] & 0x80, 0x80) << toHex(packet);
    // The read may cut a message short. The checksum is tested only when all n + 3 bytes are
    // there, and what follows must be padding.
    if (static_cast<size_t>(size) >= n + 3) {
      EXPECT_EQ((*reply)[n + 2], replySum(Bytes(reply->begin(), reply->begin() + static_cast<long>(n + 3))))
          << toHex(packet);
      EXPECT_EQ(Bytes(reply->begin() + static_cast<long>(n + 3), reply->end()), Bytes(size - n - 3, 0xFF));
    }
  }
  // Without this the test would pass if the bridge answered nothing at all.
  EXPECT_GT(answered, 0);
  EXPECT_TRUE(loadDesk());  // the desk is whole
  EXPECT_EQ(violations(), 0);
}

// ---------------------------------------------------------------- the sample desk

TEST(HubBridgeSampleDesk, HubH1IsTheFourthMonitorsWithItsSerialAndFirmwareLevel) {
  std::ifstream in(PLATFORM_SAMPLE_DESK);
  ScopedDesk desk(Json::parse(in));
  EXPECT_EQ(hb::AvailableDevices(), 1);
  Opened open(0);
  ASSERT_TRUE(open.ok);
  auto reply = transact({0x84, 0xC0, 0x99, 0xAA, 0x11, 0xFF}, 17);  // the first serial request
  ASSERT_TRUE(reply);
  const std::string serial(reply->begin() + 4, reply->begin() + 16);
  EXPECT_EQ(serial, "KWZ34W001122");
  // The same serial as the EDID of monitor D, the rightmost display.
  const Json d = *loadDesk();
  const Json& adapter = d["adapters"][3];
  EXPECT_EQ(adapter["monitors"][0]["id"], "D");
  // The desk keeps the EDID as hex text, so the serial's characters are turned into hex before the
  // search.
  EXPECT_NE(adapter["monitors"][0]["edid"].get<std::string>().find(toHex(Bytes(serial.begin(), serial.end()))),
            std::string::npos);
  // No other right edge may pass that of the fourth adapter, taken here as its position plus 3440.
  for (const auto& other : d["adapters"])
    EXPECT_LE(other["mode"]["x"].get<int>() + other["mode"]["width"].get<int>(), adapter["mode"]["x"].get<int>() + 3440);
  reply = transact(sealed({0x82, 0x01, 0xC9}), 11);
  ASSERT_TRUE(reply);
  // The two bytes together are the level 0x0102.
  EXPECT_EQ((*reply)[8], 1);
  EXPECT_EQ((*reply)[9], 2);
  EXPECT_EQ(hb::GetfwVersion(), 0x0103u);
}

// ---------------------------------------------------------------- deskctl

int deskctl(const std::vector<std::string>& args) {
  // Runs the tool as a process of its own, so the tests also show that changes pass through the
  // desk from one process to another. The result is its exit code, or -1 when it can't be started
  // or hasn't ended within 30 seconds.
  std::vector<std::string> argv = {testing::binDir() + "/deskctl"};
  argv.insert(argv.end(), args.begin(), args.end());
  auto pid = process::startArgv(argv);
  return pid ? process::waitForExit(*pid, 30000).value_or(-1) : -1;
}

TEST(HubBridgeDeskctl, PlugFaultsAndViolations) {
  ScopedDesk desk(hubDesk());
  EXPECT_EQ(deskctl({"hub", "unplug", "H1"}), 0);
  EXPECT_EQ(hb::AvailableDevices(), 2);
  EXPECT_EQ(deskctl({"hub", "plug", "H1"}), 0);
  EXPECT_EQ(hb::AvailableDevices(), 3);
  EXPECT_EQ(deskctl({"hub", "plug", "H9"}), 1);
  EXPECT_EQ(deskctl({"hub", "fault", "H1", R"({"op": "ReadI2C", "effect": "status1", "count": 1})"}), 0);
  EXPECT_EQ(deskctl({"hub", "fault", "H1", "not json"}), 1);
  {
    Opened open(0);
    // The fault entered by the tool changes the result byte of the next reply to 1.
    EXPECT_EQ((*transact(sealed({0x82, 0x01, 0x10}), 11))[3], 1);
  }
  // The spent fault is still listed with count 0; it takes "clear" to empty the list.
  EXPECT_EQ((*loadDesk())["usbHubs"][0]["faults"][0]["count"], 0);
  EXPECT_EQ(deskctl({"hub", "clear", "H1"}), 0);
  EXPECT_TRUE((*loadDesk())["usbHubs"][0]["faults"].empty());
  EXPECT_EQ(deskctl({"hub", "violations"}), 0);
  hb::GetfwVersion();
  hb::ReadI2C(hb::kSourceAddress, nullptr, 0);  // no device open
  // The exit code tells whether the journal holds a violation: it was 0 before the read without a
  // device and is 1 after it.
  EXPECT_EQ(deskctl({"hub", "violations"}), 1);
}

}  // namespace
}  // namespace platform
