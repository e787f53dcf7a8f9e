// The fetchers and the remote data manager against the sample catalogue
// server (over TLS with verification on), with faults from the server.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "CatalogueServerProcess.h"
#include "EventWait.h"
#include "LogCapture.h"
#include "core/CEventPumpingWait.h"
#include "core/CQThreadPoolConnector.h"
#include "core/CQTimerConnector.h"
#include "core/CThreadPoolManager.h"
#include "net/CurlTransfer.h"
#include "remote/CApplicationDataHandler.h"
#include "remote/CApplicationListDataHandler.h"
#include "remote/CApplicationSupportMonitorHandler.h"
#include "remote/CJsonObject.h"
#include "remote/CRemoteApplicationDataFetchTask.h"
#include "remote/CRemoteApplicationDataFetcher.h"
#include "remote/CRemoteApplicationDataFetcherFactory.h"
#include "remote/CRemoteApplicationListFetcher.h"
#include "remote/CRemoteDataFetcher.h"
#include "remote/CRemoteDataManager.h"
#include "remote/CRemoteDataModule.h"
#include "remote/CRemoteExploreContentFetcher.h"
#include "remote/CRemoteInfo.h"
#include "remote/ExploreMediaStore.h"

namespace {

// Comparisons with this list are ordered, so it holds the names in the order in which the sample
// list document gives them. Tests that lose one application remove it from a copy and expect the
// rest in the same order.
const QStringList kOfficial = {"DisplayTuner", "ColorSense", "GameBoost", "PanelPilot"};

// Counts the starts but still runs the real timer, so a test can check the interval asked for and
// also wait for the timeout itself.
class CountingTimer : public CQTimerConnector {
 public:
  void start(const int& intervalMs) override {
    ++starts;
    lastInterval = intervalMs;
    CQTimerConnector::start(intervalMs);
  }
  int starts = 0;
  int lastInterval = 0;
};

// The remote-data graph as the composition root builds it, with a timer that
// counts its starts (and, when given, another store for the videos' copies).
struct RemoteGraph {
  // Without a store of its own, the graph keeps video copies under `media`, which is already
  // constructed when this body runs.
  explicit RemoteGraph(std::shared_ptr<ExploreMediaStore> store = nullptr) {
    if (!store) store = std::make_shared<ExploreMediaStore>(media.path());
    auto json = std::make_shared<CJsonObject>();
    // The list fetcher and the explore fetcher are given the same data fetcher and the same JSON
    // object.
    auto dataFetcher = std::make_shared<CRemoteDataFetcher>();
    auto factory = std::make_shared<CRemoteApplicationDataFetcherFactory>(
        std::make_shared<CApplicationDataHandler>(),
        std::make_shared<CApplicationSupportMonitorHandler>());
    // Kept under its concrete type, so that tests can read the counts of the very object the
    // manager uses.
    timer = std::make_shared<CountingTimer>();
    manager = std::make_shared<CRemoteDataManager>(
        std::make_shared<CRemoteApplicationListFetcher>(
            dataFetcher, json, std::make_shared<CApplicationListDataHandler>()),
        factory,
        std::make_shared<CRemoteExploreContentFetcher>(
            dataFetcher, json, store),
        timer,
        std::make_shared<CThreadPoolManager>(std::make_shared<CQThreadPoolConnector>()),
        std::make_shared<CRemoteApplicationDataFetchTaskFactory>());
    module = std::make_shared<CRemoteDataModule>(manager);
  }
  // As the Controller does: on a global-pool thread while this thread serves
  // events.
  bool fetch() {
    return CEventPumpingWait::run([this] { return module->fetchRemoteData(); });
  }
  // Names come in the manager's order with duplicates kept, so a test can check order and
  // repetition at once.
  QStringList names() {
    QStringList result;
    for (const auto& r : manager->getApplicationBasicPropertiesList()) result << r.name;
    return result;
  }
  // Returns the first record of that name, or a default-constructed one if there is none. A
  // missing application therefore shows up as empty fields and not as a crash, and of two records
  // with equal names only the first can be read this way.
  CApplicationBasicProperties record(const QString& name) {
    for (const auto& r : manager->getApplicationBasicPropertiesList()) {
      if (r.name == name) return r;
    }
    return {};
  }

  // Declared first and so destroyed last: the graph lets go of its manager and module before the
  // folder is removed.
  QTemporaryDir media;  // the explore videos' local copies
  std::shared_ptr<CRemoteInfo> info = std::make_shared<CRemoteInfo>();
  std::shared_ptr<CountingTimer> timer;
  std::shared_ptr<CRemoteDataManager> manager;
  std::shared_ptr<CRemoteDataModule> module;
};

// The server is declared before the graph, so the graph is torn down first, while the server
// object still exists.
class RemoteFetchTest : public ::testing::Test {
 protected:
  void SetUp() override { startServer(); }
  // The order matters: the address is read from a server that has started, and the info object has
  // its root URL before the module receives it. A failed assertion here only leaves this helper,
  // but when SetUp called it, GoogleTest then skips the test body.
  void startServer(const QStringList& arguments = {}) {
    ASSERT_TRUE(server_.start(arguments));
    server_.trustCa();
    graph_.info->setRootUrl(server_.url());
    graph_.module->setRemoteInfo(graph_.info);
  }
  CatalogueServerProcess server_;
  RemoteGraph graph_;
};

TEST_F(RemoteFetchTest, FetchesWholeSampleCatalogue) {
  // Attached before the fetch, so that the signal raised during it is counted as well.
  QSignalSpy explore(graph_.module.get(), &CRemoteDataModule::exploreContentChanged);
  ASSERT_TRUE(graph_.fetch());
  EXPECT_EQ(graph_.names(), kOfficial);

  const CApplicationBasicProperties tuner = graph_.record("DisplayTuner");
  EXPECT_EQ(tuner.displayName, "Display Tuner");
  EXPECT_TRUE(tuner.isSupportAllMonitors);
  // An application for all monitors has an empty model set, so the flag and the set have to be
  // read together: empty does not mean that no monitor is supported.
  EXPECT_TRUE(tuner.latestSupportMonitors.isEmpty());
  EXPECT_EQ(tuner.latestVersion, "2.0.0");
  EXPECT_TRUE(tuner.iconUrl.startsWith(server_.url()));
  EXPECT_EQ(graph_.record("ColorSense").latestSupportMonitors, QSet<QString>{"kw32u"});
  EXPECT_EQ(graph_.record("ColorSense").installShieldProductCode,
            "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}");
  EXPECT_FALSE(graph_.record("GameBoost").forceUpdateVersion.isEmpty());
  EXPECT_EQ(graph_.record("PanelPilot").latestSupportMonitors, QSet<QString>{"kw49w"});

  const QHash<QString, QByteArray> icons = graph_.module->getNewIconData();
  // No local icon paths were set, so each of the four applications counts as having a new icon.
  EXPECT_EQ(icons.size(), 4);
  EXPECT_TRUE(icons.value("GameBoost").startsWith(QByteArray("\0\0\1\0", 4)));

  EXPECT_EQ(graph_.module->explorePosts().size(), 2);
  // The video follows once its copy is there: the content changes again.
  EXPECT_TRUE(waitFor([&] { return graph_.module->exploreVideos().size() == 1; }, 30000));
  // One signal comes from the fetch, which brings the posts, and one from the finished video copy:
  // 1 + 1 = 2.
  EXPECT_EQ(explore.count(), 2);
  EXPECT_EQ(graph_.module->exploreVideos().size(), 1);
  EXPECT_FALSE(graph_.module->explorePosts()[0].toMap().value("imageSource").toString().isEmpty());
  // With support for all monitors there is no model list to read, so the request is left out
  // altogether.
  EXPECT_FALSE(server_.requestedPaths().contains("/official/windows/DisplayTuner/supportMonitor.json"));
}

TEST_F(RemoteFetchTest, FetchOnTheMainThreadAlsoCompletes) {
  // Called directly, without the event-pumping wait: the fetch has to finish even when the thread
  // that serves events is the one it blocks.
  ASSERT_TRUE(graph_.module->fetchRemoteData());
  EXPECT_EQ(graph_.names(), kOfficial);
}

TEST(RemoteChannelTest, TestChannelListsItsOwnApplications) {
  CatalogueServerProcess server;
  ASSERT_TRUE(server.start());
  server.trustCa();
  RemoteGraph graph;
  // Test mode and root URL are both set before the module gets the info. The mode moves the
  // requests from /official to /test, for the explore content as well as for the list.
  graph.info->setTestMode(true);
  graph.info->setRootUrl(server.url());
  graph.module->setRemoteInfo(graph.info);
  ASSERT_TRUE(graph.fetch());
  EXPECT_EQ(graph.names(), kOfficial + QStringList{"BetaLab"});
  EXPECT_EQ(graph.record("BetaLab").latestSupportMonitors, (QSet<QString>{"kw27q", "kw32u"}));
  EXPECT_TRUE(server.requestedPaths().contains("/test/explore/exploreContent.json"));
}

// `fault` is served at `path`; `dropped` is the one application that has to vanish from the
// result, and `warning` is text that the log has to contain.
struct FaultCase {
  const char* name;
  const char* path;
  QJsonObject fault;
  const char* dropped;
  const char* warning;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name in its
// messages; without it the parameter would be shown as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ApplicationFaultTest : public RemoteFetchTest,
                             public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ApplicationFaultTest, FailedApplicationIsDroppedOthersKeepTheirOrder) {
  const FaultCase& c = GetParam();
  // Set after the server's start in SetUp and before the fetch, so that the first request for the
  // path already meets the fault.
  server_.setFaults(QJsonObject{{c.path, c.fault}});
  LogCapture log;
  ASSERT_TRUE(graph_.fetch());
  QStringList expected = kOfficial;
  // Removing the name leaves the others in place: without ColorSense the expected list is
  // DisplayTuner, GameBoost, PanelPilot. A result in order of completion could fail here even with
  // the right names.
  expected.removeAll(c.dropped);
  EXPECT_EQ(graph_.names(), expected);
  // At least one, not exactly one, so that a further warning with the same text does not fail the
  // test.
  EXPECT_GE(log.count({"W:", c.warning}), 1) << log.lines().join('\n').toStdString();
}

// The first three cases break ColorSense's information document, the last two PanelPilot's model
// list, since losing either document drops the application. The silent truncation also leaves out
// the Content-Length, so the transfer has no announced size to miss; the cut shows only when the
// JSON is parsed, hence the parse warning and not a fetch warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationFaultTest,
    ::testing::Values(
        FaultCase{"infoNotFound", "/official/windows/ColorSense/applicationInfo.json",
                  QJsonObject{{"status", 404}}, "ColorSense", "Response code not match:"},
        FaultCase{"infoHtmlPage", "/official/windows/ColorSense/applicationInfo.json",
                  QJsonObject{{"html", true}}, "ColorSense", "Fail to parse json from:"},
        FaultCase{"infoWithoutEnd", "/official/windows/ColorSense/applicationInfo.json",
                  QJsonObject{{"endless", true}}, "ColorSense", "Body over its limit"},
        FaultCase{"modelsMissing", "/official/windows/PanelPilot/supportMonitor.json",
                  QJsonObject{{"status", 404}}, "PanelPilot", "Fail to fetch:"},
        FaultCase{"modelsSilentlyTruncated", "/official/windows/PanelPilot/supportMonitor.json",
                  QJsonObject{{"truncate", 15}, {"noContentLength", true}}, "PanelPilot",
                  "Fail to parse json from:"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Has no field for a dropped application, unlike FaultCase, because here the list of names stays
// complete.
struct IconFaultCase {
  const char* name;
  QJsonObject fault;
};

void PrintTo(const IconFaultCase& c, std::ostream* os) { *os << c.name; }

class IconFaultTest : public RemoteFetchTest, public ::testing::WithParamInterface<IconFaultCase> {};

// An icon is no reason to drop its application: it is listed without one,
// and nothing (no error page, no part of an icon) goes to the cache.
TEST_P(IconFaultTest, ApplicationStaysWithoutAnIconAndNothingIsCached) {
  server_.setFaults(QJsonObject{{"/official/windows/GameBoost/icon.ico", GetParam().fault}});
  LogCapture log;
  ASSERT_TRUE(graph_.fetch());
  EXPECT_EQ(graph_.names(), kOfficial);
  const CApplicationBasicProperties boost = graph_.record("GameBoost");
  EXPECT_EQ(boost.displayName, "GameBoost");
  // The record must not keep the server's address for an icon that could not be fetched.
  EXPECT_TRUE(boost.iconUrl.isEmpty()) << boost.iconUrl.toStdString();
  EXPECT_FALSE(boost.latestSupportMonitors.isEmpty());  // the rest of it was fetched
  const QHash<QString, QByteArray> icons = graph_.module->getNewIconData();
  EXPECT_FALSE(icons.contains("GameBoost"));
  // Only GameBoost's icon fails, so 4 - 1 = 3 icons are left to be cached.
  EXPECT_EQ(icons.size(), 3);
  EXPECT_GE(log.count({"W:", "Fail to fetch icon:"}), 1);
}

// Error statuses, a body cut short and a body without end must all lead to the same result: the
// application is listed and its icon is missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconFaultTest,
    ::testing::Values(IconFaultCase{"notFound", QJsonObject{{"status", 404}}},
                      IconFaultCase{"unavailable", QJsonObject{{"status", 503}}},
                      IconFaultCase{"truncated", QJsonObject{{"truncate", 20}}},
                      IconFaultCase{"withoutEnd", QJsonObject{{"endless", true}}}),
    [](const ::testing::TestParamInfo<IconFaultCase>& info) { return std::string(info.param.name); });

TEST_F(RemoteFetchTest, EveryApplicationFailingIsAFailedFetch) {
  // The `*` stands for the application's name, so this one entry fails the information document of
  // all four. One failed application still leaves a successful fetch; only when none is left does
  // the fetch itself fail.
  server_.setFaults(
      QJsonObject{{"/official/windows/*/applicationInfo.json", QJsonObject{{"status", 500}}}});
  LogCapture log;
  EXPECT_FALSE(graph_.fetch());
  EXPECT_TRUE(graph_.names().isEmpty());
  EXPECT_TRUE(log.has("Every listed application failed:"));
}

TEST_F(RemoteFetchTest, CachedIconIsNotFetchedAgain) {
  // Has to be set before the fetch, which decides by it whether an icon is requested.
  graph_.module->setLocalIconPathHash({{"ColorSense", "/cache/ColorSense/app.ico"}});
  ASSERT_TRUE(graph_.fetch());
  EXPECT_EQ(graph_.record("ColorSense").iconUrl, "file:////cache/ColorSense/app.ico");
  // The new icons are those still to be cached, so one that already has a local path is not among
  // them.
  EXPECT_FALSE(graph_.module->getNewIconData().contains("ColorSense"));
  EXPECT_FALSE(server_.requestedPaths().contains("/official/windows/ColorSense/icon.ico"));
}

struct ListFaultCase {
  const char* name;
  QJsonObject fault;
};

void PrintTo(const ListFaultCase& c, std::ostream* os) { *os << c.name; }

class ListFaultTest : public RemoteFetchTest, public ::testing::WithParamInterface<ListFaultCase> {};

// The names to fetch come from the list, so without a usable list there is nothing to go on with:
// no application document, no icon and no explore content.
TEST_P(ListFaultTest, ListFailureFetchesNothingElse) {
  server_.setFaults(QJsonObject{{"/official/windows/applicationList.json", GetParam().fault}});
  QSignalSpy explore(graph_.module.get(), &CRemoteDataModule::exploreContentChanged);
  EXPECT_FALSE(graph_.fetch());
  EXPECT_TRUE(graph_.names().isEmpty());
  // Compares the whole request log, so a second attempt at the list would fail the test just as a
  // request for another document would.
  EXPECT_EQ(server_.requestedPaths(), QStringList{"/official/windows/applicationList.json"});
  EXPECT_EQ(explore.count(), 0);
}

// The cases cover a failed status, a page that is not JSON, a list cut in the middle and a body
// that never ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFaultTest,
    ::testing::Values(ListFaultCase{"serverError", QJsonObject{{"status", 500}}},
                      ListFaultCase{"htmlPage", QJsonObject{{"html", true}}},
                      ListFaultCase{"truncated", QJsonObject{{"truncate", 30}}},
                      ListFaultCase{"withoutEnd", QJsonObject{{"endless", true}}}),
    [](const ::testing::TestParamInfo<ListFaultCase>& info) { return std::string(info.param.name); });

TEST_F(RemoteFetchTest, StalledApplicationEndsTheFetchWithinTheLimit) {
  // The limits are defaults shared by later transfers in this process, so they are saved here and
  // put back at the end.
  const CurlTimeLimits saved = defaultCurlTimeLimits();
  CurlTimeLimits shortLimits = saved;
  // With one second of low speed allowed, the silent connection is given up early instead of being
  // waited out.
  shortLimits.lowSpeedTimeSeconds = 1;
  setDefaultCurlTimeLimits(shortLimits);
  server_.setFaults(
      QJsonObject{{"/official/windows/GameBoost/applicationInfo.json", QJsonObject{{"stall", 25}}}});
  const bool ok = graph_.fetch();
  // Restored before the first assertion: a fatal failure returns from the test at once and would
  // otherwise leave the short limits to the tests that follow.
  setDefaultCurlTimeLimits(saved);
  ASSERT_TRUE(ok);
  EXPECT_EQ(graph_.names(), (QStringList{"DisplayTuner", "ColorSense", "PanelPilot"}));
}

TEST_F(RemoteFetchTest, TricklingApplicationEndsTheFetchWithinTheTotalBound) {
  const CurlTimeLimits saved = defaultCurlTimeLimits();
  CurlTimeLimits shortLimits = saved;
  // The low-speed guard never fires for a steady trickle, so only the bound on the whole transfer
  // can end it. At two bytes a second about 6 bytes arrive in 3 s, of a document of about 50.
  shortLimits.totalTimeSeconds = 3;
  setDefaultCurlTimeLimits(shortLimits);
  // Two bytes a second: above the low-speed guard, yet the document would
  // take 25 s.
  server_.setFaults(QJsonObject{
      {"/official/windows/PanelPilot/supportMonitor.json", QJsonObject{{"trickle", 2}}}});
  const bool ok = graph_.fetch();
  // As above, put back before an assertion can leave the test.
  setDefaultCurlTimeLimits(saved);
  ASSERT_TRUE(ok);
  EXPECT_EQ(graph_.names(), (QStringList{"DisplayTuner", "ColorSense", "GameBoost"}));
}

TEST(RemoteServerDownTest, UnreachableServerFailsTheFetch) {
  CatalogueServerProcess server;
  ASSERT_TRUE(server.start());
  server.trustCa();
  RemoteGraph graph;
  graph.info->setRootUrl(server.url());
  graph.module->setRemoteInfo(graph.info);
  // Stopped only after the graph has its address, so the fetch goes to a well-formed URL at which
  // the server no longer answers.
  server.stop();
  LogCapture log;
  EXPECT_FALSE(graph.fetch());
  EXPECT_TRUE(log.has("Fail to fetch application list"));
}

// A tree of our own: the sample server serves it, with the sample tree behind.
class OwnTreeTest : public ::testing::Test {
 protected:
  // Creates the missing folders first, because opening a QFile for writing does not make them. The
  // path is relative to the served root. A failed open ends only this helper, with the test marked
  // as failed.
  void write(const QString& path, const QJsonObject& document) {
    const QString full = tree_.path() + "/" + path;
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(document).toJson());
  }
  // Called by each test itself and not from SetUp, so that its documents are written before the
  // server starts on them.
  void start() {
    ASSERT_TRUE(server_.start({"--overlay", tree_.path()}));
    server_.trustCa();
    graph_.info->setRootUrl(server_.url());
    graph_.module->setRemoteInfo(graph_.info);
  }
  // Declared before the server and so removed after it: the folder exists for as long as the
  // server object does.
  QTemporaryDir tree_;
  CatalogueServerProcess server_;
  RemoteGraph graph_;
};

TEST_F(OwnTreeTest, EmptyListSucceedsAndStillReadsExplore) {
  write("official/windows/applicationList.json", QJsonObject{{"applicationList", QJsonArray()}});
  write("official/explore/exploreContent.json",
        QJsonObject{{"posts", QJsonArray{QJsonObject{{"title", "one"}}}}, {"videos", QJsonArray()}});
  start();
  QSignalSpy explore(graph_.module.get(), &CRemoteDataModule::exploreContentChanged);
  EXPECT_TRUE(graph_.fetch());
  EXPECT_TRUE(graph_.names().isEmpty());
  // With no videos there is no copy to follow, so the signal of the fetch is the only one.
  EXPECT_EQ(explore.count(), 1);
  EXPECT_EQ(graph_.module->explorePosts().size(), 1);
}

// The explore document has no "videos" member at all, which differs from an empty array: the posts
// are taken over, but a message is logged and no change is signalled.
TEST_F(OwnTreeTest, ExploreWithoutVideosKeepsNewPostsWithoutSignal) {
  write("official/windows/applicationList.json", QJsonObject{{"applicationList", QJsonArray()}});
  write("official/explore/exploreContent.json",
        QJsonObject{{"posts", QJsonArray{QJsonObject{{"title", "a"}}, QJsonObject{{"title", "b"}}}}});
  start();
  QSignalSpy explore(graph_.module.get(), &CRemoteDataModule::exploreContentChanged);
  LogCapture log;
  EXPECT_TRUE(graph_.fetch());
  EXPECT_EQ(explore.count(), 0);
  EXPECT_EQ(graph_.module->explorePosts().size(), 2);
  EXPECT_TRUE(log.has("Fail to get video value"));
}

TEST_F(OwnTreeTest, ErrorDocumentWithoutListIsAFailureNotAnEmptyCatalogue) {
  // Valid JSON without the "applicationList" member. An empty array under that name is a success
  // with no applications; a missing member has to fail.
  write("official/windows/applicationList.json", QJsonObject{{"error", "maintenance"}});
  start();
  EXPECT_FALSE(graph_.fetch());
}

// Results belong to positions in the list and not to names. Filled by name, one of the two
// DisplayTuner entries could stay blank.
TEST_F(OwnTreeTest, DuplicateNamesEachGetTheirOwnSlot) {
  write("official/windows/applicationList.json",
        QJsonObject{{"applicationList", QJsonArray{"DisplayTuner", "ColorSense", "DisplayTuner"}}});
  start();
  ASSERT_TRUE(graph_.fetch());
  EXPECT_EQ(graph_.names(), (QStringList{"DisplayTuner", "ColorSense", "DisplayTuner"}));
  for (const auto& r : graph_.manager->getApplicationBasicPropertiesList()) {
    EXPECT_FALSE(r.displayName.isEmpty()) << r.name.toStdString();
  }
  // Icons are keyed by name, so three records with two different names give two icons.
  EXPECT_EQ(graph_.module->getNewIconData().keys().size(), 2);
}

TEST_F(OwnTreeTest, NameWithBlankAndHashIsOneEncodedSegment) {
  // Unencoded, the `#` would start the URL's fragment and cut the path down to
  // "/official/windows/Tuner ", so the name has to be encoded as one path segment.
  const QString name = "Tuner #2";
  write("official/windows/applicationList.json",
        QJsonObject{{"applicationList", QJsonArray{name}}});
  // The icon is borrowed from DisplayTuner in the sample tree, so only the two JSON documents need
  // writing for this name.
  write("official/windows/" + name + "/applicationInfo.json",
        QJsonObject{{"displayName", "Tuner two"},
                    {"iconUrl", "{{ROOT}}/official/windows/DisplayTuner/icon.ico"},
                    {"type", 2},
                    {"isSupportAllMonitors", false}});
  write("official/windows/" + name + "/supportMonitor.json",
        QJsonObject{{"supportMonitor", QJsonArray{"KW27Q"}}});
  start();
  ASSERT_TRUE(graph_.fetch());
  EXPECT_EQ(graph_.names(), QStringList{name});
  // The document says KW27Q and the record holds kw27q: model names are stored in lower case.
  EXPECT_EQ(graph_.record(name).latestSupportMonitors, QSet<QString>{"kw27q"});
  // The server's log shows the decoded path, so the name appears here with its blank and its `#`.
  EXPECT_TRUE(server_.requestedPaths().contains("/official/windows/Tuner #2/supportMonitor.json"));
}

TEST_F(OwnTreeTest, UnsafeNamesNeverReachTheServer) {
  // Two names contain path separators, and the first also climbs out of its folder. Both are
  // skipped while the valid one between them is still fetched, so a refused name does not fail the
  // whole fetch.
  write("official/windows/applicationList.json",
        QJsonObject{{"applicationList", QJsonArray{"../../etc", "DisplayTuner", "a/b"}}});
  start();
  ASSERT_TRUE(graph_.fetch());
  EXPECT_EQ(graph_.names(), QStringList{"DisplayTuner"});
  for (const QString& path : server_.requestedPaths()) {
    EXPECT_FALSE(path.contains("etc") || path.contains("a/b")) << path.toStdString();
  }
}

TEST(ResyncTimerTest, StartTwiceRestartsOneTimer) {
  RemoteGraph graph;
  QSignalSpy resync(graph.module.get(), &CRemoteDataModule::resyncDataTimeout);
  // The period is given in seconds and the timer runs in milliseconds: 1 becomes 1000.
  graph.module->setResyncDataTime(1);
  graph.module->startResyncTimer();
  graph.module->startResyncTimer();
  // Lets a start that was queued to this thread's event loop run before the counts are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(graph.timer->starts, 2);
  EXPECT_EQ(graph.timer->lastInterval, 1000);
  EXPECT_TRUE(graph.timer->isActive());
  // Leaves up to 3 s for a timeout due after 1 s, to allow for a slow machine.
  EXPECT_TRUE(resync.wait(3000));
}

TEST(ResyncTimerTest, OutOfRangePeriodIsRefused) {
  RemoteGraph graph;
  LogCapture log;
  graph.module->setResyncDataTime(600);
  graph.module->setResyncDataTime(0);
  // 2147484 s would be 2,147,484,000 ms, just over the largest 32-bit int, 2,147,483,647. The
  // longest whole period that fits is 2147483 s.
  graph.module->setResyncDataTime(2147484);
  graph.module->startResyncTimer();
  QCoreApplication::processEvents();
  // A refused period leaves the earlier one in force: 600 s, so 600000 ms, and neither 0 nor an
  // overflowed value.
  EXPECT_EQ(graph.timer->lastInterval, 600000);
  EXPECT_EQ(log.count({"W:", "Resync time out of range"}), 2);
}

}  // namespace

// The explore videos reach the player only as local copies fetched through the
// verified transfer helper; the server's address is never handed on.
TEST_F(RemoteFetchTest, ExploreVideoIsPlayedFromAVerifiedLocalCopy) {
  ASSERT_TRUE(graph_.fetch());
  // The fetch does not wait for the copy, so the test does. The result is not checked here because
  // the size assertion below catches a timeout.
  waitFor([&] { return !graph_.module->exploreVideos().isEmpty(); }, 30000);
  ASSERT_EQ(graph_.module->exploreVideos().size(), 1);
  const QVariantMap video = graph_.module->exploreVideos()[0].toMap();
  const QUrl link(video.value("link").toString());
  ASSERT_TRUE(link.isLocalFile()) << link.toString().toStdString();
  EXPECT_TRUE(link.toLocalFile().startsWith(graph_.media.path()));
  QFile copy(link.toLocalFile());
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  QFile original(QStringLiteral(CATALOGUE_TREE) + "/media/explore/video-setup.avi");
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  // Compared byte for byte with the file in the sample tree, so a shortened copy would be noticed.
  EXPECT_EQ(copy.readAll(), original.readAll());
  EXPECT_TRUE(video.value("thumbnail").toString().startsWith(server_.url()));  // unchanged

  // The hourly resync does not fetch it again in the same run.
  ASSERT_TRUE(graph_.fetch());
  // Still one request after two fetches: the second one reuses the copy and, as checked next,
  // gives the same link.
  EXPECT_EQ(server_.requestedPaths().count("/media/explore/video-setup.avi"), 1);
  EXPECT_EQ(graph_.module->exploreVideos()[0].toMap().value("link"), video.value("link"));
}

namespace {

// A store whose copies end only when the test lets them, each with the
// outcome it is given (a copy nobody lets end fails after 20 s).
class GatedStore : public ExploreMediaStore {
 public:
  using ExploreMediaStore::ExploreMediaStore;
  // Both counters change under the mutex, so `started_` minus `ended_` is the number of copies now
  // waiting; the test uses this to see that one is in progress.
  QString localUrlFor(const QString& kUrl, const std::atomic<bool>*) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++started_;
    // Waiting releases the mutex, so endNextCopy() and the counters stay reachable. The condition
    // is tested before the wait as well, so an outcome queued in advance is not lost.
    changed_.wait_for(lock, std::chrono::seconds(20), [this] { return !outcomes_.empty(); });
    const bool copied = !outcomes_.empty() && outcomes_.front();
    if (!outcomes_.empty()) outcomes_.pop_front();
    ++ended_;
    if (copied) copied_.insert(kUrl);
    return copied ? localFor(kUrl) : QString();
  }
  // Never waits for an outcome: it answers from the copies that have already succeeded and gives
  // an empty string for others.
  QString copiedUrlFor(const QString& kUrl) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return copied_.contains(kUrl) ? localFor(kUrl) : QString();
  }
  // Each outcome is used up by one copy, in the order queued. All waiting copies are woken, but
  // those that find the queue empty again go on waiting.
  void endNextCopy(bool copied) {
    std::lock_guard<std::mutex> lock(mutex_);
    outcomes_.push_back(copied);
    changed_.notify_all();
  }
  int started() {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
  }
  int ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
  }
  static QString localFor(const QString& kUrl) {
    return "file:///copies/" + QUrl(kUrl).fileName();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<bool> outcomes_;
  QSet<QString> copied_;
  int started_ = 0;
  int ended_ = 0;
};

}  // namespace

// A new video is copied after the catalogue connection, never inside it: the
// fetch ends while the copy runs, a copy that fails is tried again at the next
// connection (which does not wait for it either), and the video appears once
// its copy is there.
TEST(ExploreVideoCopyTest, TheCatalogueNeverWaitsForAVideosCopy) {
  CatalogueServerProcess server;
  ASSERT_TRUE(server.start());
  server.trustCa();
  QTemporaryDir folder;
  // The test keeps its own pointer to the store, through which it ends the copies the graph has
  // started.
  auto store = std::make_shared<GatedStore>(folder.path());
  RemoteGraph graph(store);
  graph.info->setRootUrl(server.url());
  graph.module->setRemoteInfo(graph.info);
  const QString link = server.url() + "/media/explore/video-setup.avi";
  QSignalSpy explore(graph.module.get(), &CRemoteDataModule::exploreContentChanged);

  for (const bool copied : {false, true}) {  // the first copy fails, the resync's succeeds
    ASSERT_TRUE(graph.fetch());
    EXPECT_EQ(graph.names(), kOfficial);
    // Holds while exactly one copy is open: 1 = 0 + 1 in the first round, 2 = 1 + 1 in the second.
    ASSERT_TRUE(waitFor([&] { return store->started() == store->ended() + 1; }, 10000));
    EXPECT_EQ(store->ended(), copied ? 1 : 0) << "the fetch waited for the copy";
    EXPECT_TRUE(graph.module->exploreVideos().isEmpty());
    store->endNextCopy(copied);
    // The copy has to be over before the next fetch, or that fetch would meet one still running
    // instead of a failed one.
    ASSERT_TRUE(waitFor([&] { return store->ended() == store->started(); }, 10000));
  }
  ASSERT_TRUE(waitFor([&] { return graph.module->exploreVideos().size() == 1; }, 10000));
  EXPECT_EQ(graph.module->exploreVideos()[0].toMap().value("link").toString(),
            GatedStore::localFor(link));
  // The failed copy changes nothing in the content and so raises no signal.
  EXPECT_EQ(explore.count(), 3);  // two fetches, then the copy
  EXPECT_EQ(store->started(), 2);
}

TEST_F(OwnTreeTest, ExploreVideosWithoutAVerifiedCopyAreLeftOut) {
  struct Case {
    const char* link;  // {{ROOT}} is the server's address
    bool kept;
  };
  const Case cases[] = {
      {"{{ROOT}}/media/explore/video-setup.avi", true},
      {"{{ROOT}}/media/explore/missing.avi", false},  // 404
      {"http://127.0.0.1:1/video.avi", false},          // not https
      {"file:///etc/passwd", false},                    // a local file the server names
      {"ftp://127.0.0.1/video.avi", false},
      {"", false},
  };
  QJsonArray videos;
  for (const Case& c : cases) videos.append(QJsonObject{{"link", c.link}});
  write("official/windows/applicationList.json", QJsonObject{{"applicationList", QJsonArray()}});
  write("official/explore/exploreContent.json",
        QJsonObject{{"posts", QJsonArray()}, {"videos", videos}});
  start();
  LogCapture log;
  ASSERT_TRUE(graph_.fetch());
  // Every copy has been tried once all but the first have failed; the first,
  // copied before them, is listed by then.
  EXPECT_TRUE(waitFor([&] {
    // Six videos are listed and one is kept, which leaves five messages to wait for.
    return log.count({"Video left out, no local copy:"}) == 5 &&
           !graph_.module->exploreVideos().isEmpty();
  }, 30000));
  const QVariantList kept = graph_.module->exploreVideos();
  ASSERT_EQ(kept.size(), 1);
  EXPECT_TRUE(QUrl(kept[0].toMap().value("link").toString()).isLocalFile());
  EXPECT_TRUE(log.has("Video left out, no local copy:"));
  EXPECT_TRUE(log.has("Not an https address, not fetched:"));
  EXPECT_FALSE(server_.requestedPaths().contains("/etc/passwd"));
}

TEST(ExploreMediaStoreTest, AVideoCopiedOnceIsNotFetchedAgain) {
  CatalogueServerProcess server;
  ASSERT_TRUE(server.start());
  server.trustCa();
  QTemporaryDir folder;
  const QString url = server.url() + "/media/explore/video-setup.avi";
  // The store is a temporary, gone at the end of this statement, so only what it wrote to the
  // folder can serve the next one.
  const QString first = ExploreMediaStore(folder.path()).localUrlFor(url);
  ASSERT_FALSE(first.isEmpty());

  // A later run (a new store on the same folder) uses the copy even while the
  // server fails; a store without one reports the failure.
  server.setFaults(QJsonObject{{"/media/explore/video-setup.avi", QJsonObject{{"status", 500}}}});
  EXPECT_EQ(ExploreMediaStore(folder.path()).localUrlFor(url), first);
  // Counted before the store on the empty folder below makes its own request.
  EXPECT_EQ(server.requestedPaths().count("/media/explore/video-setup.avi"), 1);
  QTemporaryDir empty;
  LogCapture log;
  EXPECT_TRUE(ExploreMediaStore(empty.path()).localUrlFor(url).isEmpty());
  EXPECT_TRUE(log.has("Fail to fetch media:"));
  // A failed transfer must leave nothing behind, or a later run could take a partial file for a
  // finished copy.
  EXPECT_TRUE(QDir(empty.path()).isEmpty());
}

TEST(ExploreMediaStoreTest, UnverifiedServerGivesNoCopy) {
  CatalogueServerProcess server;
  // The certificate is issued for another host while its CA is still accepted below, so the host
  // name check alone has to stop the transfer.
  ASSERT_TRUE(server.start({"--cert-host", "wrong.example"}));
  server.trustCa();
  QTemporaryDir folder;
  LogCapture log;
  EXPECT_TRUE(ExploreMediaStore(folder.path())
                  .localUrlFor(server.url() + "/media/explore/video-setup.avi")
                  .isEmpty());
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
}
