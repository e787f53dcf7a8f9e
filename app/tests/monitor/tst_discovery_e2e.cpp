// Discovery end to end: the monitor manager over the real monitor-control
// library, its video-port client and a Pirrel service on a desk.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "MonitorTestSupport.h"
#include "analytics/CGoogleAnalyticsEnum.h"
#include "analytics/CGoogleAnalyticsManager.h"
#include "monitor/CConnectMonicoreEntry.h"
#include "monitor/CMonitorFirmwareVersionConverter.h"
#include "monitor/CMonitorInfo.h"
#include "monitor/CMonitorManager.h"
#include "monitor/CMonitorListModel.h"
#include "monitor/CMonitorModelNameConverter.h"
#include "monitor/CMonitorModule.h"
#include "platform/desk.h"
#include "platform/edidbuilder.h"
#include "platform/process.h"
#include "platform/testing/testenv.h"
#include "platform/text.h"

namespace {

using platform::Json;
using R = CMonitorInfoEnum;

// Reads and parses the file on every call, so a test can change its copy without affecting
// another.
Json sampleDesk() {
  std::ifstream in(TAVIMO_SAMPLE_DESK);
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

// One adapter with one monitor of the maker, built from the sample's first.
Json makerAdapter(const Json& sample, int n, const std::string& serial, int x) {
  // Works on a copy, so the sample stays as it was and can serve for the next adapter.
  Json adapter = sample["adapters"][0];
  // For n = 2 this is \\.\DISPLAY2. The monitor's device name below extends it, which ties the
  // monitor to its adapter.
  const std::string display = "\\\\.\\DISPLAY" + std::to_string(n);
  adapter["deviceName"] = display;
  adapter["primary"] = n == 1;
  adapter["adapterId"] = n;
  adapter["mode"]["x"] = x;
  Json& monitor = adapter["monitors"][0];
  monitor["id"] = "M" + std::to_string(n);
  monitor["deviceName"] = display + "\\Monitor0";
  monitor["deviceId"] =
      "MONITOR\\KWZ2701\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\000" + std::to_string(n);
  // The EDID is built anew because the copied one would give every adapter the serial number of
  // the sample's first monitor.
  platform::EdidFields fields;
  fields.modelName = "KW27Q Series";
  fields.serialText = serial;
  monitor["edid"] = platform::toHex(platform::buildEdid(fields));
  return adapter;
}

// Returns a reference into the desk, so edits land in it directly; it is valid only until the
// arrays are changed. An unknown id throws, so a mistyped one cannot pass unnoticed.
Json& monitorById(Json& desk, const std::string& id) {
  for (Json& adapter : desk["adapters"]) {
    for (Json& monitor : adapter["monitors"]) {
      if (monitor["id"] == id) return monitor;
    }
  }
  throw std::runtime_error("no monitor " + id);
}

// DDC/CI calls that reached monitor `target` (all calls, or the VCP gets of
// one code such as "0xC9").
int journalCount(const std::string& target, const std::string& getCode = "") {
  int n = 0;
  for (const Json& line : platform::readJournal()) {
    // The defaults make a line without these keys count as a mismatch instead of an error.
    if (line.value("facility", "") != "monitorconfig" || line.value("target", "") != target) {
      continue;
    }
    if (!getCode.empty()) {
      if (line.value("call", "") != "getVcpFeature") continue;
      const Json detail = line.value("detail", Json::object());
      if (detail.value("code", "") != getCode) continue;
    }
    ++n;
  }
  return n;
}

class RecordingAnalytics : public CGoogleAnalyticsManager {
 public:
  void postEvent(const int& type, const QVariantList& arguments) override {
    types.push_back(type);
    // value(0) on an empty argument list gives an invalid variant and so an empty string list. One
    // entry is added to both vectors on each call, which keeps their indexes in step.
    lists.push_back(arguments.value(0).toStringList());
  }
  std::vector<int> types;
  std::vector<QStringList> lists;
};

class DiscoveryEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp leaves out the test body, but TearDown still runs; there manager_ is null
    // and resetting it does nothing.
    if (!std::ifstream(platform::testing::binDir() + "/Pirrel")) {
      GTEST_SKIP() << "Pirrel is not built";
    }
  }

  // Writes the desk, then builds the manager as the composition root does.
  void start(const Json& desk) {
    // The desk comes first, so that it is in place before the manager and its entry exist.
    desk_ = std::make_unique<platform::testing::ScopedDesk>(desk);
    manager_ = std::make_unique<CMonitorManager>(
        std::make_shared<CConnectMonicoreEntry>(),
        std::make_shared<CMonitorFirmwareVersionConverter>(),
        std::make_shared<CMonitorModelNameConverter>());
    analytics_ = std::make_shared<RecordingAnalytics>();
    manager_->setGoogleAnalyticsManager(analytics_);
  }

  void TearDown() override {
    // The library's client releases the service as the entry goes away, and
    // the service then stops; whatever still runs after a grace is ended.
    manager_.reset();
    // The manager is already gone here, while desk_ lives until the fixture is destroyed, so the
    // service shuts down with its desk still present.
    const int ended = endLeftoverServices("Pirrel.exe", 3000);
    if (ended > 0) std::fprintf(stderr, "ended %d Pirrel left running\n", ended);
  }

  QString text(int index, int role) {
    return manager_->getMonitorListModelRoleValueByIndex(index, role).toString();
  }

  // Declared first and so destroyed last: messages logged while the other members go away are
  // still caught.
  MessageCapture log;
  std::unique_ptr<platform::testing::ScopedDesk> desk_;
  std::unique_ptr<CMonitorManager> manager_;
  std::shared_ptr<RecordingAnalytics> analytics_;
};

TEST_F(DiscoveryEndToEnd, SampleDeskListsTheMakersMonitors) {
  start(sampleDesk());
  QSignalSpy changed(manager_.get(), &CMonitorManager::monitorListChanged);
  manager_->catchMonitors();
  EXPECT_EQ(changed.count(), 1);
  // The captured log is printed on a mismatch, since it tells which step of the discovery gave up.
  ASSERT_EQ(manager_->getMonitorCount(), 3) << log.messages().join('\n').toStdString();
  EXPECT_EQ(text(0, R::ModelNameRole), "KW27Q");
  EXPECT_EQ(text(0, R::SerialNumberRole), "KWZ27Q0012345");
  EXPECT_EQ(text(0, R::ResolutionXRole), "2560");
  EXPECT_EQ(text(0, R::ResolutionYRole), "1440");
  EXPECT_EQ(text(0, R::VerticalFrequencyRole), "144");
  EXPECT_EQ(text(0, R::FirmwareVersionRole), "M015");
  EXPECT_EQ(text(0, R::PositionXRole), "0");
  EXPECT_EQ(text(1, R::ModelNameRole), "KW32U");
  EXPECT_EQ(text(1, R::SerialNumberRole), "KWZ32U0067890");
  EXPECT_EQ(text(1, R::ResolutionXRole), "3840");
  EXPECT_EQ(text(1, R::VerticalFrequencyRole), "60");
  EXPECT_EQ(text(1, R::FirmwareVersionRole), "V015");
  EXPECT_EQ(text(1, R::PositionXRole), "2560");
  EXPECT_EQ(text(2, R::ModelNameRole), "KW34W");
  EXPECT_EQ(text(2, R::SerialNumberRole), "KWZ34W001122");
  EXPECT_EQ(text(2, R::ResolutionXRole), "3440");
  EXPECT_EQ(text(2, R::VerticalFrequencyRole), "100");
  EXPECT_EQ(text(2, R::FirmwareVersionRole), "V001");
  // The monitors stand side by side, so the third begins at the sum of the widths before it: 2560
  // + 3840 = 6400.
  EXPECT_EQ(text(2, R::PositionXRole), "6400");
  EXPECT_EQ(manager_->getConnectedModelNames(), (QSet<QString>{"KW27Q", "KW32U", "KW34W"}));
  EXPECT_EQ(log.count("[ CMonitorManager::catchMonitors ] Monitor index: "), 3);
  EXPECT_EQ(journalCount("C"), 0);  // the other maker's monitor is never asked
  // Asserted, not just expected, because the next line reads the first list and needs it to exist.
  ASSERT_EQ(analytics_->types, std::vector<int>{CGoogleAnalyticsEnum::MonitorConnected});
  EXPECT_EQ(analytics_->lists[0], (QStringList{"KW27Q", "KW32U", "KW34W"}));

  // A second run rediscovers through the same entry and reports nothing more.
  manager_->catchMonitors();
  EXPECT_EQ(manager_->getMonitorCount(), 3);
  // The list is built again, but the connection event is not posted a second time.
  EXPECT_EQ(analytics_->types.size(), 1u);
}

TEST_F(DiscoveryEndToEnd, NoMakerMonitorGivesAnEmptyListAndStillReports) {
  Json desk = sampleDesk();
  // Copied out before the array is replaced below. This adapter carries the other maker's monitor
  // and becomes primary, being the only one left.
  Json other = desk["adapters"][2];
  other["primary"] = true;
  desk["adapters"] = Json::array({other});
  desk["usbHubs"] = Json::array();
  start(desk);
  QSignalSpy changed(manager_.get(), &CMonitorManager::monitorListChanged);
  manager_->catchMonitors();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(manager_->getMonitorCount(), 0);
  EXPECT_TRUE(manager_->getConnectedModelNames().isEmpty());
  // A discovery that works but finds nothing still posts its event, with an empty list; only a
  // failed init posts none.
  ASSERT_EQ(analytics_->types, std::vector<int>{CGoogleAnalyticsEnum::MonitorConnected});
  EXPECT_EQ(analytics_->lists[0], QStringList());
}

TEST_F(DiscoveryEndToEnd, FiveMakerMonitorsListTheFirstFour) {
  const Json sample = sampleDesk();
  Json desk = sample;
  desk["adapters"] = Json::array();
  desk["usbHubs"] = Json::array();
  for (int n = 1; n <= 5; ++n) {
    // Serial numbers end in 1 to 5 and each monitor starts 2560 further right, so the fourth is at
    // 7680. Number and position together show which four were kept and in what order.
    desk["adapters"].push_back(makerAdapter(sample, n, "KWZ27Q000000" + std::to_string(n),
                                            (n - 1) * 2560));
  }
  start(desk);
  manager_->catchMonitors();
  ASSERT_EQ(manager_->getMonitorCount(), 4) << log.messages().join('\n').toStdString();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(text(i, R::SerialNumberRole), QStringLiteral("KWZ27Q000000%1").arg(i + 1));
    EXPECT_EQ(text(i, R::PositionXRole), QString::number(i * 2560));
  }
  EXPECT_EQ(journalCount("M5"), 0);  // the walk stopped before the fifth
}

TEST_F(DiscoveryEndToEnd, FrequencyThatFailsOnceIsReadOnTheSecondTry) {
  Json desk = sampleDesk();
  // Makes only the first read of 0xAE on monitor A fail; the second gets the value set below,
  // where 5994 stands for 59.94 Hz.
  monitorById(desk, "A")["ddc"]["inject"] =
      Json::array({{{"op", "get"}, {"code", "0xAE"}, {"count", 1}}});
  monitorById(desk, "A")["ddc"]["vcp"]["0xAE"] = {{"cur", 5994}, {"max", 0}};
  start(desk);
  manager_->catchMonitors();
  ASSERT_EQ(manager_->getMonitorCount(), 3);
  // One message for the whole run: A needed a single retry, and the other two monitors answered at
  // once.
  EXPECT_EQ(log.count("[ CMonitorManagerPrivate::getMonitorFrequency ] Get frequency zero"), 1);
  EXPECT_EQ(text(0, R::VerticalFrequencyRole), "59.94");
  EXPECT_EQ(text(1, R::VerticalFrequencyRole), "60");
  EXPECT_EQ(text(2, R::VerticalFrequencyRole), "100");
}

TEST_F(DiscoveryEndToEnd, FirmwareThatReadsZeroTwiceShowsNoVersion) {
  Json desk = sampleDesk();
  // The read itself succeeds and returns zero, so it is tried once more, but no failure is logged.
  monitorById(desk, "A")["ddc"]["vcp"]["0xC9"] = {{"cur", 0}, {"max", 0}};
  start(desk);
  manager_->catchMonitors();
  ASSERT_EQ(manager_->getMonitorCount(), 3);
  EXPECT_EQ(text(0, R::FirmwareVersionRole), "-");
  EXPECT_EQ(text(1, R::FirmwareVersionRole), "V015");
  EXPECT_EQ(text(2, R::FirmwareVersionRole), "V001");
  EXPECT_EQ(log.count("Fail to get firmware version value"), 0);
  EXPECT_EQ(journalCount("A", "0xC9"), 2) << "two reads of VCP 0xC9";
}

TEST_F(DiscoveryEndToEnd, FailingInitGivesAnEmptyListAndNoReport) {
  Json desk = sampleDesk();
  desk["adapters"] = Json::array();  // no display: the enumeration fails
  desk["usbHubs"] = Json::array();
  start(desk);
  QSignalSpy changed(manager_.get(), &CMonitorManager::monitorListChanged);
  manager_->catchMonitors();
  // The change signal comes even when init fails, so a listener always learns that the run has
  // ended.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(manager_->getMonitorCount(), 0);
  EXPECT_EQ(log.count("[ CMonitorManager::catchMonitors ] Fail to init Monicore"), 1);
  EXPECT_TRUE(analytics_->types.empty());

  // The monitors come back: the next run lists them and reports.
  platform::editDesk([](Json& d) {
    // Restores the adapters only; the hubs stay empty, and the three monitors are found without
    // them.
    d["adapters"] = sampleDesk()["adapters"];
    platform::markDisplayChanged(d);
    return true;
  });
  manager_->catchMonitors();
  EXPECT_EQ(manager_->getMonitorCount(), 3);
  // The failed run did not use up the one report, so it is posted now.
  EXPECT_EQ(analytics_->types.size(), 1u);
}

// The program keeps its modules until its static objects are destroyed; the
// service registration must not wait for that.
TEST_F(DiscoveryEndToEnd, QuittingTheApplicationReleasesTheService) {
  start(sampleDesk());
  // A manager of its own, because the module and the list model share ownership of it, while the
  // fixture's manager has a single owner.
  auto manager = std::make_shared<CMonitorManager>(
      std::make_shared<CConnectMonicoreEntry>(),
      std::make_shared<CMonitorFirmwareVersionConverter>(),
      std::make_shared<CMonitorModelNameConverter>());
  CMonitorModule module(manager, std::make_shared<CMonitorListModel>(manager));
  module.syncMonitors();
  ASSERT_EQ(manager->getMonitorCount(), 3);

  // Queued, since quit() has no effect before the event loop runs; exec() then starts and ends
  // almost at once.
  QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
  QCoreApplication::exec();
  // The module still lives, but its service has stopped on its own.
  EXPECT_EQ(endLeftoverServices("Pirrel.exe", 3000), 0);
  // The list stays readable after the service has gone.
  EXPECT_EQ(manager->getMonitorCount(), 3);
}

}  // namespace
