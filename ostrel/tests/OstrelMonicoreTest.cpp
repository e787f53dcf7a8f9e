// Monicore on the sample desk with the real services: its USB-hub path
// (Ostrelink, Ostrel, the simulated bridge) finds the monitor behind hub H1
// in both hub modes, and that monitor's hub commander reads and writes its
// brightness.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "monicore/Displayer.h"
#include "monicore/MonicoreEntry.h"
#include "platform/testing/testenv.h"
#include "support/OstrelTestDesk.h"

namespace ostrel {
namespace {

using namespace ostreltest;
using platform::testing::ScopedDesk;

// The serial the hub answers carries 12 characters.
constexpr size_t kHubSerialLength = 12;

Json sampleDesk() {
  std::ifstream in(OSTREL_SAMPLE_DESK);
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

struct HubMonitor {
  std::wstring serial;
  std::string id;
};

// The sample desk, and the monitor behind its hub H1. A sample desk whose H1
// monitor cannot be matched (its serial is not 12 characters) gets a fourth
// monitor of the maker behind H1, right of the others.
Json deskWithHubMonitor(HubMonitor* out) {
  Json desk = sampleDesk();
  Json& h1 = desk["usbHubs"][0];
  const std::string serial = h1.value("serial", "");
  if (serial.size() == kHubSerialLength) {
    out->id = h1.value("monitor", "");
    out->serial = platform::fromUtf8(serial);
    return desk;
  }
  TestMonitor d = scalerMonitor("D", "KW27Q Series", "KWZ27Q778899");
  d.productCode = 0x2702;
  int right = 0;
  for (const auto& adapter : desk["adapters"]) {
    const Json& mode = adapter["mode"];
    right = std::max(right, mode.value("x", 0) + mode.value("width", 0));
  }
  const std::string name = "\\\\.\\DISPLAY" + std::to_string(desk["adapters"].size() + 1);
  Json adapter{{"deviceName", name},
               {"primary", false},
               {"attachedToDesktop", true},
               {"adapterId", 1},
               {"sourceId", desk["adapters"].size()},
               {"mode", {{"width", d.width}, {"height", d.height}, {"orientation", 0}, {"frequency", 60},
                         {"bitsPerPel", 32}, {"x", right}, {"y", 0}}},
               {"modes", Json::array({{{"width", d.width}, {"height", d.height}, {"frequency", 60}}})},
               {"monitors", Json::array({pirreltest::monitorJson(d, 9, name, 0)})}};
  desk["adapters"].push_back(adapter);
  h1["monitor"] = "D";
  h1["serial"] = d.serial;
  out->id = "D";
  out->serial = platform::fromUtf8(d.serial);
  return desk;
}

int deskBrightness(const std::string& id) {
  auto desk = platform::loadDesk();
  Json copy = *desk;
  Json* m = pirreltest::findMonitor(copy, id);
  return m ? (*m)["ddc"]["vcp"]["0x10"]["cur"].get<int>() : -1;
}

// The Displayer of the hub's monitor (matched by its serial number).
Displayer* hubDisplayer(MonicoreEntry& entry, const HubMonitor& hub) {
  for (Displayer* displayer : entry.displayer_vector) {
    DisplayInfoWin info;
    displayer->GetDisplayInfo(info);
    if (info.serialNumber == hub.serial) return displayer;
  }
  return nullptr;
}

class OstrelMonicore : public ::testing::Test {
 protected:
  OstrelMonicore() : desk_(deskWithHubMonitor(&hub_)) {}
  void TearDown() override {
    EXPECT_EQ(violations(), 0) << "the bridge saw a violation";
    platform::testing::endServicesOfThisTest(5000);
  }

  void readAndWriteBrightness(Displayer* displayer) {
    ASSERT_NE(displayer, nullptr);
    ASSERT_NE(displayer->usbHubCommander, nullptr);
    ASSERT_TRUE(displayer->Switch(ControlCommandPathUSBHub));
    int value = -1;
    ASSERT_TRUE(displayer->mccsImageSet.GetBrightness(value));
    EXPECT_EQ(value, deskBrightness(hub_.id));
    platform::clearJournal();
    ASSERT_TRUE(displayer->mccsImageSet.SetBrightness(30));
    EXPECT_TRUE(waitUntil([&] { return deskBrightness(hub_.id) == 30; }));
    EXPECT_FALSE(bridgeLines("WriteI2C", "H1").empty()) << "the write did not go over the hub";
    ASSERT_TRUE(displayer->mccsImageSet.GetBrightness(value));
    EXPECT_EQ(value, 30);
  }

  HubMonitor hub_;
  ScopedDesk desk_;
};

TEST_F(OstrelMonicore, BothPathsMatchTheHubsMonitorAndItsHubCommanderReadsAndWritesBrightness) {
  MonicoreEntry entry;
  entry.EnableRuntimeLog(false);
  const MonicoreInitResult result = entry.Init(MonicoreInitBoth);
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.usbHubMonitors, std::vector<std::wstring>{L" " + hub_.serial});
  ASSERT_TRUE(entry.ObtainControlHandler());
  int withHub = 0;
  for (Displayer* displayer : entry.displayer_vector) withHub += displayer->usbHubCommander ? 1 : 0;
  EXPECT_EQ(withHub, 1);
  readAndWriteBrightness(hubDisplayer(entry, hub_));
}

TEST_F(OstrelMonicore, AHubOnlyInitAfterTheVideoPortOneMatchesTheHubsMonitor) {
  MonicoreEntry entry;
  entry.EnableRuntimeLog(false);
  ASSERT_TRUE(entry.Init(MonicoreInitVideoPort).success);
  const MonicoreInitResult result = entry.Init(MonicoreInitUSBHub);
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.usbHubMonitors, std::vector<std::wstring>{L" " + hub_.serial});
  ASSERT_TRUE(entry.ObtainControlHandler());
  Displayer* displayer = hubDisplayer(entry, hub_);
  ASSERT_NE(displayer, nullptr);
  EXPECT_EQ(displayer->videoPortCommander, nullptr);  // the hub path only
  readAndWriteBrightness(displayer);
}

}  // namespace
}  // namespace ostrel
