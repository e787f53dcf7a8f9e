// The application manager, the list model and the module, with fakes for
// the detector, the programs it starts and the connected monitors.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtConcurrent/QtConcurrent>

#include <condition_variable>
#include <mutex>

#include "ApplicationsTestSupport.h"
#include "LogCapture.h"
#include "analytics/CGoogleAnalyticsEnum.h"
#include "applications/CApplicationInfo.h"
#include "applications/CApplicationInfoEnum.h"
#include "applications/CApplicationInstallArgumentsFactory.h"
#include "applications/CApplicationListModel.h"
#include "applications/CApplicationManager.h"
#include "applications/CApplicationModule.h"
#include "applications/CDownloadManager.h"
#include "applications/CWindowsUninstaller.h"
#include "core/CModuleFactory.h"
#include "core/CQFileConnector.h"
#include "core/CQProcessConnector.h"
#include "core/CQTemporaryDirConnector.h"
#include "core/CQThreadPoolConnector.h"
#include "core/CQTimerConnector.h"
#include "core/CThreadPoolManager.h"
#include "local/CLocalDataManager.h"
#include "platform/testing/testenv.h"
#include "remote/CApplicationSupportMonitorHandler.h"
#include "remote/CJsonObject.h"

namespace {

using E = CApplicationInfoEnum;

// Records starts and launches nothing. An entry reads program|arguments|folder with the arguments
// joined by commas, so "/opt/a/A.exe||/opt/a/" means a start without arguments. A start is
// recorded even when startSucceeds makes it fail.
class FakeProcessConnector : public CQProcessConnector {
 public:
  bool startDetached(const QString& program, const QStringList& arguments,
                     const QString& folder) override {
    started << program + "|" + arguments.join(",") + "|" + folder;
    return startSucceeds;
  }
  QStringList started;
  bool startSucceeds = true;
};

// Puts a real CApplicationManager over fakes. A test fills the detector, calls load() to build the
// rows, and then either calls the manager or emits the download manager's signals itself to play
// the part of a transfer.
class ManagerTest : public ::testing::Test {
 protected:
  ManagerTest() {
    auto installPool = std::make_shared<CQThreadPoolConnector>();
    // One thread lets the queued installers and uninstallers run one after another and not side by
    // side.
    installPool->setMaxThreadCount(1);
    installQueue = std::make_shared<CThreadPoolManager>(installPool);
    downloadManager = std::make_shared<CDownloadManager>(
        std::make_shared<CQTimerConnector>(),
        std::make_shared<CThreadPoolManager>(std::make_shared<CQThreadPoolConnector>()));
    buildManager();
  }
  // The manager over the fixture's process, detector, download manager,
  // install queue and runner, reporting to its analytics and monitor fakes.
  void buildManager() {
    // Reads the members as they are at the time of the call. A derived fixture that wants another
    // runner or download manager must replace the member first and then call this again, as
    // ReloadTest does.
    manager = std::make_shared<CApplicationManager>(
        process,
        std::make_shared<CApplicationInfoFactory>(
            detector, std::make_shared<CQFileConnector>(), std::make_shared<CJsonObject>(),
            std::make_shared<CApplicationSupportMonitorHandler>()),
        downloadManager, installQueue, std::make_shared<CApplicationInstallArgumentsFactory>(),
        std::make_shared<CWindowsUninstallerFactory>(runner), runner);
    manager->setGoogleAnalyticsManager(analytics);
    manager->setMonitorModule(monitors);
  }

  // Stops the downloads and then lets the install queue drain, so that tasks still in it end while
  // the fixture's members exist.
  ~ManagerTest() override {
    manager->stopAllTasks();
    waitFor([&] { return installQueue->pendingTaskCount() == 0; });
  }

  // The order matters: the properties are stored first, and createApplicationInfos() builds and
  // detects the rows from them. Entries put into the detector before this call decide the first
  // status of a row. With remote false the list counts as not coming from the server, and a
  // download then fails at once.
  void load(const std::vector<CApplicationBasicProperties>& catalogue, bool remote = true) {
    manager->setApplicationBasicPropertiesList(catalogue, remote);
    manager->createApplicationInfos();
  }
  void download(int row) {
    manager->downloadApplicationByIndex(row, std::make_shared<CQTemporaryDirConnector>(),
                                        std::make_shared<CQFileConnector>());
  }
  int itemStatus(int row) {
    return manager->getApplicationListModelRoleValueByIndex(row, E::ItemStatusRole).toInt();
  }
  // Stands for the result of a finished transfer: the file exists on disk and has a name but is
  // not open. The manager is expected to run it by that name and to delete it afterwards.
  std::shared_ptr<CQFileConnector> downloadedFile() {
    auto file = std::make_shared<CQFileConnector>();
    file->setFileName(QString::fromStdString(dir.file("Setup.exe")));
    platform::testing::writeFile(dir.file("Setup.exe"), "installer");
    return file;
  }

  platform::testing::TempDir dir;
  std::shared_ptr<FakeDetector> detector = std::make_shared<FakeDetector>();
  std::shared_ptr<FakeRunner> runner = std::make_shared<FakeRunner>();
  std::shared_ptr<FakeProcessConnector> process = std::make_shared<FakeProcessConnector>();
  std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
  std::shared_ptr<FakeMonitorModule> monitors = std::make_shared<FakeMonitorModule>();
  std::shared_ptr<CThreadPoolManager> installQueue;
  std::shared_ptr<CDownloadManager> downloadManager;
  std::shared_ptr<CApplicationManager> manager;
};

TEST_F(ManagerTest, CatalogueBuiltOnAPoolThreadBecomesVisibleOnTheMainThread) {
  detector->innoEntries.insert("B", {"1.0", "/opt/b/"});
  QSignalSpy listUpdated(manager.get(), &CApplicationManager::applicationListUpdated);
  // The list is built on a pool thread, while its records must end up on the thread that owns the
  // manager. The wait therefore asks for both the end of the job and the arrival of
  // applicationListUpdated.
  auto job = QtConcurrent::run([&] { load({makeProperties("A"), makeProperties("B")}); });
  ASSERT_TRUE(waitFor([&] { return job.isFinished() && listUpdated.count() == 1; }));
  ASSERT_EQ(manager->getApplicationCount(), 2);
  // A record left with the pool thread would have its queued signals and slots handled there,
  // where no event loop can be counted on.
  EXPECT_EQ(manager->applicationAt(1)->thread(), QThread::currentThread());
  EXPECT_EQ(itemStatus(0), E::Install);
  EXPECT_EQ(itemStatus(1), E::Open);
  QSignalSpy changed(manager.get(), &CApplicationManager::applicationInfoChanged);
  manager->applicationAt(1)->setWaiting();
  // Checked without turning the event loop, so the change must reach the manager's signal
  // directly. Its argument is the row, 1 for B.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
}

TEST_F(ManagerTest, IndexOutsideTheListIsLoggedWithANeutralResult) {
  load({makeProperties("A")});
  // The list holds one entry, so -1 lies just before the valid range and 1 just behind it.
  for (const int bad : {-1, 1}) {
    LogCapture log;
    manager->openApplicationByIndex(bad);
    download(bad);
    manager->uninstallApplicationByIndex(bad);
    EXPECT_FALSE(manager->getApplicationListModelRoleValueByIndex(bad, E::DisplayNameRole).isValid());
    EXPECT_EQ(manager->getApplicationSupportMonitorByIndex(bad, "KW32U"), 0);
    EXPECT_FALSE(manager->getIsApplicationSupportMonitorConnected(bad));
    EXPECT_EQ(manager->getApplicationForceUpdateStatus(bad), E::NoNeedUpdate);
    // The download manager's signal is emitted by hand, as a report with an index the list does
    // not have.
    emit downloadManager->taskProgress(bad, 0.5);
    // One message for each of the eight calls: open, download, uninstall, role value, monitor
    // support, connected support, force status and progress. The capture is made anew in the loop,
    // so the count starts at zero for both indexes.
    EXPECT_EQ(log.count({"Index:", " not valid"}), 8) << log.lines().join("\n").toStdString();
  }
  EXPECT_TRUE(process->started.isEmpty());
  EXPECT_EQ(runner->callCount(), 0u);
}

TEST_F(ManagerTest, DownloadAskedForWhileOfflineIsKeptByNameAndRetriedAfterAReload) {
  load({makeProperties("A"), makeProperties("B")}, /*remote=*/false);
  QSignalSpy failed(manager.get(), &CApplicationManager::applicationDownloadFailed);
  // With a list that is not from the server the request fails inside the call. The row goes back
  // to Install, and the name B, not the row 1, is kept for the retry.
  download(1);
  EXPECT_EQ(failed.count(), 1);
  EXPECT_EQ(itemStatus(1), E::Install);
  EXPECT_EQ(manager->pendingDownloadNames(), QSet<QString>{"B"});

  // The server's list puts B first now.
  load({makeProperties("B"), makeProperties("C"), makeProperties("A")});
  manager->restartDownloadApplications();
  EXPECT_TRUE(manager->pendingDownloadNames().isEmpty());
  EXPECT_EQ(itemStatus(0), E::Wait);
  EXPECT_EQ(itemStatus(2), E::Install);
  EXPECT_TRUE(downloadManager->hasTask(0));
  // Nothing listens on that port: the download fails and waits again.
  ASSERT_TRUE(waitFor([&] { return failed.count() == 2; }, 20000));
  EXPECT_EQ(manager->pendingDownloadNames(), QSet<QString>{"B"});
  EXPECT_EQ(itemStatus(0), E::Install);
}

// A is waiting for a retry when the new list holds just Z, at the same row 0. The name is dropped
// from the set, and Z must not be downloaded in its place.
TEST_F(ManagerTest, RetryOfAnApplicationThatLeftTheCatalogueIsDropped) {
  load({makeProperties("A")}, false);
  download(0);
  load({makeProperties("Z")});
  LogCapture log;
  manager->restartDownloadApplications();
  EXPECT_TRUE(log.has("No longer in the catalogue:"));
  EXPECT_TRUE(manager->pendingDownloadNames().isEmpty());
  EXPECT_FALSE(downloadManager->hasTask(0));
  EXPECT_EQ(itemStatus(0), E::Install);
}

TEST_F(ManagerTest, SecondRequestWhileWaitingOrDownloadingIsIgnored) {
  load({makeProperties("A")});
  download(0);
  ASSERT_EQ(itemStatus(0), E::Wait);
  LogCapture log;
  download(0);
  EXPECT_TRUE(log.has("Already waiting or downloading:"));
  // Moves the row from Wait to Progress, the other status in which a request is ignored. The log
  // count of 2 covers one refusal in each status.
  manager->applicationAt(0)->setDownloadProgress(0.5);
  download(0);
  EXPECT_EQ(log.count({"Already waiting or downloading:"}), 2);
}

TEST(DownloadFileNameTest, LastSegmentWithoutQueryOrFragment) {
  // The name is checked after percent-decoding: %20 becomes a blank and is accepted, while %2E%2E
  // becomes ".." and is refused. A backslash, colon, star, NUL or line feed in the decoded name
  // also gives an empty result, as does a URL without a last segment.
  const std::vector<std::pair<QString, QString>> cases = {
      {"https://h/installers/A/Setup.exe", "Setup.exe"},
      {"https://h/installers/A/setup.exe?x=1", "setup.exe"},
      {"https://h/installers/A/setup.exe#part", "setup.exe"},
      {"https://h/installers/A/My%20Setup.exe", "My Setup.exe"},
      {"https://h/installers/A/", ""},
      {"https://h", ""},
      {"https://h/installers/%2E%2E", ""},
      {"https://h/installers/.", ""},
      {"https://h/installers/a%5Cb.exe", ""},
      {"https://h/installers/a%3Ab.exe", ""},
      {"https://h/installers/a%2Ab.exe", ""},
      {"https://h/installers/a%00b.exe", ""},
      {"https://h/installers/a%0Ab.exe", ""},
  };
  for (const auto& [url, name] : cases) {
    EXPECT_EQ(CApplicationManager::downloadFileName(url), name) << url.toStdString();
  }
}

TEST_F(ManagerTest, UrlWithoutFileNameIsLoggedAndChangesNothing) {
  auto p = makeProperties("A");
  // The path ends in a slash, so there is no last segment to name the file after. The request ends
  // before the row changes, and the name is not kept for a retry, which would meet the same URL.
  p.downloadUrl = "https://127.0.0.1:1/installers/A/";
  load({p});
  LogCapture log;
  download(0);
  EXPECT_TRUE(log.has("Parsed file name is empty:"));
  EXPECT_EQ(itemStatus(0), E::Install);
  EXPECT_TRUE(manager->pendingDownloadNames().isEmpty());
}

TEST_F(ManagerTest, ProgressBelowOnePercentIsIgnored) {
  load({makeProperties("A")});
  manager->applicationAt(0)->setWaiting();
  // 0.004 is below one percent and leaves the row at Wait; 0.01 is the first value here that
  // counts, so the limit itself is included.
  emit downloadManager->taskProgress(0, 0.004);
  EXPECT_EQ(itemStatus(0), E::Wait);
  emit downloadManager->taskProgress(0, 0.01);
  EXPECT_EQ(itemStatus(0), E::Progress);
  EXPECT_DOUBLE_EQ(manager->getApplicationListModelRoleValueByIndex(0, E::DownloadProgressRole).toDouble(), 0.01);
}

// The installed version decides the status against the catalogue's 2.0.0: none is a first install,
// 1.0.0 an update and 2.0.0 a reinstall. The status in turn decides the arguments and the
// analytics event.
struct FinishCase {
  const char* installed;  // "" for not installed
  QStringList arguments;
  int event;
};

class ManagerFinishTest : public ManagerTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(ManagerFinishTest, DownloadedInstallerRunsWithTheArgumentsOfItsStatus) {
  const FinishCase& c = GetParam();
  if (*c.installed) detector->innoEntries.insert("A", {c.installed, "/opt/a/"});
  load({makeProperties("A", "2.0.0")});
  auto file = downloadedFile();
  // What the installer will have done when the row is detected again.
  detector->innoEntries.insert("A", {"2.0.0", "/opt/a/"});
  emit downloadManager->taskFinished(0, true, file);
  // The row shows Wait from the end of the download until the installer has ended and the row has
  // been detected again.
  EXPECT_EQ(itemStatus(0), E::Wait);
  ASSERT_TRUE(waitFor([&] { return runner->callCount() == 1; }));
  const auto calls = runner->takeCalls();
  EXPECT_EQ(calls[0].program, file->fileName());
  EXPECT_EQ(calls[0].arguments, c.arguments);
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].type, c.event);
  // The event carries the display name and the catalogue's version, the one being installed, not
  // the version found before.
  EXPECT_EQ(analytics->events[0].arguments, (QVariantList{QString("A display"), QString("2.0.0")}));
  ASSERT_TRUE(waitFor([&] { return itemStatus(0) == E::Open; }));
  EXPECT_EQ(manager->getApplicationListModelRoleValueByIndex(0, E::StatusRole).toInt(), E::UpdateToDate);
  EXPECT_FALSE(QFile::exists(file->fileName()));
}

void PrintTo(const FinishCase& c, std::ostream* os) { *os << (*c.installed ? c.installed : "none"); }

// Names are picked by position, so this list must keep the order and number of the cases below. A
// case added there without a name here would read past the end of the array.
std::string finishName(const ::testing::TestParamInfo<FinishCase>& info) {
  static const char* const kNames[] = {"FirstInstall", "Update", "Reinstall"};
  return kNames[info.index];
}

// A reinstall of the same version counts as an update, for the arguments as well as for the event.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ManagerFinishTest,
    ::testing::Values(FinishCase{"", {}, CGoogleAnalyticsEnum::ApplicationInstall},
                      FinishCase{"1.0.0", {"/VERYSILENT"}, CGoogleAnalyticsEnum::ApplicationUpdate},
                      FinishCase{"2.0.0", {"/VERYSILENT"}, CGoogleAnalyticsEnum::ApplicationUpdate}),
    finishName);

TEST_F(ManagerTest, FailedDownloadGoesIntoTheRetrySetAndTheRowComesBack) {
  detector->innoEntries.insert("A", {"1.0", "/opt/a/"});
  load({makeProperties("A")});
  manager->applicationAt(0)->setDownloadProgress(0.3);
  QSignalSpy failed(manager.get(), &CApplicationManager::applicationDownloadFailed);
  // A failed transfer runs no installer. A returns to Open, not to Install, because its version
  // 1.0 is still on the machine, and its name waits for a retry.
  emit downloadManager->taskFinished(0, false, downloadedFile());
  EXPECT_EQ(failed.count(), 1);
  EXPECT_EQ(manager->pendingDownloadNames(), QSet<QString>{"A"});
  EXPECT_EQ(itemStatus(0), E::Open);
  EXPECT_EQ(runner->callCount(), 0u);
}

TEST_F(ManagerTest, InstalledApplicationStartsFromItsFolder) {
  detector->innoEntries.insert("A", {"1.5", "/opt/a/"});
  load({makeProperties("A"), makeProperties("B")});
  manager->openApplicationByIndex(1);  // not installed: nothing happens
  manager->openApplicationByIndex(0);
  // One entry for two calls: the request for B, which is not installed, starts nothing. The
  // program is the install folder joined with the executable's name, and the same folder is passed
  // as the working folder.
  EXPECT_EQ(process->started, QStringList{"/opt/a/A.exe||/opt/a/"});
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].type, CGoogleAnalyticsEnum::ApplicationOpen);
  // When an application is opened the event reports the detected version 1.5, not the one offered
  // by the catalogue.
  EXPECT_EQ(analytics->events[0].arguments, (QVariantList{QString("A display"), QString("1.5")}));
}

TEST_F(ManagerTest, FailedStartDetectsTheApplicationAgain) {
  detector->innoEntries.insert("A", {"1.5", "/opt/a/"});
  load({makeProperties("A")});
  detector->innoEntries.clear();  // removed outside the program
  process->startSucceeds = false;
  // The failed start makes the manager ask the detector again. The entry is gone by then, so the
  // row turns to Install, and no open event is posted for a program that did not start.
  manager->openApplicationByIndex(0);
  EXPECT_EQ(itemStatus(0), E::Install);
  EXPECT_TRUE(analytics->events.empty());
}

TEST_F(ManagerTest, RefusedExecutableNameIsNeverStarted) {
  auto p = makeProperties("A");
  // Joined with the folder, this would be /opt/a/../../bin/sh, which is /bin/sh. A name with path
  // parts has to be refused before the process connector is reached.
  p.exeFileName = "../../bin/sh";
  detector->innoEntries.insert("A", {"1.5", "/opt/a/"});
  load({p});
  manager->openApplicationByIndex(0);
  EXPECT_TRUE(process->started.isEmpty());
}

// An entry without an install folder: the bare name is never looked up on
// the search path; the start fails and the row is detected again.
TEST_F(ManagerTest, ApplicationWithoutInstallFolderIsNeverStarted) {
  auto p = makeProperties("A");
  p.exeFileName = "sh";
  detector->innoEntries.insert("A", {"1.5", ""});
  load({p});
  LogCapture log;
  manager->openApplicationByIndex(0);
  EXPECT_TRUE(process->started.isEmpty());
  EXPECT_TRUE(log.has("Install location is empty:"));
  EXPECT_TRUE(analytics->events.empty());
  // One detection belongs to load() and the second to the start that failed.
  EXPECT_EQ(detector->calls.count("inno:A"), 2);
}

TEST_F(ManagerTest, RemovalRunsTheUninstallerWithTheDetectedCode) {
  auto p = makeProperties("Colour");
  p.installShieldProductCode = "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}";
  detector->installShieldEntries.insert(p.installShieldProductCode, {"3.1.0", "/opt/c/"});
  load({p});
  runner->exitCode = 3;  // a failing uninstaller still posts the event
  manager->uninstallApplicationByIndex(0);
  // Wait and the analytics event are in place as soon as the call returns, before the
  // uninstaller's result is known. That is why the exit code 3 cannot hold the event back.
  EXPECT_EQ(itemStatus(0), E::Wait);
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].type, CGoogleAnalyticsEnum::ApplicationDelete);
  EXPECT_EQ(analytics->events[0].arguments, (QVariantList{QString("Colour display"), QString("3.1.0")}));
  // Plays what the uninstaller will have done by the time the row is detected again.
  detector->installShieldEntries.clear();
  ASSERT_TRUE(waitFor([&] { return itemStatus(0) == E::Install; }));
  const auto calls = runner->takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].program, CWindowsUninstaller::uninstallerProgram());
  // The argument is the InstallShield product code under which the application was detected, not
  // its catalogue name.
  EXPECT_EQ(calls[0].arguments, QStringList{p.installShieldProductCode});
}

// A runner whose programs run until the test lets them end.
class GatedRunner : public FakeRunner {
 public:
  int run(const QString& program, const QStringList& arguments) override {
    // The base class records the call before the thread blocks. Were the order reversed,
    // callCount() would stay at 0 until the gate opens, and tests that wait for it could not go
    // on.
    const int code = FakeRunner::run(program, arguments);
    std::unique_lock<std::mutex> lock(gateMutex_);
    // The predicate covers a gate opened before this point as well as a wake-up without cause.
    released_.wait(lock, [&] { return open_; });
    return code;
  }
  // The gate stays open once opened, so later runs pass straight through. The lock is released
  // before the notification, so that a woken thread does not have to wait for it.
  void open() {
    {
      std::lock_guard<std::mutex> lock(gateMutex_);
      open_ = true;
    }
    released_.notify_all();
  }

 private:
  std::mutex gateMutex_;
  std::condition_variable released_;
  bool open_ = false;
};

// Downloads and installers that were started before the catalogue was
// reloaded end for the application they were started for.
class ReloadTest : public ManagerTest {
 protected:
  // The base constructor has already built a manager with the plain runner. The members are
  // swapped first and the manager is built again, as it would otherwise keep the old runner and
  // download manager.
  ReloadTest() {
    runner = gated;
    // Downloads are stored but never run: the test ends them.
    downloadManager =
        std::make_shared<CDownloadManager>(std::make_shared<CQTimerConnector>(), nullptr);
    buildManager();
  }
  // Runs before the base destructor, which waits for the install queue to empty. A program still
  // held at the gate would keep that queue from draining.
  ~ReloadTest() override { gated->open(); }

  std::shared_ptr<GatedRunner> gated = std::make_shared<GatedRunner>();
};

TEST_F(ReloadTest, DownloadEndsAtTheRowItsApplicationHoldsNow) {
  detector->innoEntries.insert("A", {"1.0", "/opt/a/"});
  load({makeProperties("A"), makeProperties("B")});
  // B's download is stored under index 1, the row it holds now. The download manager keeps that
  // index to the end, while the reloads below move B to row 0 and then to row 2.
  download(1);
  ASSERT_EQ(itemStatus(1), E::Wait);
  load({makeProperties("B"), makeProperties("A")});  // the server's list changed meanwhile
  EXPECT_EQ(itemStatus(0), E::Wait);

  // Index 1 still means B's download, although A is in row 1 by now. The progress has to show in
  // row 0 and leave A at Open.
  emit downloadManager->taskProgress(1, 0.5);
  EXPECT_EQ(itemStatus(0), E::Progress);
  EXPECT_EQ(itemStatus(1), E::Open);

  auto file = downloadedFile();
  emit downloadManager->taskFinished(1, true, file);
  EXPECT_EQ(itemStatus(0), E::Wait);
  EXPECT_EQ(itemStatus(1), E::Open);
  ASSERT_TRUE(waitFor([&] { return runner->callCount() == 1; }));
  // B is not installed: its installer gets no arguments, whatever A's status.
  EXPECT_EQ(runner->takeCalls()[0].arguments, QStringList());
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].type, CGoogleAnalyticsEnum::ApplicationInstall);
  EXPECT_EQ(analytics->events[0].arguments.at(0).toString(), "B display");

  // The list changes again while the installer runs: its end refreshes B.
  load({makeProperties("C"), makeProperties("A"), makeProperties("B")});
  // The Wait status follows B to its third row, while the installer is held at the gate.
  EXPECT_EQ(itemStatus(2), E::Wait);
  detector->innoEntries.insert("B", {"2.0.0", "/opt/b/"});
  // The detector is changed before the gate opens, because the end of the installer triggers the
  // detection that has to find 2.0.0.
  gated->open();
  ASSERT_TRUE(waitFor([&] { return itemStatus(2) == E::Open; }));
  EXPECT_EQ(itemStatus(0), E::Install);
}

TEST_F(ReloadTest, DownloadOfAnApplicationThatLeftTheCatalogueRunsNothing) {
  load({makeProperties("A"), makeProperties("B")});
  download(1);
  // C takes over row 1, where B's download was started. When that download ends, C must not be
  // installed or changed, and B's file is deleted without being run.
  load({makeProperties("A"), makeProperties("C")});
  auto file = downloadedFile();
  LogCapture log;
  emit downloadManager->taskFinished(1, true, file);
  EXPECT_TRUE(log.has("No longer in the catalogue:"));
  EXPECT_EQ(itemStatus(1), E::Install);
  EXPECT_FALSE(QFile::exists(file->fileName()));
  // Delivers anything still queued, so that an install wrongly set off by the end of the download
  // would show in the checks below.
  QCoreApplication::processEvents();
  EXPECT_EQ(runner->callCount(), 0u);
  EXPECT_TRUE(analytics->events.empty());
}

TEST_F(ReloadTest, SecondRequestWhileTheFirstStillRunsAtItsOldRowIsIgnored) {
  load({makeProperties("A"), makeProperties("B")});
  download(1);
  load({makeProperties("B"), makeProperties("A")});
  LogCapture log;
  // B is in row 0, but its download still runs under index 1. The request is recognised by the
  // application, not by the index; hasTask(0) confirms that no second task was stored.
  download(0);
  EXPECT_TRUE(log.has("Already waiting or downloading:"));
  EXPECT_FALSE(downloadManager->hasTask(0));
}

// The application that took a downloading one's old row downloads too, and
// each download keeps reporting to its own application.
TEST_F(ReloadTest, InstallAtTheOldRowOfARunningDownloadStartsItsOwn) {
  load({makeProperties("A"), makeProperties("B")});
  download(1);
  load({makeProperties("B"), makeProperties("A")});
  LogCapture log;
  // Row 1 belongs to A now, while index 1 is still taken by B's download. A's request must be
  // accepted without replacing the task of B, which a plain use of the row as index would do.
  download(1);
  EXPECT_FALSE(log.has("Already waiting or downloading:"));
  EXPECT_EQ(itemStatus(1), E::Wait);

  emit downloadManager->taskProgress(1, 0.5);  // B's, started at row 1
  EXPECT_EQ(itemStatus(0), E::Progress);
  EXPECT_EQ(itemStatus(1), E::Wait);
  // A failure may come without a file, so the null pointer must not be touched. B goes back to
  // Install and into the retry set, while A goes on waiting for its own download.
  emit downloadManager->taskFinished(1, false, nullptr);
  EXPECT_EQ(itemStatus(0), E::Install);
  EXPECT_EQ(itemStatus(1), E::Wait);
  EXPECT_EQ(manager->pendingDownloadNames(), QSet<QString>{"B"});
}

TEST_F(ReloadTest, RemovalEndsAtTheRowItsApplicationHoldsNow) {
  detector->innoEntries.insert("B", {"1.0", "/opt/b/"});
  load({makeProperties("A"), makeProperties("B")});
  manager->uninstallApplicationByIndex(1);
  // Once the call is recorded the uninstaller is held at the gate, so the reload is certain to
  // happen while the removal is running.
  ASSERT_TRUE(waitFor([&] { return runner->callCount() == 1; }));
  load({makeProperties("B"), makeProperties("A")});
  // The waiting status moves with B to row 0, and the end of the removal must refresh that row and
  // not row 1.
  EXPECT_EQ(itemStatus(0), E::Wait);
  detector->innoEntries.clear();
  gated->open();
  ASSERT_TRUE(waitFor([&] { return itemStatus(0) == E::Install; }));
}

// Records read back from the local cache carry their folder name, under
// which downloads, retries and install ends are kept, though their display
// name differs from it.
TEST_F(ReloadTest, RecordsFromTheCacheKeepTheirRetryAcrossAReload) {
  std::shared_ptr<CLocalDataManager> cache =
      CModuleRealFactory::instance().createLocalDataManager();
  cache->saveApplicationList({makeProperties("A"), makeProperties("B")});
  // A list from the cache is loaded as not remote, so the download fails at once and leaves B in
  // the retry set.
  load(cache->loadApplicationList(), /*remote=*/false);
  download(1);
  EXPECT_EQ(manager->pendingDownloadNames(), QSet<QString>{"B"});

  load({makeProperties("C"), makeProperties("B")});  // the server is back
  LogCapture log;
  manager->restartDownloadApplications();
  EXPECT_FALSE(log.has("No longer in the catalogue:"));
  // B stays in row 1 while its neighbour changes from A to C. That the task exists shows that the
  // name kept from the cached record matches the one in the server's list.
  EXPECT_TRUE(downloadManager->hasTask(1));
  EXPECT_EQ(itemStatus(1), E::Wait);
}

TEST_F(ReloadTest, RemovalEndsAtItsRowAfterAReloadFromTheCache) {
  std::shared_ptr<CLocalDataManager> cache =
      CModuleRealFactory::instance().createLocalDataManager();
  detector->innoEntries.insert("B", {"1.0", "/opt/b/"});
  load({makeProperties("A"), makeProperties("B")});
  // Saved in the opposite order to the list in use, so that loading it later moves B from row 1 to
  // row 0 during the removal.
  cache->saveApplicationList({makeProperties("B"), makeProperties("A")});
  manager->uninstallApplicationByIndex(1);
  ASSERT_TRUE(waitFor([&] { return runner->callCount() == 1; }));
  load(cache->loadApplicationList(), /*remote=*/false);  // the server went away meanwhile
  EXPECT_EQ(itemStatus(0), E::Wait);
  detector->innoEntries.clear();
  gated->open();
  ASSERT_TRUE(waitFor([&] { return itemStatus(0) == E::Install; }));
}

TEST_F(ManagerTest, SupportOfConnectedMonitors) {
  auto all = makeProperties("All");
  auto some = makeProperties("Some");
  some.isSupportAllMonitors = false;
  // Lower case on purpose: the connected monitor is reported as "KW32U" and the query below asks
  // for "Kw32U", and both must match.
  some.latestSupportMonitors = {"kw32u"};
  load({all, some});
  // Support for all monitors does not make up for having none connected, so even this application
  // gives false.
  EXPECT_FALSE(manager->getIsApplicationSupportMonitorConnected(0));  // no monitor at all
  EXPECT_FALSE(manager->getIsApplicationSupportMonitorConnected(1));
  monitors->names = {"KW27Q"};
  EXPECT_TRUE(manager->getIsApplicationSupportMonitorConnected(0));
  EXPECT_FALSE(manager->getIsApplicationSupportMonitorConnected(1));
  monitors->names = {"KW27Q", "KW32U"};
  // One supported model among those connected is enough; KW27Q beside it does no harm.
  EXPECT_TRUE(manager->getIsApplicationSupportMonitorConnected(1));
  EXPECT_EQ(manager->getApplicationSupportMonitorByIndex(1, "Kw32U"), E::LatestSupport);
  // Without a monitor module the manager answers as if nothing were connected, although the names
  // above are still set in the fake.
  manager->setMonitorModule(nullptr);
  EXPECT_FALSE(manager->getIsApplicationSupportMonitorConnected(1));
}

// Inputs for the force-update decision. The installed version is 1.0 and the latest release
// supports kw27q and kw32u in all cases; what varies is the forced version, the models covered by
// the installed release and the monitors connected.
struct ForceCase {
  const char* name;
  bool supportsAll;
  const char* forceVersion;
  QSet<QString> installedModels;  // "" entries are not added
  QSet<QString> connected;
  int expected;
};

class ForceStatusTest : public ManagerTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceStatusTest, FirstRuleThatApplies) {
  const ForceCase& c = GetParam();
  auto p = makeProperties("A");
  p.isSupportAllMonitors = c.supportsAll;
  p.forceUpdateVersion = c.forceVersion;
  p.latestSupportMonitors = {"kw27q", "kw32u"};
  detector->innoEntries.insert("A", {"1.0", "/opt/a/"});
  load({p});
  // The getter returns a reference, and the set is assigned through it. This has to follow load(),
  // which creates the record.
  manager->applicationAt(0)->getCurrentInstalledSupportMonitors() = c.installedModels;
  monitors->names = c.connected;
  EXPECT_EQ(manager->getApplicationForceUpdateStatus(0), c.expected);
}

void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

// "Remote" needs an update although all monitors are supported, because 1.0 is below the forced
// 2.0. In "NewMonitor" the connected KW32U is in the latest set but not in the installed one. An
// empty installed set counts as an old version even with nothing connected, and in
// "ForceVersionReached" 1.0 is already past 0.9.
INSTANTIATE_TEST_SUITE_P(
    Rules, ForceStatusTest,
    ::testing::Values(
        ForceCase{"Remote", true, "2.0", {}, {}, E::NeedUpdateBecauseOfRemote},
        ForceCase{"AllMonitors", true, "", {}, {"KW27Q"}, E::NoNeedUpdate},
        ForceCase{"OldVersionWithoutSupportFile", false, "", {}, {}, E::NeedUpdateBecauseOfOldVersion},
        ForceCase{"NewMonitor", false, "", {"kw27q"}, {"KW32U"}, E::NeedUpdateBecauseOfNewMonitor},
        ForceCase{"Covered", false, "", {"kw27q", "kw32u"}, {"KW32U"}, E::NoNeedUpdate},
        ForceCase{"ForceVersionReached", false, "0.9", {"kw27q"}, {"KW27Q"}, E::NoNeedUpdate}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return std::string(info.param.name); });

class ListModelTest : public ManagerTest {
 protected:
  // Initialised after the base constructor has run, so manager is already set when the model takes
  // it.
  std::shared_ptr<CApplicationListModel> model = std::make_shared<CApplicationListModel>(manager);
};

TEST_F(ListModelTest, PassesTheModelTesterAndResetsOnReload) {
  // Created before the first load, so that it follows the model's signals from the empty state on.
  // With Fatal an inconsistency ends the program instead of being logged.
  QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(model->rowCount(), 0);
  QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
  QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
  load({makeProperties("A"), makeProperties("B"), makeProperties("C")});
  // A reload must be announced as one reset and not as inserted rows, since the new list may share
  // nothing with the old. The second load shrinks it from three rows to one the same way.
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(inserted.count(), 0);
  EXPECT_EQ(model->rowCount(), 3);
  EXPECT_EQ(model->data(model->index(1, 0), E::DisplayNameRole).toString(), "B display");
  load({makeProperties("C")});
  EXPECT_EQ(reset.count(), 2);
  EXPECT_EQ(model->rowCount(), 1);
}

TEST_F(ListModelTest, OneChangedRecordGivesOneDataChangedForItsRow) {
  load({makeProperties("A"), makeProperties("B")});
  QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
  manager->applicationAt(1)->setWaiting();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
  EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 1);
  // The third argument lists the changed roles. An empty list means that any role may have
  // changed, so views read the whole row again.
  EXPECT_TRUE(changed.at(0).at(2).value<QList<int>>().isEmpty());
}

TEST_F(ListModelTest, RoleNames) {
  const auto names = model->roleNames();
  // The numbers 258 to 267 make ten roles, and the neighbours 257 and 268 must be absent. A role
  // added in the middle of the enum would shift the later numbers and fail here.
  EXPECT_EQ(names.size(), 10);
  EXPECT_EQ(names.value(258), "displayName");
  EXPECT_EQ(names.value(265), "itemStatus");
  EXPECT_EQ(names.value(267), "isSupportAllMonitors");
  EXPECT_FALSE(names.contains(257));
  EXPECT_FALSE(names.contains(268));
}

TEST_F(ListModelTest, ModuleForwardsAndPassesTheFailureOn) {
  CApplicationModule module(manager, model);
  EXPECT_EQ(module.applicationListModel(), model.get());
  module.setApplicationBasicPropertiesList({makeProperties("A")}, false);
  module.createApplicationInfos();
  QSignalSpy failed(&module, &CApplicationModule::applicationDownloadFailed);
  // The list is not remote, so the manager fails the request within the call, and the module must
  // pass the signal on under its own name.
  module.downloadApplicationByIndex(0);
  EXPECT_EQ(failed.count(), 1);
  monitors->names = {"KW27Q"};
  EXPECT_TRUE(module.getIsApplicationSupportMonitorConnected(0));
  EXPECT_EQ(module.getApplicationForceUpdateStatus(0), E::NoNeedUpdate);
  // The model's own status is NotSupport although the check above finds a connected monitor
  // supported: support for all monitors satisfies that check, but does not put a single model on a
  // list.
  EXPECT_EQ(module.getApplicationSupportMonitorStatusByIndex(0, "KW27Q"), E::NotSupport);
}

}  // namespace
