// End to end: Ostrelink (this process) starts the real Ostrel from beside the
// program, which reaches the simulated hubs of the desk through the bridge.
// Every test ends with the service stopped by the client's release and a
// journal without a bridge violation.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "hubcalls.h"
#include "ostrelink/Ostrelink.h"
#include "pirrelink/Pirrelink.h"
#include "platform/testing/testenv.h"
#include "support/OstrelTestDesk.h"

namespace ostrel {
namespace {

using namespace ostreltest;
using Info = Ostrelink::DisplayEDIDInfo;
using platform::testing::ScopedDesk;
using platform::testing::TempDir;

// A request names its monitor by serial number alone; the EDID and model name stay empty, just as
// the hub list returns them.
Info hubMonitor(const std::wstring& serial) {
  Info info;
  info.serialNumber = serial;
  return info;
}

// The two hubs of twoHubDesk (Ostrelink takes its monitors by reference).
Info kH1 = hubMonitor(L"AB12CD34EF56");
Info kH2 = hubMonitor(L"ZZ99YY88XX77");

// The zero is added by count because a "\0" literal would be taken as an empty C string. Version
// and capability texts come back with their terminating zero counted in the size, so a plain
// literal would not compare equal.
std::string withZero(const std::string& text) { return text + std::string(1, '\0'); }

// Each test calls start or startAtScale once, then talks to the service through client(). TearDown
// depends on its order: the client goes first, the service is seen to stop, and the journal is
// checked while the desk still exists.
class OstrelEndToEnd : public ::testing::Test {
 protected:
  void start(const Json& desk) {
    // The desk must stand before the client is made, since the service that comes up with the
    // client has to find these hubs.
    desk_ = std::make_unique<ScopedDesk>(desk);
    client_ = std::make_unique<Ostrelink>();
  }
  // The service runs at TAVIMO_TIME_SCALE `scale` instead of the tests' own.
  void startAtScale(const Json& desk, const char* scale) {
    const char* own = std::getenv("TAVIMO_TIME_SCALE");
    // Copied because the pointer from getenv may no longer be valid once setenv replaces the
    // variable.
    const std::string kept = own ? own : "";
    ::setenv("TAVIMO_TIME_SCALE", scale, 1);
    start(desk);
    // Restored right after the start, so the changed scale does not leak into later tests; a
    // variable that was not set before is removed again, not left empty.
    if (own) ::setenv("TAVIMO_TIME_SCALE", kept.c_str(), 1);
    else ::unsetenv("TAVIMO_TIME_SCALE");
  }
  void TearDown() override {
    client_.reset();  // the last client's release stops the service
    EXPECT_TRUE(waitUntil([] { return runningOstrels().empty(); }, 10000)) << "the service did not stop";
    // A test that failed or was skipped before start has no desk and no journal to check.
    if (desk_) {
      EXPECT_EQ(violations(), 0) << "the bridge saw a violation";
    }
    // Comes after the stop check: ending leftover services earlier would hide one that did not
    // stop by itself.
    platform::testing::endServicesOfThisTest();
  }
  Ostrelink& client() { return *client_; }

  // Operation 0 reads: the job's value and maximum are filled in by the call.
  Ostrelink::JobData get(unsigned char code) {
    Ostrelink::JobData job;
    job.operation = 0;
    job.vcpCode = code;
    return job;
  }
  // A write of `value` to `code`, read back on the same code when `verify`.
  Ostrelink::JobData set(unsigned char code, int value, bool verify, int retryCount, int retryDelayMs) {
    // Operation 1 writes. retryCount is the number of writes allowed in all, not of extra ones,
    // and it matters only with `verify`.
    Ostrelink::JobData job;
    job.operation = 1;
    job.vcpCode = code;
    job.verifyCode = code;
    job.value = value;
    job.verify = verify;
    job.retryCount = retryCount;
    job.retryDelayMs = retryDelayMs;
    return job;
  }

  std::unique_ptr<ScopedDesk> desk_;
  std::unique_ptr<Ostrelink> client_;
  TempDir files_;
};

TEST_F(OstrelEndToEnd, ListsTheHubsInDeskOrderAfterTryingTheSerialRequestsInTurn) {
  Json desk = twoHubDesk();
  // H3 answers the second request; H4's serial has a dash and never matches;
  // H5 is unplugged.
  desk["usbHubs"].push_back(hub("H3", "B", "QQ11WW22EE33", {hid("5", 12289)}, 2));
  desk["usbHubs"].push_back(hub("H4", "A", "AB-2CD34EF56", {hid("6", 16385)}, 1));
  desk["usbHubs"].push_back(hub("H5", "", "UNPLUGGED123", {hid("7", 20481)}, 1));
  // Index 4 is H5: the desk begins with two hubs and three were added.
  desk["usbHubs"][4]["connected"] = false;
  start(desk);
  std::vector<Info> list;
  ASSERT_EQ(client().GetAllDisplayEDID(list), 0);
  ASSERT_EQ(list.size(), 4u);
  // H4 stays in the list with an empty serial, while the unplugged H5 is left out altogether.
  const std::wstring serials[] = {L"AB12CD34EF56", L"ZZ99YY88XX77", L"QQ11WW22EE33", L""};
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].serialNumber, serials[i]) << i;
    EXPECT_TRUE(list[i].edid.empty());
    EXPECT_TRUE(list[i].modelName.empty());
  }
  // The requests in the order they are tried. A hub gets the next one only when the last gave no
  // usable serial, so the number of packets tells which request was answered; H4 gets all three
  // and still has no serial.
  const std::string requests[] = {"84c099aa11ff", "8401feef13ff", "829141ff"};
  struct Case {
    const char* hub;
    size_t tries;
  } cases[] = {{"H1", 1}, {"H2", 3}, {"H3", 2}, {"H4", 3}};
  for (const auto& c : cases) {
    const auto packets = writtenPackets(c.hub);
    ASSERT_EQ(packets.size(), c.tries) << c.hub;
    for (size_t i = 0; i < c.tries; ++i) EXPECT_EQ(packets[i], requests[i]) << c.hub;
  }
  // Any call at all on the unplugged hub would show here, not just a written packet.
  EXPECT_TRUE(bridgeLines("", "H5").empty());
}

TEST_F(OstrelEndToEnd, TheSecondDeviceOpensTheInterfaceAfterTheTwoEqualOnes) {
  start(twoHubDesk());
  platform::clearJournal();
  auto job = get(0x10);
  ASSERT_EQ(client().ProcessVCP(kH2, job), 0);
  std::vector<int> opened;
  // The default of -1 makes a line without an index fail the comparison instead of passing for
  // interface 0.
  for (const auto& line : bridgeLines("OpenDevice2")) opened.push_back(line["detail"].value("hidIndex", -1));
  // H1 owns interfaces 0 and 1, so H2's first is 2. The one-element list also shows that no other
  // interface was opened on the way.
  EXPECT_EQ(opened, (std::vector<int>{2}));
  job = get(0x10);
  platform::clearJournal();
  ASSERT_EQ(client().ProcessVCP(kH1, job), 0);
  ASSERT_EQ(bridgeLines("OpenDevice2").size(), 1u);
  EXPECT_EQ(bridgeLines("OpenDevice2")[0]["detail"].value("hidIndex", -1), 0);
}

TEST_F(OstrelEndToEnd, AnUnreadableFirstInterfaceSendsNoDeviceToIt) {
  Json desk = twoHubDesk();
  desk["usbHubs"][0]["hid"][0]["status"] = 1;  // cannot be read or opened
  start(desk);
  std::vector<Info> list;
  ASSERT_EQ(client().GetAllDisplayEDID(list), 0);
  ASSERT_EQ(list.size(), 2u);
  // H1 is still identified, through its second interface.
  EXPECT_EQ(list[0].serialNumber, L"AB12CD34EF56");
  auto job = get(0x10);
  EXPECT_EQ(client().ProcessVCP(kH1, job), 0);
  const std::string image = files_.file("fw.bin");
  ASSERT_TRUE(platform::testing::writeFile(image, "scaler image"));
  std::string path = image;
  Ostrelink::ScalerUpdateParam param;
  ASSERT_EQ(client().UpdateScalerFirmware(kH1, path, param, {}), 0);
  const Json updates = hubOnDesk("H1")["updates"];
  ASSERT_EQ(updates.size(), 1u);
  // An update of H1 with both interfaces readable records 4097, so 4098 shows that the id was
  // taken from the same interface the service could open.
  EXPECT_EQ(updates[0].value("deviceId", 0), 4098);  // the readable interface's, not index 0's
}

TEST_F(OstrelEndToEnd, ARequestForAnUnpluggedHubsMonitorReachesNoOtherHub) {
  start(twoHubDesk());
  const std::string image = files_.file("fw.bin");
  ASSERT_TRUE(platform::testing::writeFile(image, "firmware image"));
  // H1 goes, with no refresh after it: H2's interface now comes first.
  editHub("H1", [](Json& h) { h["connected"] = false; });
  // Each entry returns the result of one kind of request for H1. The requests that fill a result
  // through a pointer start from 99, so a result that was never written cannot pass for -2.
  struct Case {
    const char* request;
    std::function<int()> call;
  } cases[] = {
      {"VCP get", [&] { auto job = get(0x10); return client().ProcessVCP(kH1, job); }},
      {"VCP set", [&] { auto job = set(0x10, 7, false, 0, 0); return client().ProcessVCP(kH1, job); }},
      {"verified set", [&] { auto job = set(0x10, 7, true, 5, 10); return client().ProcessVCP(kH1, job); }},
      {"capability", [&] { std::string t; return client().GetCapabilityString(kH1, t); }},
      {"scaler version", [&] { std::string t; return client().GetScalerVersion(kH1, t); }},
      {"hub version", [&] { std::string t; return client().GetHubVersion(kH1, t); }},
      {"raw command",
       [&] {
         int r = 99;
         ostrelink::detail::sendHubCommand(0, kH1, 10, {0x83, 0x91, 0x00, 0x03}, &r);
         return r;
       }},
      {"raw query",
       [&] {
         int r = 99;
         std::vector<unsigned char> reply;
         ostrelink::detail::queryHubCommand(0, kH1, 100, {0x82, 0x01, 0x10}, 11, &reply, &r);
         return r;
       }},
      {"scaler update",
       [&] {
         std::string path = image;
         Ostrelink::ScalerUpdateParam param;
         return client().UpdateScalerFirmware(kH1, path, param, {});
       }},
      {"hub update",
       [&] {
         std::string path = image;
         return client().UpdateHubFirmware(kH1, path, {});
       }},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that a stray call is blamed on the request that made it.
    platform::clearJournal();
    // -2 is the answer for a monitor that is not found, the same as for a serial that was never
    // listed.
    EXPECT_EQ(c.call(), -2) << c.request;
    // The HID list is read to find the hub; nothing else reaches H2.
    for (const auto& line : bridgeLines("", "H2"))
      if (line.value("call", "") != "GetHIDDev") ADD_FAILURE() << c.request << " reached H2: " << line.dump();
  }
  // B is the monitor behind H2. Its value is still 50, so neither of the writes of 7 landed there.
  EXPECT_EQ(pirreltest::vcpEntry("B", "0x10")["cur"], 50);
  // The record may be absent as well as empty when a hub was never updated.
  EXPECT_TRUE(hubOnDesk("H2")["updates"].is_null() || hubOnDesk("H2")["updates"].empty());

  // H2's own monitor still answers, before any refresh.
  auto job = get(0x10);
  EXPECT_EQ(client().ProcessVCP(kH2, job), 0);
  EXPECT_EQ(job.value, 50);
}

TEST_F(OstrelEndToEnd, VcpGetAndSetSendTheExactPacketsAndAHubWriteReadsBackOverTheVideoPort) {
  start(twoHubDesk());
  platform::clearJournal();
  auto job = get(0x10);
  ASSERT_EQ(client().ProcessVCP(kH1, job), 0);
  EXPECT_EQ(job.value, 50);
  EXPECT_EQ(job.maximum, 100);
  EXPECT_EQ(writtenPackets("H1"), (std::vector<std::string>{sealedHex({0x82, 0x01, 0x10})}));

  platform::clearJournal();
  // 0x46 is 70, different from the 50 read above, so the later read-back cannot succeed on the old
  // value.
  auto write = set(0x10, 0x46, true, 5, 10);
  ASSERT_EQ(client().ProcessVCP(kH1, write), 0);
  // Five rounds were allowed, but the first read-back matches and ends the loop: one write, one
  // read.
  EXPECT_EQ(writtenPackets("H1"), (std::vector<std::string>{sealedHex({0x84, 0x03, 0x10, 0x00, 0x46}),
                                                            sealedHex({0x82, 0x01, 0x10})}));
  EXPECT_EQ(write.retryCount, 5);  // echoed

  // Pirrelink reaches the same monitor over its video port, which proves that the write changed
  // the monitor itself and not just what the hub answers.
  Pirrelink videoPort;
  std::vector<Pirrelink::DisplayEDIDInfo> monitors;
  ASSERT_EQ(videoPort.GetAllDisplayEDID(monitors), 0);
  auto a = std::find_if(monitors.begin(), monitors.end(),
                        [](const auto& m) { return m.serialNumber == L"KWZ27Q0012345"; });
  // Must stop the test here: `a` is dereferenced below.
  ASSERT_NE(a, monitors.end());
  Pirrelink::JobData back;
  back.operation = 0;
  back.vcpCode = 0x10;
  ASSERT_EQ(videoPort.ProcessVCP(*a, back), 0);
  EXPECT_EQ(back.value, 0x46);
}

TEST_F(OstrelEndToEnd, ReplyFaultsGiveMinusSixAndLeaveTheOutputs) {
  start(twoHubDesk());
  const Json faults[] = {
      {{"op", "ReadI2C"}, {"effect", "resultCode"}},
      {{"op", "ReadI2C"}, {"effect", "wrongCode"}},
      {{"op", "ReadI2C"}, {"effect", "badHeader"}},
      {{"op", "ReadI2C"}, {"effect", "badHeader"}, {"index", 1}, {"value", 0x87}},
      {{"op", "ReadI2C"}, {"effect", "badChecksum"}},
      {{"op", "WriteI2C"}, {"effect", "noReply"}},
      {{"op", "ReadI2C"}, {"effect", "fail"}},
      {{"op", "OpenDevice2"}, {"effect", "fail"}},
      {{"op", "SetBusSpeed"}, {"effect", "fail"}},
  };
  for (const Json& fault : faults) {
    Json counted = fault;
    // One count spoils one request. The fault is therefore added again before the version request.
    counted["count"] = 1;
    addFault("H1", counted);
    auto job = get(0x10);
    // 11 and 22 differ from the real 50 and 100, so a job filled in despite the failure would be
    // noticed.
    job.value = 11;
    job.maximum = 22;
    EXPECT_EQ(client().ProcessVCP(kH1, job), -6) << fault.dump();
    EXPECT_EQ(job.value, 11) << fault.dump();
    EXPECT_EQ(job.maximum, 22) << fault.dump();
    std::string version = "unchanged";
    addFault("H1", counted);
    EXPECT_EQ(client().GetScalerVersion(kH1, version), -6) << fault.dump();
    EXPECT_EQ(version, "unchanged");
    // Drops whatever a case left unused, so that it cannot hit the next one.
    editHub("H1", [](Json& h) { h["faults"] = Json::array(); });
  }
  auto job = get(0x10);
  EXPECT_EQ(client().ProcessVCP(kH1, job), 0);  // the faults are used up
}

TEST_F(OstrelEndToEnd, TheVerifyLoopAgainstAScalerThatIgnoresWrites) {
  start(twoHubDesk());
  // With `verify`, every write but the last is followed by a pause and a read-back, so there is
  // one read fewer than writes. A count of 3 gives set, get, set, get, set and then -6. Without
  // `verify` one write is enough for 0, because nobody looks at the value.
  struct Case {
    int retryCount;
    int retryDelayMs;
    bool verify;
    int result;
    size_t sets, gets;
  } cases[] = {
      {1, 10, true, -6, 1, 0},  // no read-back at all
      {3, 10, true, -6, 3, 2},  // two read-backs, each followed by a new write
      {5, 10, false, 0, 1, 0},
      {1000000, 0, true, -6, 100, 99},        // bounded: at most 100 rounds
      {2, 2000000000, true, -6, 2, 1},        // bounded: 10 s (scaled) between rounds
      {INT32_MIN, 10, true, -6, 1, 0},        // a negative count: no read-back, as for 1
  };
  for (const auto& c : cases) {
    platform::clearJournal();
    auto write = set(0x12, 90, c.verify, c.retryCount, c.retryDelayMs);
    EXPECT_EQ(client().ProcessVCP(kH1, write), c.result) << c.retryCount;
    // The limits apply to how the loop runs; the numbers in the caller's job are not cut down to
    // them.
    EXPECT_EQ(write.retryCount, c.retryCount);  // the job echoes what was sent
    EXPECT_EQ(write.retryDelayMs, c.retryDelayMs);
    const auto packets = writtenPackets("H1");
    // Whole packets are counted, so a write with another value or to another code would be missing
    // from the count.
    const size_t sets = std::count(packets.begin(), packets.end(), sealedHex({0x84, 0x03, 0x12, 0x00, 90}));
    const size_t gets = std::count(packets.begin(), packets.end(), sealedHex({0x82, 0x01, 0x12}));
    EXPECT_EQ(sets, c.sets) << c.retryCount;
    EXPECT_EQ(gets, c.gets) << c.retryCount;
  }
}

TEST_F(OstrelEndToEnd, AVerifiedSetEndsWithin30SecondsInAll) {
  start(twoHubDesk());
  // 100 rounds 10 s apart would hold the hub for over 16 minutes (and a
  // refresh waiting for it, every hub): the pauses stop at 30 s.
  platform::clearJournal();
  auto write = set(0x12, 90, true, 100, 10000);
  EXPECT_EQ(client().ProcessVCP(kH1, write), -6);
  EXPECT_EQ(write.retryCount, 100);  // echoed as sent
  EXPECT_EQ(write.retryDelayMs, 10000);
  const auto packets = writtenPackets("H1");
  const auto sets = std::count(packets.begin(), packets.end(), sealedHex({0x84, 0x03, 0x12, 0x00, 90}));
  EXPECT_GE(sets, 2);  // it did retry
  // Every new write comes after a 10 s pause, and 30 s hold three of them: at most four writes,
  // that is three retries. Only an upper bound is fixed, because time spent outside the pauses may
  // cost a round.
  EXPECT_LE(sets - 1, 3);
}

TEST_F(OstrelEndToEnd, Versions) {
  Json desk = twoHubDesk();
  start(desk);
  std::string scaler, hub1, hub2;
  ASSERT_EQ(client().GetScalerVersion(kH1, scaler), 0);
  ASSERT_EQ(client().GetHubVersion(kH1, hub1), 0);
  ASSERT_EQ(client().GetHubVersion(kH2, hub2), 0);
  EXPECT_EQ(scaler, withZero("0.2"));
  EXPECT_EQ(hub1, withZero("1.3"));
  // 258 is 0x0102, more than one byte can hold, so this hub shows that the part before the dot is
  // read from two bytes.
  EXPECT_EQ(hub2, withZero("258.3"));
  // A failed call must leave the caller's text alone.
  std::string none = "unchanged";
  Info unlisted = hubMonitor(L"NOSUCHSERIAL");
  EXPECT_EQ(client().GetHubVersion(unlisted, none), -2);
  EXPECT_EQ(none, "unchanged");
}

TEST_F(OstrelEndToEnd, CapabilityTextsArriveWholeWhateverTheirLastPage) {
  start(twoHubDesk());
  // Texts whose last page carries 11 to 14 bytes at one fragment size or
  // another; 25 bytes take three rounds.
  struct Case {
    // `length` counts both parentheses. Each round yields at most ten bytes, whatever the fragment
    // size, so rounds are the length divided by ten, rounded up: 11 bytes in one fragment still
    // take a second round for the last byte, and 4096 take 410. Exactly 10 bytes end after one
    // round.
    size_t length;
    int fragment;
    size_t rounds;
  } cases[] = {{10, 32, 1}, {11, 32, 2}, {13, 14, 2}, {14, 14, 2}, {24, 12, 3}, {25, 32, 3}, {4096, 124, 410}};
  for (const auto& c : cases) {
    // The letter depends on its position, so a page that is lost, repeated or out of place changes
    // the text.
    std::string text = "(";
    while (text.size() + 1 < c.length) text += static_cast<char>('a' + text.size() % 26);
    text += ")";
    editMonitor("A", [&](Json& m) { m["ddc"]["capabilities"] = text; });
    editHub("H1", [&](Json& h) { h["capabilityFragment"] = c.fragment; });
    platform::clearJournal();
    std::string got;
    ASSERT_EQ(client().GetCapabilityString(kH1, got), 0) << c.length;
    EXPECT_EQ(got, withZero(text)) << c.length << "/" << c.fragment;
    EXPECT_EQ(writtenPackets("H1").size(), c.rounds) << c.length << "/" << c.fragment;
  }
  std::string got = "unchanged";
  // 4098 bytes with the closing parenthesis. The 4096 of the last case above are still accepted.
  editMonitor("A", [&](Json& m) { m["ddc"]["capabilities"] = std::string(4097, 'x') + ")"; });
  EXPECT_EQ(client().GetCapabilityString(kH1, got), -6) << "over 4096 bytes";
  addFault("H1", Json{{"op", "ReadI2C"}, {"effect", "endlessCapabilities"}});
  EXPECT_EQ(client().GetCapabilityString(kH1, got), -6) << "a text that never ends";
  // Pages already received before either failure are not handed out.
  EXPECT_EQ(got, "unchanged");
}

TEST_F(OstrelEndToEnd, RawCommandsGoOutWithTheirChecksumAndQueriesReturnTheReplyWithoutAddressAndChecksum) {
  start(twoHubDesk());
  platform::clearJournal();
  int result = 99;
  const std::vector<unsigned char> command{0x83, 0x91, 0x00, 0x03};
  // Two answers have to be checked: the return value says whether the call itself went through,
  // `result` what became of the command. A refused command still returns 0 and puts -6 into
  // `result`.
  ASSERT_EQ(ostrelink::detail::sendHubCommand(0, kH1, 10, command, &result), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(writtenPackets("H1"), (std::vector<std::string>{sealedHex({0x83, 0x91, 0x00, 0x03})}));

  // A long command delay (bounded to 10 s: 100 ms at the tests' scale) holds
  // up only its own hub: the other hub's request goes out meanwhile, less
  // than the delay after the command.
  platform::clearJournal();
  std::thread slow([&] {
    int r = 99;
    ostrelink::detail::sendHubCommand(0, kH1, 2000000000, command, &r);
    EXPECT_EQ(r, 0);
  });
  // Gives the slow command a head start, so that its delay is running when the other hub is asked.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  auto other = get(0x10);
  EXPECT_EQ(client().ProcessVCP(kH2, other), 0);
  slow.join();
  const auto otherWrites = bridgeLines("WriteI2C", "H2");
  ASSERT_EQ(otherWrites.size(), 1u);
  // 100 ms is the whole scaled delay: a request that had to wait for it could not be below that. A
  // missing field counts as 1e9 and fails.
  EXPECT_LT(otherWrites[0]["detail"].value("msSinceWrite", 1e9), 100.0);

  // Bounds checked before any bridge call: -6.
  platform::clearJournal();
  struct Case {
    size_t dataBytes;
    int replyLength;
  } refused[] = {{0, 12}, {129, 12}, {4, 0}, {4, 1}, {4, -1}, {4, 257}, {4, 1 << 30}};
  for (const auto& c : refused) {
    // The two sevens must survive a refusal.
    std::vector<unsigned char> reply{7, 7};
    const std::vector<unsigned char> data(c.dataBytes, 0x91);
    ASSERT_EQ(ostrelink::detail::queryHubCommand(0, kH1, 10, data, c.replyLength, &reply, &result), 0);
    EXPECT_EQ(result, -6) << c.dataBytes << "/" << c.replyLength;
    EXPECT_EQ(reply, (std::vector<unsigned char>{7, 7}));
  }
  ASSERT_EQ(ostrelink::detail::sendHubCommand(0, kH1, 10, std::vector<unsigned char>(129, 1), &result), 0);
  EXPECT_EQ(result, -6);
  EXPECT_TRUE(bridgeLines().empty()) << "a refused command reached the bridge";

  // A VCP get sent raw: the 11-byte reply comes back as its 9 inner bytes.
  std::vector<unsigned char> reply;
  ASSERT_EQ(ostrelink::detail::queryHubCommand(0, kH1, 100, {0x82, 0x01, 0x10}, 11, &reply, &result), 0);
  ASSERT_EQ(result, 0);
  // The address 0x6E in front and the checksum at the end are gone, so the length byte 0x88 comes
  // first.
  EXPECT_EQ(reply, (std::vector<unsigned char>{0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32}));
  // The caller never sees the checksum, so a damaged reply has to be refused on the service's
  // side.
  addFault("H1", Json{{"op", "ReadI2C"}, {"effect", "badChecksum"}, {"count", 1}});
  ASSERT_EQ(ostrelink::detail::queryHubCommand(0, kH1, 100, {0x82, 0x01, 0x10}, 11, &reply, &result), 0);
  EXPECT_EQ(result, -6);
}

TEST_F(OstrelEndToEnd, FirmwareProgressEndsWithOneOneAndTheDeskRecordsTheParameters) {
  Json desk = twoHubDesk();
  desk["usbHubs"][0]["firmware"]["durationMs"] = 20000;  // 200 ms at the tests' scale
  start(desk);
  const std::string image = files_.file("scaler.bin");
  ASSERT_TRUE(platform::testing::writeFile(image, std::string(4096, '\x5A')));
  std::string path = image;
  Ostrelink::ScalerUpdateParam param;
  // Four values that differ from one another and use the high bits, so that swapped fields, a sign
  // error or a cut to fewer bits would show in the desk's record.
  param.dw_wp_addr = 0x12345678;
  param.dw_pp_addr = 0x9ABCDEF0;
  param.w_start_bank = 0xFFFF;
  param.w_bank_num = 3;
  std::vector<float> seen;
  ASSERT_EQ(client().UpdateScalerFirmware(kH1, path, param, [&](float f) { seen.push_back(f); }),
            0);
  // At least one report while the update runs and the closing one.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.back(), 1.0f);
  // The update may reach its full size before the call returns, yet 1.0 must be reported once, not
  // by the progress and again by the end.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1.0f), 1);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  const Json updates = hubOnDesk("H1")["updates"];
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].value("kind", ""), "scaler");
  EXPECT_EQ(updates[0].value("size", 0), 4096);
  EXPECT_EQ(updates[0].value("deviceId", 0), 4097);
  EXPECT_EQ(updates[0].value("wpAddress", 0u), 0x12345678u);
  // Read with an unsigned default because the value does not fit a signed 32-bit integer.
  EXPECT_EQ(updates[0].value("ppAddress", 0u), 0x9ABCDEF0u);
  EXPECT_EQ(updates[0].value("flag", 0), 1);
  EXPECT_EQ(updates[0].value("startBank", 0), 0xFFFF);
  EXPECT_EQ(updates[0].value("bankCount", 0), 3);
  EXPECT_EQ(updates[0].value("result", 0), 1);
  std::string version;
  // Asked after the update, so an answer remembered from before it would be wrong here.
  ASSERT_EQ(client().GetScalerVersion(kH1, version), 0);
  EXPECT_EQ(version, withZero("1.5"));  // versionAfter 0x0105

  // A stopped update fails; a total of 0 never gives a fraction outside [0, 1].
  struct Case {
    Json fault;
    int result;
  } cases[] = {{{{"op", "UpdateHubFWMulti"}, {"effect", "firmwareStop"}, {"fraction", 0.5}, {"count", 1}}, -8},
               {{{"op", "UpdateHubFWMulti"}, {"effect", "firmwareTotalZero"}, {"count", 1}}, 0}};
  for (const auto& c : cases) {
    addFault("H2", c.fault);
    // Both cases share the vector with the update above, whose reports would otherwise be checked
    // again.
    seen.clear();
    EXPECT_EQ(client().UpdateHubFirmware(kH2, path, [&](float f) { seen.push_back(f); }),
              c.result);
    ASSERT_FALSE(seen.empty());
    // Even the stopped update, which returns -8, ends its reports with 1.0. The last fraction says
    // that the call is over; only the result says whether it succeeded.
    EXPECT_EQ(seen.back(), 1.0f);
    for (float f : seen) EXPECT_TRUE(f >= 0.0f && f <= 1.0f) << f;
  }
}

TEST_F(OstrelEndToEnd, FirmwareImagesThatAreNoRegularFileFailWithoutABridgeCallAndStallNoOtherHub) {
  start(twoHubDesk());
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
  ASSERT_EQ(::mkfifo(files_.file("fifo").c_str(), 0600), 0);
  ASSERT_TRUE(platform::testing::writeFile(files_.file("empty.bin"), ""));
  const std::string paths[] = {files_.file("fifo"), "/dev/zero", files_.path(), files_.file("empty.bin")};
  for (const std::string& p : paths) {
    std::string path = p;
    Ostrelink::ScalerUpdateParam param;
    std::atomic<bool> done{false};
    int result = 0;
    // The thread uses this round's locals by reference, so it must be joined before the round
    // ends.
    std::thread update([&] {
      result = client().UpdateScalerFirmware(kH1, path, param, {});
      done = true;
    });
    auto job = get(0x10);
    EXPECT_EQ(client().ProcessVCP(kH2, job), 0) << p;  // another hub still answers
    update.join();
    // The same code as for an update that stops halfway; the missing bridge call below tells the
    // two apart.
    EXPECT_EQ(result, -8) << p;
  }
  EXPECT_TRUE(bridgeLines("UpdateScalarMulti").empty());
  EXPECT_TRUE(hubOnDesk("H1")["updates"].empty() || hubOnDesk("H1")["updates"].is_null());
}

TEST_F(OstrelEndToEnd, TwoUpdateDisplayCallsWithin500MsEnumerateOnce) {
  start(twoHubDesk());
  // Gets past the 500 ms window of the enumeration made at the start; otherwise the first refresh
  // would be the one skipped.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  platform::clearJournal();
  client().UpdateDisplay();
  const auto first = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // well inside the window
  // Past the window the second call would rightly enumerate again, so a slow machine skips the
  // test instead of failing it.
  if (std::chrono::steady_clock::now() - first > std::chrono::milliseconds(400))
    GTEST_SKIP() << "the machine is too busy to place two refreshes within 500 ms";
  client().UpdateDisplay();
  EXPECT_EQ(bridgeLines("AvailableDevices").size(), 1u);
  // 100 + 450 ms is 550 ms after the first refresh but only 450 ms after the skipped one: the
  // window runs from the last refresh that enumerated, and a skipped call does not extend it.
  std::this_thread::sleep_for(std::chrono::milliseconds(450));  // just outside it
  client().UpdateDisplay();
  EXPECT_EQ(bridgeLines("AvailableDevices").size(), 2u);
}

TEST_F(OstrelEndToEnd, ARefreshDuringANeverMatchingVerifiedSetHoldsUpNoRequestOfTheOtherHub) {
  // At a tenth of real time: the set's 2 s pauses last 200 ms, and its 30 s
  // budget about 3 s.
  startAtScale(twoHubDesk(), "0.1");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the refresh is not skipped
  // A's 0x12 ignores writes: the read-back never matches.
  auto verified = std::async(std::launch::async, [&] {
    // A hundred rounds with 2 s pauses would run into the 30 s budget, so the set is busy for the
    // whole middle part of the test.
    auto write = set(0x12, 90, true, 100, 2000);
    return client().ProcessVCP(kH1, write);
  });
  // The set must hold H1 before the refresh starts, and the refresh must be waiting for H1 before
  // H2 is asked. Without the two pauses the get could slip in ahead of them and prove nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto refresh = std::async(std::launch::async, [&] { client().UpdateDisplay(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto asked = std::chrono::steady_clock::now();
  auto job = get(0x10);
  EXPECT_EQ(client().ProcessVCP(kH2, job), 0);
  const double waitedMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
  std::printf("the get on H2 waited %.1f ms\n", waitedMs);
  // The proof is the order of events and not a time limit: the get has returned while the set is
  // still running. If the refresh blocked H2 as it waited for H1, the set would be finished by
  // now.
  EXPECT_NE(verified.wait_for(std::chrono::seconds(0)), std::future_status::ready)
      << "the get on H2 waited " << waitedMs << " ms, until the set on H1 had ended";
  // Waits for the set to run out of its budget; both futures are collected before the fixture
  // releases the client.
  EXPECT_EQ(verified.get(), -6);
  refresh.get();
}

TEST_F(OstrelEndToEnd, TheScalerGetsItsTimeBeforeEachReplyIsRead) {
  // At full length, so the waits are measured rather than scaled away.
  startAtScale(twoHubDesk(), "1");
  platform::clearJournal();
  auto job = get(0x10);
  ASSERT_EQ(client().ProcessVCP(kH1, job), 0);
  std::string version, text;
  ASSERT_EQ(client().GetScalerVersion(kH1, version), 0);
  ASSERT_EQ(client().GetCapabilityString(kH1, text), 0);  // 25 bytes: three pages
  // A reply is read at least 100 ms after a VCP request, 200 ms after a
  // capability request.
  size_t vcp = 0, pages = 0;
  for (const auto& line : bridgeLines("ReadI2C", "H1")) {
    // The packet the reply belongs to decides which waiting time applies.
    const std::string packet = line["detail"].value("packet", "");
    const double ms = line["detail"].value("msSinceWrite", -1.0);
    // A prefix test: rfind from position 0 can match only at the start. The scaler version is
    // asked for with a VCP request too, hence two of this kind.
    if (packet.rfind("8201", 0) == 0) {
      ++vcp;
      EXPECT_GE(ms, 100.0) << packet;
    } else if (packet.rfind("83f3", 0) == 0) {
      ++pages;
      EXPECT_GE(ms, 200.0) << packet;
    }
  }
  // Without the counts the loop would also pass on a journal that holds no reads. The 25 bytes
  // arrive as 10, 10 and 5.
  EXPECT_EQ(vcp, 2u);
  EXPECT_EQ(pages, 3u);
}

TEST_F(OstrelEndToEnd, AVcpJobOfAnyOtherOperationAnswersMinusFourAndReachesNoHub) {
  start(twoHubDesk());
  platform::clearJournal();
  // Operations 0 and 1 are the VCP read and write; the list takes their next neighbours on both
  // sides and the largest int.
  for (int operation : {2, 3, 4, 5, 6, 7, 8, 9, -1, INT32_MAX}) {
    auto job = get(0x10);
    job.operation = operation;
    job.value = 12;
    EXPECT_EQ(client().ProcessVCP(kH1, job), -4) << operation;
    EXPECT_EQ(job.operation, operation);  // echoed
    EXPECT_EQ(job.value, 12) << operation;
  }
  EXPECT_TRUE(bridgeLines().empty()) << "an unknown operation reached the bridge";
}

TEST_F(OstrelEndToEnd, TwoHubsWithoutSerialShareTheirIdentityAndEveryCallReturnsOnce) {
  Json desk = twoHubDesk();
  // A space or a dash keeps a serial from being recognised, so both hubs end up with the empty one
  // and can't be told apart.
  desk["usbHubs"][0]["serial"] = "AB 2CD34EF56";
  desk["usbHubs"][1]["serial"] = "ZZ-9YY88XX77";
  start(desk);
  Info none = hubMonitor(L"");
  // Lets the 500 ms window of the first enumeration pass, so that the refresh in the second round
  // is not skipped.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  for (int round = 0; round < 2; ++round) {
    platform::clearJournal();
    std::vector<std::thread> callers;
    std::atomic<int> ok{0};
    for (int i = 0; i < 4; ++i)
      callers.emplace_back([&] {
        auto job = get(0x10);
        if (client().ProcessVCP(none, job) == 0) ++ok;
      });
    if (round == 1) client().UpdateDisplay();  // a refresh while they wait
    for (auto& t : callers) t.join();
    EXPECT_EQ(ok.load(), 4);
    // The later hub takes them; each request went out once.
    const auto packets = writtenPackets("H2");
    // Only the get packets are counted, since a refresh writes serial requests of its own to the
    // hub. Four exactly: fewer would mean a lost request, more a repeated one.
    EXPECT_EQ(std::count(packets.begin(), packets.end(), sealedHex({0x82, 0x01, 0x10})), 4) << round;
  }
}

TEST_F(OstrelEndToEnd, TenClientsOnTwoHubsLeaveNoViolation) {
  start(twoHubDesk());
  std::vector<std::thread> clients;
  std::atomic<int> failures{0};
  for (int c = 0; c < 10; ++c)
    clients.emplace_back([&, c] {
      // Each client works on its own copy, as the calls take the monitor by reference. Odd clients
      // use H1 and even ones H2, five on each.
      Info target = c % 2 ? kH1 : kH2;
      for (int i = 0; i < 10; ++i) {
        // Each client alternates reads with writes of its own value, 20 to 29, and asks for the
        // hub version every time: 200 calls in all. No value is compared, because five clients
        // write to the same code of a hub.
        auto job = i % 2 ? set(0x10, 20 + c, false, 0, 0) : get(0x10);
        if (client().ProcessVCP(target, job) != 0) ++failures;
        std::string text;
        if (client().GetHubVersion(target, text) != 0) ++failures;
      }
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(failures.load(), 0);
  // Checked here with the service still running; TearDown checks again after it has stopped.
  EXPECT_EQ(violations(), 0);
}

}  // namespace
}  // namespace ostrel
