// The client library against a real Pirrel that it starts itself, on a desk.
#include "pirrelink/Pirrelink.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/rpc/endpoint.h"
#include "platform/testing/testenv.h"
#include "support/PirrelTestDesk.h"

namespace {

using namespace pirreltest;
using platform::testing::ScopedDesk;

TestMonitor monitorA() {
  TestMonitor m;
  m.width = 1920;
  m.height = 1080;
  return m;
}
TestMonitor monitorB() {
  TestMonitor m;
  m.id = "B";
  m.model = "KW32U Series";
  m.serial = "KWZ32U0067890";
  m.productCode = 0x3201;
  return m;
}
TestMonitor monitorWithoutModel() {
  TestMonitor m;
  m.id = "C";
  m.model = "";
  m.serial = "ACM0000042";
  m.productCode = 0x2401;
  m.description = "Generic PnP Monitor";
  return m;
}

Pirrelink::DisplayEDIDInfo identity(const std::wstring& model, const std::wstring& serial) {
  Pirrelink::DisplayEDIDInfo info;
  info.modelName = model;
  info.serialNumber = serial;
  return info;
}
const Pirrelink::DisplayEDIDInfo kA = identity(L"KW27Q Series", L"KWZ27Q0012345");
const Pirrelink::DisplayEDIDInfo kB = identity(L"KW32U Series", L"KWZ32U0067890");

Pirrelink::JobData getJob(unsigned char code) {
  Pirrelink::JobData job;
  job.operation = 0;
  job.vcpCode = code;
  return job;
}
Pirrelink::JobData setJob(unsigned char code, int value) {
  Pirrelink::JobData job;
  job.operation = 1;
  job.vcpCode = code;
  job.verifyCode = code;
  job.value = value;
  return job;
}

class PirrelinkEndToEnd : public ::testing::Test {
 protected:
  void TearDown() override { endServices(); }
};

TEST_F(PirrelinkEndToEnd, StartsTheServiceAndListsTheMonitors) {
  ScopedDesk desk(deskWith({{monitorA()}, {monitorB()}, {monitorWithoutModel()}}));
  ASSERT_TRUE(runningServices().empty());
  {
    Pirrelink link;
    EXPECT_EQ(runningServices().size(), 1u);
    std::vector<Pirrelink::DisplayEDIDInfo> monitors(2);
    ASSERT_EQ(link.GetAllDisplayEDID(monitors), 0);
    ASSERT_EQ(monitors.size(), 3u);
    EXPECT_EQ(monitors[0].modelName, L"KW27Q Series");
    EXPECT_EQ(monitors[0].serialNumber, L"KWZ27Q0012345");
    EXPECT_EQ(monitors[0].edid.size(), 128u);
    EXPECT_EQ(monitors[0].edid[0], 0x00);
    EXPECT_EQ(monitors[0].edid[1], 0xFF);
    EXPECT_EQ(monitors[1].modelName, L"KW32U Series");
    EXPECT_EQ(monitors[2].modelName, L"Generic PnP Monitor");  // no model name in its EDID
    EXPECT_EQ(monitors[2].serialNumber, L"ACM0000042");
  }
  // The only registered client released it: the service ends.
  EXPECT_TRUE(waitUntil([] { return runningServices().empty(); }));
}

TEST_F(PirrelinkEndToEnd, VcpGetAndSetChangeTheDesk) {
  ScopedDesk desk(deskWith({{monitorA()}, {monitorB()}}));
  Pirrelink link;
  Pirrelink::DisplayEDIDInfo b = kB;
  Pirrelink::JobData get = getJob(0x10);
  ASSERT_EQ(link.ProcessVCP(b, get), 0);
  EXPECT_EQ(get.value, 50);
  EXPECT_EQ(get.maximum, 100);
  Pirrelink::JobData set = setJob(0x10, 65);
  ASSERT_EQ(link.ProcessVCP(b, set), 0);
  EXPECT_EQ(vcpEntry("B", "0x10")["cur"], 65);
  EXPECT_EQ(vcpEntry("A", "0x10")["cur"], 50);
  Pirrelink::JobData unknown = getJob(0x99);
  unknown.value = 5;
  EXPECT_EQ(link.ProcessVCP(b, unknown), -6);
  EXPECT_EQ(unknown.value, 5);
  Pirrelink::JobData bad = getJob(0x10);
  bad.operation = 3;
  EXPECT_EQ(link.ProcessVCP(b, bad), -4);
  Pirrelink::DisplayEDIDInfo nobody = identity(L"KW32U Series", L"KWZ32U0067890 ");
  EXPECT_EQ(link.ProcessVCP(nobody, get), -2);

  std::string caps = "unchanged";
  ASSERT_EQ(link.GetCapabilityString(b, caps), 0);
  const std::string expected = "(prot(monitor)type(lcd)vcp(10 12))";
  EXPECT_EQ(caps, expected + std::string(1, '\0'));  // n + 1 characters, the last zero
  caps = "unchanged";
  EXPECT_EQ(link.GetCapabilityString(nobody, caps), -2);
  EXPECT_EQ(caps, "unchanged");
}

TEST_F(PirrelinkEndToEnd, VerifiedSetOnAMonitorThatIgnoresWrites) {
  TestMonitor a = monitorA();
  a.ddc["ignoreWrites"] = true;
  ScopedDesk desk(deskWith({{a}}));
  Pirrelink link;
  platform::clearJournal();
  Pirrelink::DisplayEDIDInfo info = kA;
  Pirrelink::JobData job = setJob(0x10, 90);
  job.verify = true;
  job.retryCount = 5;
  job.retryDelayMs = 100;
  EXPECT_EQ(link.ProcessVCP(info, job), -6);
  EXPECT_EQ(journalCount("setVcpFeature", "A"), 5);
  EXPECT_EQ(journalCount("getVcpFeature", "A"), 4);
  EXPECT_TRUE(job.verify);
  EXPECT_EQ(job.retryCount, 5);
  EXPECT_EQ(job.value, 90);
}

TEST_F(PirrelinkEndToEnd, SeveralWorkersAtOnceOnTwoMonitors) {
  TestMonitor a = monitorA();
  TestMonitor b = monitorB();
  a.ddc["latencyMs"] = {{"set", 10000}};  // 100 ms at the tests' time scale
  b.ddc["latencyMs"] = {{"set", 10000}};
  ScopedDesk desk(deskWith({{a}, {b}}));
  Pirrelink link;
  platform::clearJournal();
  std::vector<std::future<int>> calls;
  for (int i = 0; i < 3; ++i) {
    for (const auto* id : {&kA, &kB}) {
      calls.push_back(std::async(std::launch::async, [&link, id, i] {
        Pirrelink::DisplayEDIDInfo info = *id;
        Pirrelink::JobData job = setJob(0x10, 30 + i);
        return link.ProcessVCP(info, job);
      }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  for (auto& c : calls) EXPECT_EQ(c.get(), 0);
  for (const char* id : {"A", "B"}) {
    std::vector<int> values;
    for (const auto& line : platform::readJournal())
      if (line.value("call", "") == "setVcpFeature" && line.value("target", "") == id)
        values.push_back(line["detail"]["value"].get<int>());
    EXPECT_EQ(values, (std::vector<int>{30, 31, 32})) << id;
  }
  EXPECT_TRUE(setsOverlapped("A", "B", 100));
}

TEST_F(PirrelinkEndToEnd, UnpluggedMonitorAnswersMinus2AfterTheNextRefresh) {
  ScopedDesk desk(deskWith({{monitorA()}, {monitorB()}}));
  Pirrelink link;
  Pirrelink::DisplayEDIDInfo b = kB;
  Pirrelink::JobData job = getJob(0x10);
  ASSERT_EQ(link.ProcessVCP(b, job), 0);
  editMonitor("B", [](Json& m) { m["active"] = false; m["attached"] = false; });
  EXPECT_EQ(link.ProcessVCP(b, job), -6);  // still in the list, but gone from the bus
  std::this_thread::sleep_for(std::chrono::milliseconds(550));
  link.UpdateDisplay();
  EXPECT_EQ(link.ProcessVCP(b, job), -2);
  std::vector<Pirrelink::DisplayEDIDInfo> monitors;
  ASSERT_EQ(link.GetAllDisplayEDID(monitors), 0);
  EXPECT_EQ(monitors.size(), 1u);
}

TEST_F(PirrelinkEndToEnd, TwoUpdatesWithin500msEnumerateOnce) {
  ScopedDesk desk(deskWith({{monitorA()}, {monitorB()}}));
  Pirrelink link;
  std::this_thread::sleep_for(std::chrono::milliseconds(550));
  link.UpdateDisplay();  // enumerates
  const auto first = std::chrono::steady_clock::now();
  editMonitor("B", [](Json& m) { m["active"] = false; m["attached"] = false; });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (std::chrono::steady_clock::now() - first > std::chrono::milliseconds(400))
    GTEST_SKIP() << "the machine is too busy to place two calls within 500 ms";
  link.UpdateDisplay();  // skipped: the list still holds B
  std::vector<Pirrelink::DisplayEDIDInfo> monitors;
  ASSERT_EQ(link.GetAllDisplayEDID(monitors), 0);
  EXPECT_EQ(monitors.size(), 2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  link.UpdateDisplay();
  ASSERT_EQ(link.GetAllDisplayEDID(monitors), 0);
  EXPECT_EQ(monitors.size(), 1u);
}

Json storedMode(int adapter) {
  auto d = platform::loadDesk();
  return (*d)["adapters"][adapter]["mode"];
}

TEST_F(PirrelinkEndToEnd, RotationTurnsTheDisplayByTheAskedAngle) {
  ScopedDesk desk(deskWith({{monitorA()}, {monitorB()}}));
  Pirrelink link;
  Pirrelink::DisplayEDIDInfo a = kA;
  struct Case {
    Pirrelink::RotationAngle angle;
    int orientation, width, height;
  };
  // Display A is 1920 x 1080, landscape.
  const Case cases[] = {
      {Pirrelink::ROTATION_90, 1, 1080, 1920},       // a quarter turn exchanges the sizes
      {Pirrelink::ROTATION_270, 3, 1080, 1920},      // portrait to portrait keeps them
      {Pirrelink::ROTATION_IDENTITY, 0, 1920, 1080},
      {Pirrelink::ROTATION_180, 2, 1920, 1080},      // landscape to landscape keeps them
  };
  for (const Case& c : cases) {
    ASSERT_EQ(link.SetMonitorRotationByOSApi(a, c.angle), 0) << c.angle;
    const Json mode = storedMode(0);
    EXPECT_EQ(mode["orientation"], c.orientation) << c.angle;
    EXPECT_EQ(mode["width"], c.width) << c.angle;
    EXPECT_EQ(mode["height"], c.height) << c.angle;
    Pirrelink::RotationAngle read = Pirrelink::ROTATION_IDENTITY;
    ASSERT_EQ(link.GetMonitorRotationByOSApi(a, read), 0);
    EXPECT_EQ(read, c.angle);
  }
  EXPECT_EQ(storedMode(1)["orientation"], 0);  // the other display is untouched

  EXPECT_EQ(link.SetMonitorRotationByOSApi(a, static_cast<Pirrelink::RotationAngle>(0)), -1);
  EXPECT_EQ(link.SetMonitorRotationByOSApi(a, static_cast<Pirrelink::RotationAngle>(5)), -1);
  Pirrelink::DisplayEDIDInfo nobody = identity(L"KW27Q Series", L"other");
  EXPECT_EQ(link.SetMonitorRotationByOSApi(nobody, Pirrelink::ROTATION_90), -2);
  Pirrelink::RotationAngle read = Pirrelink::ROTATION_270;
  EXPECT_EQ(link.GetMonitorRotationByOSApi(nobody, read), -2);
  EXPECT_EQ(read, Pirrelink::ROTATION_270);
  // Known to the store, but no longer enumerated: each call enumerates afresh.
  editMonitor("B", [](Json& m) { m["active"] = false; m["attached"] = false; });
  Pirrelink::DisplayEDIDInfo b = kB;
  EXPECT_EQ(link.SetMonitorRotationByOSApi(b, Pirrelink::ROTATION_90), -2);
  EXPECT_EQ(link.GetMonitorRotationByOSApi(b, read), -2);
  platform::editDesk([](Json& d) {
    d["adapters"][0]["faults"] = {{"settingsFail", true}};
    return true;
  });
  EXPECT_EQ(link.GetMonitorRotationByOSApi(a, read), -1);
  EXPECT_EQ(link.SetMonitorRotationByOSApi(a, Pirrelink::ROTATION_90), -1);
}

TEST_F(PirrelinkEndToEnd, PanelBrightness) {
  ScopedDesk desk(deskWith({{monitorA()}}));
  Pirrelink link;
  Pirrelink::DisplayEDIDInfo a = kA;
  ASSERT_EQ(link.SetPanelBrightness(a, 300), 0);
  const Json brightness = (*platform::loadDesk())["panel"]["brightness"];
  EXPECT_EQ(brightness, (Json{{"policy", 0}, {"ac", 44}, {"dc", 44}}));
  Pirrelink::DisplayEDIDInfo nobody = identity(L"nobody", L"none");
  EXPECT_EQ(link.SetPanelBrightness(nobody, 10), -2);
  platform::editDesk([](Json& d) {
    d.erase("panel");  // a computer without a built-in panel
    return true;
  });
  EXPECT_EQ(link.SetPanelBrightness(a, 10), -1);
}

TEST_F(PirrelinkEndToEnd, ServiceThatWentAwayIsStartedAgain) {
  ScopedDesk desk(deskWith({{monitorA()}}));
  Pirrelink link;
  endServices();
  ASSERT_TRUE(runningServices().empty());
  Pirrelink::DisplayEDIDInfo a = kA;
  Pirrelink::JobData job = getJob(0x12);
  EXPECT_EQ(link.ProcessVCP(a, job), 0);
  EXPECT_EQ(job.value, 40);
  EXPECT_EQ(runningServices().size(), 1u);
}

TEST_F(PirrelinkEndToEnd, TwoObjectsOfOneProcessShareTheService) {
  ScopedDesk desk(deskWith({{monitorA()}}));
  auto first = std::make_unique<Pirrelink>();
  Pirrelink second;
  first.reset();  // the process still holds an object: no release yet
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(runningServices().size(), 1u);
  std::vector<Pirrelink::DisplayEDIDInfo> monitors;
  EXPECT_EQ(second.GetAllDisplayEDID(monitors), 0);
  EXPECT_EQ(monitors.size(), 1u);
}

TEST_F(PirrelinkEndToEnd, SampleDesk) {
  std::ifstream in(PIRREL_SAMPLE_DESK);
  ASSERT_TRUE(in);
  ScopedDesk desk(Json::parse(in));
  Pirrelink link;
  std::vector<Pirrelink::DisplayEDIDInfo> monitors;
  ASSERT_EQ(link.GetAllDisplayEDID(monitors), 0);
  std::vector<std::wstring> names;
  for (const auto& m : monitors) names.push_back(m.modelName + L"/" + m.serialNumber);
  EXPECT_EQ(names.size(), 4u);
  struct Case {
    std::wstring model, serial;
    int value;
  };
  for (const Case& c : {Case{L"KW27Q Series", L"KWZ27Q0012345", 0x0F00}, Case{L"KW32U Series", L"KWZ32U0067890", 0x560F00},
                        Case{L"KW34W Series", L"KWZ34W001122", 0x0102}}) {
    auto it = std::find_if(monitors.begin(), monitors.end(),
                           [&](const auto& m) { return m.modelName == c.model && m.serialNumber == c.serial; });
    ASSERT_NE(it, monitors.end());
    Pirrelink::JobData job = getJob(0xC9);
    EXPECT_EQ(link.ProcessVCP(*it, job), 0);
    EXPECT_EQ(job.value, c.value);
  }
  EXPECT_TRUE(std::any_of(monitors.begin(), monitors.end(),
                          [](const auto& m) { return m.modelName == L"OfficeView 24"; }));
}

TEST_F(PirrelinkEndToEnd, GivesUpWithinItsBoundWhenNoServiceCanStart) {
  ScopedDesk desk(deskWith({{monitorA()}}));
  // Every Pirrel started now fails its set-up: the endpoint is taken.
  platform::rpc::EndpointLock taken;
  ASSERT_EQ(taken.acquire("Pirrelink"), 0);
  const auto started = std::chrono::steady_clock::now();
  auto link = std::make_unique<Pirrelink>();
  const auto elapsed = std::chrono::steady_clock::now() - started;
  EXPECT_GE(elapsed, std::chrono::milliseconds(4500));
  EXPECT_LT(elapsed, std::chrono::milliseconds(8000));
  std::vector<Pirrelink::DisplayEDIDInfo> monitors;
  EXPECT_EQ(link->GetAllDisplayEDID(monitors), -1);  // tries again within a shorter bound
  EXPECT_TRUE(waitUntil([] { return runningServices().empty(); }));  // each one ended itself
  taken.release();
  EXPECT_EQ(link->GetAllDisplayEDID(monitors), 0);  // the next call starts and registers
  EXPECT_EQ(monitors.size(), 1u);
}

}  // namespace
