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

Json sampleDesk() {
  std::ifstream in(OSTREL_SAMPLE_DESK);
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

// The monitor behind the sample desk's hub H1: its desk id and the serial
// number the hub answers (the monitor's own, 12 characters).
struct HubMonitor {
  std::string id;
  std::wstring serial;
};

HubMonitor hubMonitorOf(const Json& desk) {
  const Json& h1 = desk["usbHubs"][0];
  return {h1.value("monitor", ""), platform::fromUtf8(h1.value("serial", ""))};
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
  OstrelMonicore() : hub_(hubMonitorOf(sampleDesk())), desk_(sampleDesk()) {}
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
  Displayer* displayer = hubDisplayer(entry, hub_);
  ASSERT_NE(displayer, nullptr);
  DisplayInfoWin info;
  displayer->GetDisplayInfo(info);
  EXPECT_EQ(info.modelName, L"KW34W Series");  // the fourth monitor, right of the others
  EXPECT_NE(displayer->videoPortCommander, nullptr);
  readAndWriteBrightness(displayer);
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
