#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

#include "analytics/CGoogleAnalyticsEnum.h"
#include "analytics/CGoogleAnalyticsManager.h"
#include "applications/CApplicationInstallArgumentsFactory.h"
#include "applications/CDownloadManager.h"
#include "applications/CDownloadTask.h"
#include "applications/CWindowsExecutableRunner.h"
#include "core/CQApplicationConnector.h"
#include "core/CQFileConnector.h"
#include "core/CQTemporaryDirConnector.h"
#include "core/CQThreadPoolConnector.h"
#include "core/CQTimerConnector.h"
#include "core/CThreadPoolManager.h"
#include "update/CSoftwareUpdateDataFetcher.h"
#include "update/CSoftwareUpdateEnum.h"
#include "update/CSoftwareUpdateManager.h"
#include "update/CSoftwareUpdateModule.h"
#include "update/CSoftwareVersion.h"

namespace {

class FakeFetcher : public CSoftwareUpdateDataFetcher {
 public:
  FakeFetcher() : CSoftwareUpdateDataFetcher(nullptr, nullptr) {}
  bool fetchData() override {
    ++fetches;
    if (delayMs > 0) QThread::msleep(delayMs);
    return reachable;
  }
  QString getLatestVersion() override { return latest; }
  QString getInstallerFileUrl() override { return url; }
  QString getForceUpdateVersion() override { return force; }
  bool reachable = true;
  std::atomic<int> fetches{0};
  unsigned long delayMs = 0;  // the document takes this long to arrive
  QString latest, url = "https://127.0.0.1:9/installers/Tavimo/TavimoSetup.exe", force;
};

class FakeVersion : public CQApplicationConnector {
 public:
  QString applicationVersion() override { return version; }
  QString version = "1.0.0";
};

// Keeps the tasks instead of running them; the test reports their ends.
class FakeDownloads : public CDownloadManager {
 public:
  FakeDownloads()
      : CDownloadManager(std::make_shared<CQTimerConnector>(),
                         std::make_shared<CThreadPoolManager>(
                             std::make_shared<CQThreadPoolConnector>())) {}
  void addTask(const std::shared_ptr<CDownloadTask>& task) override { tasks.push_back(task); }
  void stopAllTasks() override { ++stops; }
  std::vector<std::shared_ptr<CDownloadTask>> tasks;
  int stops = 0;
};

class FakeRunner : public CWindowsExecutableRunner {
 public:
  bool runDetached(const QString& program, const QStringList& arguments) override {
    started.push_back(program);
    startedArguments = arguments;
    return starts;
  }
  bool starts = true;
  std::vector<QString> started;
  QStringList startedArguments;
};

// Counts the quits asked of the running application.
class QuitWatch : public QObject {
 public:
  QuitWatch() { QCoreApplication::instance()->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Quit) ++count;
    return false;
  }
  int count = 0;
};

class RecordingAnalytics : public CGoogleAnalyticsManager {
 public:
  void postEvent(const int& type, const QVariantList&) override { types.push_back(type); }
  std::vector<int> types;
};

class SelfUpdate : public ::testing::Test {
 protected:
  SelfUpdate()
      : fetcher(std::make_shared<FakeFetcher>()),
        version(std::make_shared<FakeVersion>()),
        downloads(std::make_shared<FakeDownloads>()),
        runner(std::make_shared<FakeRunner>()),
        file(std::make_shared<CQFileConnector>()),
        folder(std::make_shared<CQTemporaryDirConnector>()),
        analytics(std::make_shared<RecordingAnalytics>()),
        manager(fetcher, runner, version, downloads, file, folder,
                std::make_shared<CQTimerConnector>(),
                std::make_shared<CApplicationInstallArgumentsFactory>()) {
    manager.setGoogleAnalyticsManager(analytics);
    QObject::connect(&manager, &CSoftwareUpdateManager::statusChanged,
                     [this] { statuses.push_back(manager.getStatus()); });
  }
  ~SelfUpdate() override { folder->setAutoRemove(true); }

  void check(const QString& latest, const QString& current, const QString& force) {
    fetcher->latest = latest;
    version->version = current;
    fetcher->force = force;
    manager.checkUpdate();
  }

  std::shared_ptr<FakeFetcher> fetcher;
  std::shared_ptr<FakeVersion> version;
  std::shared_ptr<FakeDownloads> downloads;
  std::shared_ptr<FakeRunner> runner;
  std::shared_ptr<CQFileConnector> file;
  std::shared_ptr<CQTemporaryDirConnector> folder;
  std::shared_ptr<RecordingAnalytics> analytics;
  CSoftwareUpdateManager manager;
  std::vector<int> statuses;
};

}  // namespace

struct VersionCase {
  const char* latest;
  const char* current;
  const char* force;
  int status;
};

class SelfUpdateVersions : public SelfUpdate, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(SelfUpdateVersions, CheckDecidesByTheThreeVersions) {
  check(GetParam().latest, GetParam().current, GetParam().force);
  EXPECT_EQ(statuses, (std::vector<int>{CSoftwareUpdateEnum::Checking, GetParam().status}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SelfUpdateVersions,
    ::testing::Values(VersionCase{"1.2.10", "1.2.9", "", CSoftwareUpdateEnum::InstallUpdate},
                      VersionCase{"1.9.9", "1.9.9", "2.0", CSoftwareUpdateEnum::ForceUpdate},
                      VersionCase{"", "1.0.0", "", CSoftwareUpdateEnum::IsLatestVersion},
                      VersionCase{"1.2.0", "1.2", "", CSoftwareUpdateEnum::InstallUpdate},
                      VersionCase{"1.0.0", "1.0.0", "0.9.0", CSoftwareUpdateEnum::IsLatestVersion},
                      VersionCase{"1.10", "1.9", "", CSoftwareUpdateEnum::InstallUpdate},
                      VersionCase{"v2", "1.0", "", CSoftwareUpdateEnum::IsLatestVersion}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(SoftwareVersion, ReadsSegmentsUntilTheSequenceBreaks) {
  EXPECT_EQ(CSoftwareVersion("1.2.3-beta").segments(), (std::vector<unsigned long long>{1, 2, 3}));
  EXPECT_EQ(CSoftwareVersion("1..2").segments(), (std::vector<unsigned long long>{1}));
  EXPECT_EQ(CSoftwareVersion("1.2.").segments(), (std::vector<unsigned long long>{1, 2}));
  EXPECT_TRUE(CSoftwareVersion("x1").segments().empty());
  EXPECT_TRUE(CSoftwareVersion("").segments().empty());
  EXPECT_TRUE(CSoftwareVersion("") < CSoftwareVersion("0"));
  EXPECT_TRUE(CSoftwareVersion("99999999999999999999999") > CSoftwareVersion("1"));
}

TEST_F(SelfUpdate, UnreachableServerGoesBackToCheck) {
  fetcher->reachable = false;
  manager.checkUpdate();
  EXPECT_EQ(statuses,
            (std::vector<int>{CSoftwareUpdateEnum::Checking, CSoftwareUpdateEnum::Check}));
}

TEST_F(SelfUpdate, InstallWhileUpToDateOnlyWarns) {
  check("1.0.0", "1.0.0", "");
  statuses.clear();
  manager.installUpdate();
  EXPECT_TRUE(statuses.empty());
  EXPECT_TRUE(downloads->tasks.empty());
  manager.resetStatus();
  EXPECT_EQ(statuses, std::vector<int>{CSoftwareUpdateEnum::Check});
}

TEST_F(SelfUpdate, AddressEndingInASlashCannotBeDownloaded) {
  check("2.0.0", "1.0.0", "");
  fetcher->url = "https://127.0.0.1:9/installers/";
  statuses.clear();
  manager.installUpdate();
  EXPECT_EQ(statuses, (std::vector<int>{CSoftwareUpdateEnum::Downloading,
                                        CSoftwareUpdateEnum::InstallUpdate}));
  EXPECT_TRUE(downloads->tasks.empty());
}

TEST_F(SelfUpdate, SuccessfulDownloadStartsTheInstallerSilentlyAndPostsTheEvent) {
  check("2.0.0", "1.0.0", "");
  statuses.clear();
  manager.installUpdate();
  ASSERT_EQ(downloads->tasks.size(), 1u);
  EXPECT_EQ(downloads->tasks[0]->getIndex(), 0);
  EXPECT_EQ(file->fileName(), folder->path() + "/TavimoSetup.exe");
  manager.resetStatus();  // while downloading: nothing
  emit downloads->taskProgress(1, 0.9);  // another index: ignored
  emit downloads->taskProgress(0, 0.5);
  EXPECT_DOUBLE_EQ(manager.getProgress(), 0.5);
  emit downloads->taskFinished(0, true, file);
  EXPECT_EQ(statuses, (std::vector<int>{CSoftwareUpdateEnum::Downloading,
                                        CSoftwareUpdateEnum::Installing}));
  EXPECT_EQ(analytics->types, std::vector<int>{CGoogleAnalyticsEnum::TavimoUpdate});
  EXPECT_TRUE(runner->started.empty());  // 500 ms later
  QTRY_COMPARE_WITH_TIMEOUT(runner->started.size(), size_t{1}, 3000);
  EXPECT_EQ(runner->started[0], folder->path() + "/TavimoSetup.exe");
  EXPECT_EQ(runner->startedArguments, QStringList{"/SILENT"});
}

// Quitting after an installer that never started would lock the user out of
// a forced update: every start would download, fail and quit again.
TEST_F(SelfUpdate, InstallerThatCannotStartKeepsTheProgramAndOffersTheUpdateAgain) {
  check("1.0.0", "1.0.0", "2.0.0");
  ASSERT_EQ(manager.getStatus(), CSoftwareUpdateEnum::ForceUpdate);
  runner->starts = false;
  manager.installUpdate();
  ASSERT_EQ(downloads->tasks.size(), 1u);
  QuitWatch quits;
  QObject::connect(&manager, &CSoftwareUpdateManager::statusChanged, [this] {
    if (manager.getStatus() == CSoftwareUpdateEnum::InstallUpdate) QCoreApplication::exit(7);
  });
  QTimer::singleShot(0, [this] { emit downloads->taskFinished(0, true, file); });
  QTimer::singleShot(10000, [] { QCoreApplication::exit(8); });
  EXPECT_EQ(QCoreApplication::exec(), 7);
  EXPECT_EQ(quits.count, 0);
  EXPECT_EQ(runner->started.size(), 1u);
  EXPECT_EQ(statuses.back(), CSoftwareUpdateEnum::InstallUpdate);
  // The folder goes again at the end; a retry keeps it for its installer.
  EXPECT_TRUE(folder->autoRemove());
}

TEST_F(SelfUpdate, FailedForcedDownloadOffersTheUpdateAgain) {
  check("1.0.0", "1.0.0", "2.0.0");
  ASSERT_EQ(manager.getStatus(), CSoftwareUpdateEnum::ForceUpdate);
  manager.installUpdate();
  manager.cancel();
  EXPECT_EQ(downloads->stops, 1);
  emit downloads->taskFinished(0, false, file);
  EXPECT_EQ(manager.getStatus(), CSoftwareUpdateEnum::InstallUpdate);
  EXPECT_TRUE(analytics->types.empty());
}

// The temporary folder outlives the program only for an installer that
// runs from it: a download that fails, or a quit (the Controller's cancel)
// before the installer has started, leaves nothing behind.
struct FolderCase {
  const char* name;
  bool downloaded;  // the download has ended well (Installing)
  bool quit;        // the program quits (cancel) rather than the download failing
};

class SelfUpdateFolder : public SelfUpdate, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(SelfUpdateFolder, FolderGoesWhenNoInstallerRunsFromIt) {
  check("2.0.0", "1.0.0", "");
  manager.installUpdate();
  ASSERT_EQ(downloads->tasks.size(), 1u);
  ASSERT_FALSE(folder->autoRemove());
  if (GetParam().downloaded) {
    emit downloads->taskFinished(0, true, file);
    ASSERT_EQ(manager.getStatus(), CSoftwareUpdateEnum::Installing);
  }
  if (GetParam().quit) {
    manager.cancel();
  } else {
    emit downloads->taskFinished(0, false, file);
  }
  EXPECT_TRUE(folder->autoRemove());
  EXPECT_TRUE(runner->started.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SelfUpdateFolder,
                         ::testing::Values(FolderCase{"DownloadFailed", false, false},
                                           FolderCase{"QuitWhileDownloading", false, true},
                                           FolderCase{"QuitBeforeTheInstallerStarted", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The installer runs from the folder after the program has quit.
TEST_F(SelfUpdate, StartedInstallerKeepsTheFolderThroughTheQuit) {
  check("2.0.0", "1.0.0", "");
  manager.installUpdate();
  ASSERT_EQ(downloads->tasks.size(), 1u);
  emit downloads->taskFinished(0, true, file);
  QTRY_COMPARE_WITH_TIMEOUT(runner->started.size(), size_t{1}, 3000);
  manager.cancel();  // the quit that follows the start
  EXPECT_FALSE(folder->autoRemove());
}

TEST_F(SelfUpdate, ModuleRelaysTheManagersSignals) {
  auto shared = std::shared_ptr<CSoftwareUpdateManager>(&manager, [](CSoftwareUpdateManager*) {});
  CSoftwareUpdateModule module(shared);
  QSignalSpy status(&module, &CSoftwareUpdateModule::statusChanged);
  QSignalSpy progress(&module, &CSoftwareUpdateModule::downloadProgressChanged);
  module.checkUpdate();
  EXPECT_EQ(status.count(), 2);
  EXPECT_EQ(module.status(), CSoftwareUpdateEnum::IsLatestVersion);
  emit downloads->taskProgress(0, 0.25);
  EXPECT_EQ(progress.count(), 1);
  EXPECT_DOUBLE_EQ(module.downloadProgress(), 0.25);
}

// A resync or "Try Again" during a check, a download or the installer's start
// leaves it alone: no second fetch, no second download, no status change.
struct BusyCase {
  const char* name;
  int finishWith;  // -1: still downloading; else the download's end (0 failed, 1 done)
  int expected;
};

class SelfUpdateBusy : public SelfUpdate, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(SelfUpdateBusy, CheckReturnsAtOnce) {
  check("1.0.0", "1.0.0", "2.0.0");
  manager.installUpdate();
  ASSERT_EQ(downloads->tasks.size(), 1u);
  if (GetParam().finishWith == 1) emit downloads->taskFinished(0, true, file);
  statuses.clear();
  const int fetches = fetcher->fetches;
  manager.checkUpdate();
  EXPECT_EQ(fetcher->fetches, fetches);
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(manager.getStatus(), GetParam().expected);
  EXPECT_EQ(downloads->tasks.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, SelfUpdateBusy,
    ::testing::Values(BusyCase{"Downloading", -1, CSoftwareUpdateEnum::Downloading},
                      BusyCase{"Installing", 1, CSoftwareUpdateEnum::Installing}),
    [](const ::testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.name); });

TEST_F(SelfUpdate, CheckDuringACheckFetchesOnce) {
  fetcher->delayMs = 200;
  int nested = -1;
  QTimer::singleShot(20, [&] {
    manager.checkUpdate();  // the resync timer while the first check waits
    nested = manager.getStatus();
  });
  check("1.0.0", "1.0.0", "");
  EXPECT_EQ(nested, CSoftwareUpdateEnum::Checking);
  EXPECT_EQ(fetcher->fetches, 1);
  EXPECT_EQ(statuses, (std::vector<int>{CSoftwareUpdateEnum::Checking,
                                        CSoftwareUpdateEnum::IsLatestVersion}));
}

// Once forced, a check keeps the forced page: a failed one changes nothing, a
// successful one that still forces emits nothing, and an update started while
// the document is fetched is not overwritten by the check's result.
TEST_F(SelfUpdate, ForcedUpdateStaysForcedThroughChecks) {
  check("1.0.0", "1.0.0", "2.0.0");
  ASSERT_EQ(manager.getStatus(), CSoftwareUpdateEnum::ForceUpdate);
  statuses.clear();
  fetcher->reachable = false;
  manager.checkUpdate();
  EXPECT_EQ(manager.getStatus(), CSoftwareUpdateEnum::ForceUpdate);
  fetcher->reachable = true;
  manager.checkUpdate();
  EXPECT_EQ(manager.getStatus(), CSoftwareUpdateEnum::ForceUpdate);
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(fetcher->fetches, 3);

  fetcher->delayMs = 200;
  QTimer::singleShot(20, [this] { manager.installUpdate(); });  // "Update" pressed meanwhile
  manager.checkUpdate();
  EXPECT_EQ(manager.getStatus(), CSoftwareUpdateEnum::Downloading);
  EXPECT_EQ(statuses, std::vector<int>{CSoftwareUpdateEnum::Downloading});
  EXPECT_EQ(downloads->tasks.size(), 1u);
}
