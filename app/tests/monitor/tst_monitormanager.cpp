// Discovery runs of the monitor manager against a scripted bridge.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtConcurrent>
#include <atomic>
#include <chrono>

#include "MonitorTestSupport.h"
#include "analytics/CGoogleAnalyticsEnum.h"
#include "analytics/CGoogleAnalyticsManager.h"
#include "monitor/CMonitorFirmwareVersionConverter.h"
#include "monitor/CMonitorInfo.h"
#include "monitor/CMonitorManager.h"
#include "monitor/CMonitorModelNameConverter.h"

namespace {

// Stands in for the analytics manager and keeps a copy of each posted event, so a test can check
// the number, type and arguments after the runs.
class RecordingAnalytics : public CGoogleAnalyticsManager {
 public:
  struct Event {
    int type;
    QVariantList arguments;
  };
  void postEvent(const int& type, const QVariantList& arguments) override {
    events.push_back({type, arguments});
  }
  std::vector<Event> events;
};

// The manager is a plain member with a fresh state for each test, which matters because it
// remembers whether it has already reported to analytics. The entry is shared with it, so a test
// can script the next run and read the call counters afterwards.
class MonitorManagerTest : public ::testing::Test {
 protected:
  MonitorManagerTest()
      : entry(std::make_shared<ScriptedMonicoreEntry>()),
        manager(entry, std::make_shared<CMonitorFirmwareVersionConverter>(),
                std::make_shared<CMonitorModelNameConverter>()) {}

  // The index counts the monitors that were kept, not those the bridge offers.
  QVariant role(int index, int role) {
    return manager.getMonitorListModelRoleValueByIndex(index, role);
  }

  std::shared_ptr<ScriptedMonicoreEntry> entry;
  CMonitorManager manager;
  MessageCapture log;
};

using R = CMonitorInfoEnum;

// Of the four scripted monitors only the second and third carry the maker's exact letters. They
// become rows 0 and 1, so the row of a monitor can differ from its place in the bridge.
TEST_F(MonitorManagerTest, KeepsTheMakersMonitorsWithTheirFields) {
  ScriptedMonitor other;
  other.vendor = QStringLiteral("ACM");
  other.model = QStringLiteral("OfficeView 24");
  ScriptedMonitor b;
  b.model = QStringLiteral("KW32U Series");
  b.serial = QStringLiteral("KWZ32U0067890");
  b.width = 3840;
  b.height = 2160;
  b.x = 2560;
  b.frequencies = {59.94f};
  // The pair holds the success of the call and the raw value. 0x56 is the ASCII code of V and 0x0F
  // is 15, which agrees with the V015 expected below.
  b.firmware = {{true, 0x560F00}};
  ScriptedMonitor lowerCase;  // the maker's letters count with their case
  lowerCase.vendor = QStringLiteral("kwz");
  lowerCase.model = QStringLiteral("KW27Q Series");
  entry->monitors = {other, ScriptedMonitor{}, b, lowerCase};

  QSignalSpy changed(&manager, &CMonitorManager::monitorListChanged);
  manager.catchMonitors();

  // One signal for the whole run, not one for each monitor found.
  EXPECT_EQ(changed.count(), 1);
  ASSERT_EQ(manager.getMonitorCount(), 2);
  EXPECT_EQ(entry->createCalls, 1);
  EXPECT_EQ(role(0, R::ModelNameRole).toString(), "KW27Q");
  EXPECT_EQ(role(0, R::SerialNumberRole).toString(), "KWZ27Q0012345");
  EXPECT_EQ(role(0, R::ResolutionXRole).toInt(), 2560);
  EXPECT_EQ(role(0, R::ResolutionYRole).toInt(), 1440);
  EXPECT_EQ(role(0, R::VerticalFrequencyRole).toString(), "144");
  EXPECT_EQ(role(0, R::FirmwareVersionRole).toString(), "M015");
  EXPECT_EQ(role(1, R::ModelNameRole).toString(), "KW32U");
  EXPECT_EQ(role(1, R::VerticalFrequencyRole).toString(), "59.94");
  EXPECT_EQ(role(1, R::FirmwareVersionRole).toString(), "V015");
  EXPECT_EQ(role(1, R::PositionXRole).toInt(), 2560);
  EXPECT_EQ(role(1, R::PositionYRole).toInt(), 0);
  EXPECT_EQ(manager.getConnectedModelNames(), (QSet<QString>{"KW27Q", "KW32U"}));
  // QDebug puts quotes around strings and a space between streamed items, hence the escaped quotes
  // and the double space. Changing how the message is split into pieces changes this text.
  EXPECT_EQ(log.count("Monitor index:  1 / SN: \"KWZ27Q0012345\" / Model Name: \"KW27Q\""), 1)
      << log.messages().join('\n').toStdString();
  EXPECT_EQ(log.count("resolutionX: 3840  Y: 2160  vertical frequency: 59.94  firmware version: "
                      "\"V015\""),
            1)
      << log.messages().join('\n').toStdString();

  // A second run uses the same library entry again.
  manager.catchMonitors();
  // The entry is created once and kept, while its init is called at the start of each run, so
  // after two runs the counts are 1 and 2.
  EXPECT_EQ(entry->createCalls, 1);
  EXPECT_EQ(entry->initCalls, 2);
}

// The two kinds of report differ: the signal comes after both runs, but the analytics event only
// after the first one, even though its list is empty.
TEST_F(MonitorManagerTest, NoMakerMonitorStillReportsOnceWithAnEmptyList) {
  auto analytics = std::make_shared<RecordingAnalytics>();
  manager.setGoogleAnalyticsManager(analytics);
  ScriptedMonitor other;
  other.vendor = QStringLiteral("ACM");
  entry->monitors = {other};

  QSignalSpy changed(&manager, &CMonitorManager::monitorListChanged);
  manager.catchMonitors();
  manager.catchMonitors();

  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(manager.getMonitorCount(), 0);
  EXPECT_TRUE(manager.getConnectedModelNames().isEmpty());
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].type, CGoogleAnalyticsEnum::MonitorConnected);
  // The model names travel as one argument holding a string list, so an empty list still gives one
  // argument.
  ASSERT_EQ(analytics->events[0].arguments.size(), 1);
  EXPECT_EQ(analytics->events[0].arguments[0].toStringList(), QStringList());
  // A monitor of another vendor is dropped before its frequency is read, which spares the slow
  // retries.
  EXPECT_EQ(entry->frequencyCalls, 0);
}

// Five matching monitors are offered with serials SN0 to SN4. The first four are kept in bridge
// order.
TEST_F(MonitorManagerTest, ListsOnlyTheFirstFourMakerMonitors) {
  for (int i = 0; i < 5; ++i) {
    ScriptedMonitor m;
    m.serial = QStringLiteral("SN%1").arg(i);
    entry->monitors.push_back(m);
  }
  auto analytics = std::make_shared<RecordingAnalytics>();
  manager.setGoogleAnalyticsManager(analytics);
  manager.catchMonitors();

  ASSERT_EQ(manager.getMonitorCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(role(i, R::SerialNumberRole).toString(), QStringLiteral("SN%1").arg(i));
  }
  // The fifth monitor is not even loaded: the run stops at the limit instead of trimming a longer
  // list afterwards.
  EXPECT_EQ(entry->loaded, (std::vector<int>{0, 1, 2, 3}));
  ASSERT_EQ(analytics->events.size(), 1u);
  // Unlike the set from getConnectedModelNames(), the analytics list keeps duplicates, one name
  // for each listed monitor.
  EXPECT_EQ(analytics->events[0].arguments[0].toStringList(),
            (QStringList{"KW27Q", "KW27Q", "KW27Q", "KW27Q"}));
}

TEST_F(MonitorManagerTest, RetriesAFrequencyThatReadsZeroOnce) {
  ScriptedMonitor m;
  // Successive reads take successive values: the first gives 0 and causes a retry, the second
  // gives 60 and is kept.
  m.frequencies = {0.0f, 60.0f};
  entry->monitors = {m};
  manager.catchMonitors();
  // Asserted rather than expected, because the time check below indexes two entries.
  ASSERT_EQ(entry->frequencyCalls, 2);
  EXPECT_EQ(log.count("Get frequency zero"), 1);
  // The short text and the full text with its prefix are both counted once, so no other message
  // mentions a zero frequency.
  EXPECT_EQ(log.count("[ CMonitorManagerPrivate::getMonitorFrequency ] Get frequency zero"), 1);
  EXPECT_GE(entry->frequencyTimes[1] - entry->frequencyTimes[0], scaledRetryWait())
      << "the second try waits";
  EXPECT_EQ(role(0, R::VerticalFrequencyRole).toString(), "60");
}

TEST_F(MonitorManagerTest, AFrequencyThatNeverReadsShowsADash) {
  ScriptedMonitor m;
  // A single scripted value serves both tries, so the retry reads zero again and the limit of two
  // tries is reached.
  m.frequencies = {0.0f};
  entry->monitors = {m};
  manager.catchMonitors();
  ASSERT_EQ(entry->frequencyCalls, 2);
  EXPECT_EQ(log.count("Get frequency zero"), 2);
  ASSERT_EQ(entry->vcpCalls, 1);
  EXPECT_GE(entry->frequencyTimes[1] - entry->frequencyTimes[0], scaledRetryWait());
  // The firmware read follows the frequency reads, so its time stamp shows how long the run paused
  // after the second zero.
  EXPECT_GE(entry->vcpTimes[0] - entry->frequencyTimes[1], scaledRetryWait())
      << "the second zero waits too";
  ASSERT_EQ(manager.getMonitorCount(), 1);
  EXPECT_EQ(role(0, R::VerticalFrequencyRole).toString(), " - ");
}

TEST_F(MonitorManagerTest, FirmwareReadingZeroTwiceIsTriedTwiceWithoutWarning) {
  ScriptedMonitor m;
  // The call succeeds but yields zero. That counts as a failed try, with a retry and a wait, yet
  // the warning is kept for calls that fail.
  m.firmware = {{true, 0}};
  entry->monitors = {m};
  manager.catchMonitors();
  // No bridge call follows the last try, so the end of the run is the only mark against which its
  // wait can be measured. Take the time before anything else.
  const auto end = std::chrono::steady_clock::now();
  ASSERT_EQ(entry->vcpCalls, 2);
  EXPECT_EQ(log.count("Fail to get firmware version value"), 0);
  // Each failed try waits, the last one as well.
  EXPECT_GE(entry->vcpTimes[1] - entry->vcpTimes[0], scaledRetryWait());
  EXPECT_GE(end - entry->vcpTimes[1], scaledRetryWait());
  // The firmware placeholder is a bare dash, whereas the frequency one has a space on each side.
  EXPECT_EQ(role(0, R::FirmwareVersionRole).toString(), "-");
}

TEST_F(MonitorManagerTest, FailedFirmwareCallWarnsAndTheSecondTryCounts) {
  ScriptedMonitor m;
  // The first try fails outright and warns, the second returns 0x0105. Its 01 byte agrees with the
  // 001 in the expected text, and the 05 below it does not show.
  m.firmware = {{false, 0}, {true, 0x0105}};
  entry->monitors = {m};
  manager.catchMonitors();
  EXPECT_EQ(entry->vcpCalls, 2);
  EXPECT_EQ(log.count("[ CMonitorManagerPrivate::getFirmwareVersionRawValue ] Fail to get "
                      "firmware version value"),
            1);
  EXPECT_EQ(role(0, R::FirmwareVersionRole).toString(), "M001");
}

TEST_F(MonitorManagerTest, FailedInitEmptiesTheListAndPostsNothingUntilARunSucceeds) {
  auto analytics = std::make_shared<RecordingAnalytics>();
  manager.setGoogleAnalyticsManager(analytics);
  entry->monitors = {ScriptedMonitor{}};
  manager.catchMonitors();
  ASSERT_EQ(manager.getMonitorCount(), 1);

  // Set only after one good run, so the failing run has an old result to clear.
  entry->initResults = {false};
  // Created after the first run, so it counts only the failing one, which must still announce the
  // emptied list.
  QSignalSpy changed(&manager, &CMonitorManager::monitorListChanged);
  manager.catchMonitors();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(manager.getMonitorCount(), 0);
  EXPECT_TRUE(manager.getConnectedModelNames().isEmpty());
  EXPECT_EQ(log.count("[ CMonitorManager::catchMonitors ] Fail to init Monicore"), 1);
  EXPECT_EQ(analytics->events.size(), 1u);  // only the first successful run reported
}

TEST_F(MonitorManagerTest, FirstSuccessfulRunAfterAFailureReports) {
  auto analytics = std::make_shared<RecordingAnalytics>();
  manager.setGoogleAnalyticsManager(analytics);
  entry->monitors = {ScriptedMonitor{}};
  // One result is used for each run. The failed run must not use up the single analytics report,
  // so the event comes with the second.
  entry->initResults = {false, true};
  manager.catchMonitors();
  EXPECT_TRUE(analytics->events.empty());
  manager.catchMonitors();
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].arguments[0].toStringList(), QStringList{"KW27Q"});
}

TEST_F(MonitorManagerTest, OutOfRangeIndexesGiveAnInvalidValueAndAWarning) {
  // With one monitor only index 0 is valid, so -1 and 1 test the nearest values on both sides.
  entry->monitors = {ScriptedMonitor{}};
  manager.catchMonitors();
  EXPECT_FALSE(role(-1, R::ModelNameRole).isValid());
  EXPECT_FALSE(role(1, R::ModelNameRole).isValid());
  EXPECT_EQ(log.count("[ CMonitorManager::getMonitorListModelRoleValueByIndex ] Index: -1  is "
                      "not valid"),
            1);
  EXPECT_EQ(log.count("Index: 1  is not valid"), 1);
}

// Readers on this thread while runs alternate between a list of one monitor
// and a list of three on a pool thread: every read sees one whole result.
TEST_F(MonitorManagerTest, ReadersNeverSeeAHalfBuiltResult) {
  ScriptedMonitor b;
  b.model = "KW32U Series";
  ScriptedMonitor c;
  c.model = "KW49W Series";
  std::vector<ScriptedMonitor> small{ScriptedMonitor{}};
  std::vector<ScriptedMonitor> large{ScriptedMonitor{}, b, c};
  // Tells the reading loop to end. It is atomic because the pool thread sets it while this thread
  // polls it.
  std::atomic<bool> done{false};
  QFuture<void> runs = QtConcurrent::run([&] {
    for (int i = 0; i < 200; ++i) {
      // Only the pool thread touches the entry while the loop runs, and the readers go through the
      // manager alone, so the script needs no lock. The last pass has i = 199, which is odd, so
      // the final list is the small one.
      entry->monitors = (i % 2 == 0) ? large : small;
      manager.catchMonitors();
    }
    done = true;
  });
  int reads = 0;
  while (!done) {
    const QSet<QString> names = manager.getConnectedModelNames();
    // An empty set is allowed because reads can come before the first run has finished. Names and
    // count are checked separately, since a run may complete between the two calls.
    EXPECT_TRUE(names == QSet<QString>({"KW27Q"}) || names == QSet<QString>({"KW27Q", "KW32U", "KW49W"}) ||
                names.isEmpty());
    const int count = manager.getMonitorCount();
    EXPECT_TRUE(count == 0 || count == 1 || count == 3) << count;
    ++reads;
  }
  // The lambda refers to locals of this test, so it must have returned before they go out of
  // scope.
  runs.waitForFinished();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(manager.getMonitorCount(), 1);
}

}  // namespace
