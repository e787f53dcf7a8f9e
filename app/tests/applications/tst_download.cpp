// The download task and manager against a sample catalogue server of the
// test's own (HTTPS with a throw-away CA).
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThreadPool>

#include <thread>

#include "ApplicationsTestSupport.h"
#include "CatalogueServerProcess.h"
#include "LogCapture.h"
#include "applications/CDownloadManager.h"
#include "applications/CDownloadTask.h"
#include "core/CQFileConnector.h"
#include "core/CQThreadPoolConnector.h"
#include "core/CQTimerConnector.h"
#include "core/CThreadPoolManager.h"
#include "net/CurlTransfer.h"
#include "platform/testing/testenv.h"

namespace {

// Serves twice: url() appends it to the server's address, and the tests use it as the key of a
// server fault. A fault meets the request only while both carry the same text.
const QString kInstallerPath = "/installers/GameBoost/GameBoostSetup.exe";

// Reads the installer in the source tree, with which a download is compared byte for byte. If the
// file cannot be read the result is an empty array, so the comparisons stand beside a check of the
// success flag.
QByteArray sourceInstaller() {
  QFile f(QStringLiteral(TAVIMO_SOURCE_DIR "/tools/catalogue/installers/GameBoost/GameBoostSetup.exe"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives a test its own server and target folder. The usual path is openFile(), a CDownloadTask on
// that file, runTask() on the calling thread, then written() to read the result back from disk by
// name.
class DownloadTest : public ::testing::Test {
 protected:
  // A failed ASSERT here ends SetUp and makes GoogleTest skip the test body, so no download is
  // tried against a server that did not start. The CA is trusted after the start has succeeded.
  void SetUp() override {
    ASSERT_TRUE(server.start());
    server.trustCa();
  }
  // The task expects a file that is already open for writing; UnwritableFileFailsTheDownload shows
  // what happens otherwise. EXPECT is used because ASSERT needs a function that returns void.
  // Tests with two downloads pass different names, so that the tasks do not share one file.
  std::shared_ptr<CQFileConnector> openFile(const std::string& name = "Setup.exe") {
    auto file = std::make_shared<CQFileConnector>();
    file->setFileName(QString::fromStdString(dir.file(name)));
    EXPECT_TRUE(file->openWriteOnly());
    return file;
  }
  // The marker keeps a file that cannot be opened apart from an empty one. Tests of failed
  // downloads compare with an empty QByteArray, so a missing file makes them fail as well.
  QByteArray written(const std::string& name = "Setup.exe") {
    QFile f(QString::fromStdString(dir.file(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Runs the task on a thread of its own; returns (success, seconds taken).
  bool runTask(CDownloadTask& task) {
    bool success = false;
    // The direct connection runs the lambda inside the emit, on the thread that runs the task, so
    // success is set before run() returns. A queued call would wait for the event loop of the
    // task's own thread, which the stop test never turns while its worker runs. The lambda refers
    // to this frame, so the task must not emit finished after this function has returned.
    QObject::connect(&task, &CDownloadTask::finished, &task,
                     [&](bool ok, std::shared_ptr<CQFileConnector>, int) { success = ok; },
                     Qt::DirectConnection);
    task.run();
    return success;
  }
  QString url(const QString& path = kInstallerPath) const { return server.url() + path; }

  CatalogueServerProcess server;
  platform::testing::TempDir dir;
};

TEST_F(DownloadTest, CompleteAnswerIsWrittenWholeAndClosed) {
  auto file = openFile();
  CDownloadTask task(url(), file, 2);
  // Connected before the run, since the signal is emitted while run() is still working.
  QSignalSpy finished(&task, &CDownloadTask::finished);
  EXPECT_TRUE(runTask(task));
  EXPECT_TRUE(task.isFinished());
  EXPECT_DOUBLE_EQ(task.getProgress(), 1.0);
  // Checked before the contents: a file still open could hold bytes in a buffer, which a second
  // reader of the same name would not see.
  EXPECT_FALSE(file->isOpen());
  EXPECT_EQ(written(), sourceInstaller());
  ASSERT_EQ(finished.count(), 1);
  // The arguments of finished are success, file and index. The 2 is the index given to the
  // constructor, handed back unchanged.
  EXPECT_EQ(finished.at(0).at(2).toInt(), 2);
}

// toHex() yields lower-case letters, so toUpper() gives a text that differs from the usual form in
// case alone. DownloadLargeTest passes the lower-case form.
TEST_F(DownloadTest, MatchingDigestIsAcceptedInAnyCase) {
  const QByteArray digest =
      QCryptographicHash::hash(sourceInstaller(), QCryptographicHash::Sha256).toHex().toUpper();
  CDownloadTask task(url(), openFile(), 0, QString::fromLatin1(digest));
  EXPECT_TRUE(runTask(task));
  EXPECT_EQ(written(), sourceInstaller());
}

// One way for a download to fail. The digest is handed to the task in each case and is empty where
// the failure comes from the server's answer; logged is a text that must appear in the log.
struct FailureCase {
  const char* name;
  const char* fault;  // JSON of the server fault, or "" for none
  const char* expectedSha256;
  const char* logged;
};

// DownloadTest is not parameterised itself, so the parameter comes in through WithParamInterface.
// SetUp still runs for each case, which therefore has a server with no fault left from another.
class DownloadFailureTest : public DownloadTest, public ::testing::WithParamInterface<FailureCase> {};

// openFile() has already created the file, so a failure is expected to leave it present, closed
// and with no bytes. In the DigestMismatch case the whole body arrives before it can be refused,
// so the empty file shows that received data is not kept.
TEST_P(DownloadFailureTest, FailsAndLeavesTheFileEmpty) {
  const FailureCase& c = GetParam();
  // Without a fault the server answers normally. DigestMismatch needs that: its download must fail
  // on the comparison of digests and on nothing else.
  if (*c.fault) {
    server.setFaults(QJsonObject{
        {kInstallerPath, QJsonDocument::fromJson(QByteArray(c.fault)).object()}});
  }
  auto file = openFile();
  CDownloadTask task(url(), file, 0, c.expectedSha256);
  // Created before the run, so that the message logged during the transfer falls within its
  // lifetime.
  LogCapture log;
  EXPECT_FALSE(runTask(task));
  EXPECT_FALSE(file->isOpen());
  EXPECT_EQ(written(), QByteArray());
  EXPECT_TRUE(log.has(c.logged)) << log.lines().join("\n").toStdString();
}

// GoogleTest finds this overload through the namespace of FailureCase. Without it a failing case
// would be printed as the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
// The result becomes the end of the test's name, so each name must be unique and hold only
// letters, digits and underscores.
std::string failureName(const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; }

// Full names read like Answers/DownloadFailureTest.FailsAndLeavesTheFileEmpty/NotFound. The
// announced 5368709120 bytes are 5 * 1024 * 1024 * 1024, or 5 GiB, and the expected message is
// about the limit, not about a body that broke off.
INSTANTIATE_TEST_SUITE_P(
    Answers, DownloadFailureTest,
    ::testing::Values(
        FailureCase{"NotFound", R"({"status": 404})", "", "Response code not match: 404"},
        FailureCase{"ServerError", R"({"status": 500, "html": true})", "", "Response code not match: 500"},
        FailureCase{"Truncated", R"({"truncate": 100})", "", "CDownloadTask::runTask"},
        // Refused on its announced length, before a byte of it is kept.
        FailureCase{"AnnouncedOverTheCap", R"({"announce": 5368709120, "endless": true})", "",
                    "Body over its limit"},
        FailureCase{"DigestMismatch", "",
                    "0000000000000000000000000000000000000000000000000000000000000000",
                    "Installer digest does not match:"}),
    failureName);

// A body of many blocks, with and without an announced length: the digest
// made while they arrive is the digest of the whole body.
TEST(DownloadLargeTest, DigestCoversEveryBlockOfALargeInstaller) {
  platform::testing::TempDir installers;
  QDir().mkpath(QString::fromStdString(installers.file("Big")));
  // 24 MiB and 123 bytes make 25165947 bytes. The odd remainder keeps the body from ending on a
  // round block boundary, so the last block is a short one.
  QByteArray body(24 * 1024 * 1024 + 123, Qt::Uninitialized);
  // Fills the uninitialised storage with a repeatable pattern: index 1 gives 7919 >> 5 = 247,
  // index 2 gives 494, of which the cast keeps 238. The product reaches about 2 * 10^11, which
  // needs the 64-bit range that qsizetype has on a 64-bit platform.
  for (qsizetype i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 7919) >> 5);
  platform::testing::writeFile(installers.file("Big/BigSetup.exe"), body.toStdString());
  CatalogueServerProcess server;
  // The server is pointed at the temporary folder, so Big/BigSetup.exe below it is requested as
  // /installers/Big/BigSetup.exe.
  ASSERT_TRUE(server.start({"--installers", QString::fromStdString(installers.path())}));
  server.trustCa();
  const QString url = server.url() + "/installers/Big/BigSetup.exe";
  const QString digest =
      QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
  QByteArray other = body;
  // Flips the lowest bit of the last byte. The two digests thus belong to bodies of the same
  // length that differ in the final block alone, and a digest that stopped short of the end could
  // not match the expected one.
  other[other.size() - 1] = static_cast<char>(other.back() ^ 1);
  const QString otherDigest =
      QString::fromLatin1(QCryptographicHash::hash(other, QCryptographicHash::Sha256).toHex());

  platform::testing::TempDir dir;
  // Four runs: with an announced length the right digest succeeds and the other fails, then the
  // same pair without a length. An empty object clears the faults for the first pair.
  for (const bool announced : {true, false}) {
    server.setFaults(announced ? QJsonObject()
                               : QJsonObject{{"/installers/*",
                                              QJsonObject{{"noContentLength", true}}}});
    for (const QString& expected : {digest, otherDigest}) {
      auto file = std::make_shared<CQFileConnector>();
      // The name is the same in all four runs. The size of 0 expected after a refused digest
      // therefore also shows that the 25165947 bytes of the accepted run before it are gone.
      file->setFileName(QString::fromStdString(dir.file("Setup.exe")));
      ASSERT_TRUE(file->openWriteOnly());
      CDownloadTask task(url, file, 0, expected);
      bool ok = false;
      QObject::connect(&task, &CDownloadTask::finished, &task,
                       [&ok](bool success, std::shared_ptr<CQFileConnector>, int) { ok = success; },
                       Qt::DirectConnection);
      task.run();
      EXPECT_EQ(ok, expected == digest) << "announced " << announced;
      QFile written(QString::fromStdString(dir.file("Setup.exe")));
      ASSERT_TRUE(written.open(QIODevice::ReadOnly));
      // The size is enough here, since an accepted digest has already vouched for the contents.
      EXPECT_EQ(written.size(), expected == digest ? body.size() : 0);
    }
  }
}

TEST_F(DownloadTest, InstallerIsNotBoundByTheTotalTimeOfDocuments) {
  // The limits are defaults shared by the whole process, so they are saved and must be put back,
  // or later tests would run with a total time of one second.
  const CurlTimeLimits saved = defaultCurlTimeLimits();
  CurlTimeLimits shortLimits = saved;
  shortLimits.totalTimeSeconds = 1;
  setDefaultCurlTimeLimits(shortLimits);
  // About two seconds for the whole installer: slow, but well above the
  // low-speed guard.
  server.setFaults(QJsonObject{{kInstallerPath, QJsonObject{{"trickle", 1600}}}});
  CDownloadTask task(url(), openFile(), 0);
  // The result is kept and checked after the limits are restored. A transfer of about two seconds
  // that succeeds under a limit of one shows that the limit does not apply to installers.
  const bool ok = runTask(task);
  setDefaultCurlTimeLimits(saved);
  EXPECT_TRUE(ok);
  EXPECT_EQ(written(), sourceInstaller());
}

TEST_F(DownloadTest, PlainHttpIsRefused) {
  QString plain = url();
  // Changes the scheme and keeps host, port and path. The empty list of requested paths then shows
  // that no request for the installer reached the server.
  plain.replace("https://", "http://");
  CDownloadTask task(plain, openFile(), 0);
  EXPECT_FALSE(runTask(task));
  EXPECT_TRUE(server.requestedPaths().isEmpty());
}

// Needs no server and hence no fixture. The top-level domain .invalid is reserved and does not
// resolve, so the failure lies in the name lookup. The task must still emit finished once, or
// whoever waits for it would wait forever.
TEST(DownloadHostTest, UnresolvableHostIsReportedAsNoInternet) {
  platform::testing::TempDir dir;
  auto file = std::make_shared<CQFileConnector>();
  file->setFileName(QString::fromStdString(dir.file("Setup.exe")));
  ASSERT_TRUE(file->openWriteOnly());
  CDownloadTask task("https://catalogue.invalid/installers/A/Setup.exe", file, 0);
  QSignalSpy finished(&task, &CDownloadTask::finished);
  LogCapture log;
  task.run();
  ASSERT_EQ(finished.count(), 1);
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  EXPECT_EQ(log.count({"Failed to connect internet:", "https://catalogue.invalid/installers/A/Setup.exe"}), 1);
}

TEST_F(DownloadTest, UnwritableFileFailsTheDownload) {
  // The file has a name but is not open, while the server answers normally. The failure can thus
  // come only from writing the body.
  auto file = std::make_shared<CQFileConnector>();
  file->setFileName(QString::fromStdString(dir.file("never-opened.exe")));
  CDownloadTask task(url(), file, 0);  // not opened: nothing can be written
  LogCapture log;
  EXPECT_FALSE(runTask(task));
  EXPECT_TRUE(log.has("Cannot write download file:"));
}

// A full disk takes part of the body or none: the download fails, and the
// installer is never run from a partial file.
TEST_F(DownloadTest, FullDiskFailsTheDownload) {
  auto file = std::make_shared<CQFileConnector>();
  // On Linux this device can be opened, but writes to it fail with "no space left". The open check
  // passes and the error appears later, when data is written or flushed. Platforms without the
  // device skip the test.
  file->setFileName(QStringLiteral("/dev/full"));
  if (!file->openWriteOnly()) GTEST_SKIP() << "no /dev/full";
  CDownloadTask task(url(), file, 0);
  LogCapture log;
  EXPECT_FALSE(runTask(task));
  EXPECT_TRUE(log.has("Cannot write download file:"));
  // A failed write must still end with the file closed, as a complete download does.
  EXPECT_FALSE(file->isOpen());
}

struct StopCase {
  const char* name;
  const char* fault;
};

// Each case sets a fault that holds the transfer up, so the task is still inside run() when the
// stop request comes.
class DownloadStopTest : public DownloadTest, public ::testing::WithParamInterface<StopCase> {};

// Quitting must not wait for a transfer, whether or not its size is known.
TEST_P(DownloadStopTest, StopRequestEndsTheTransferAtOnce) {
  server.setFaults(QJsonObject{
      {kInstallerPath, QJsonDocument::fromJson(QByteArray(GetParam().fault)).object()}});
  CDownloadTask task(url(), openFile(), 0);
  // Starts as true so that the check below passes only if finished was really delivered with
  // false.
  bool success = true;
  QElapsedTimer clock;
  clock.start();
  // run() blocks until the transfer ends, so it needs another thread for requestStop() to be
  // called meanwhile. The worker writes success; join() comes before the read and so orders the
  // two accesses.
  std::thread worker([&] { success = runTask(task); });
  // Gives the transfer time to begin. A stop request sent at once could reach a task that has not
  // yet connected, which would test less.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  task.requestStop();
  worker.join();
  EXPECT_FALSE(success);
  // The clock also covers the 300 ms pause, which leaves about 4.7 seconds for the stop itself.
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(written(), QByteArray());
}

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
std::string stopName(const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Sizes, DownloadStopTest,
                         ::testing::Values(StopCase{"SizeUnknown", R"({"stall": 20})"},
                                           StopCase{"SizeKnown", R"({"stall": 20, "stallAfter": 200})"}),
                         stopName);

// Keeps the timer and the runner beside the manager, so that tests can see whether polling has
// stopped and whether the pool is empty.
class DownloadManagerTest : public DownloadTest {
 protected:
  std::shared_ptr<CThreadPoolManager> runner =
      std::make_shared<CThreadPoolManager>(std::make_shared<CQThreadPoolConnector>());
  std::shared_ptr<CQTimerConnector> timer = std::make_shared<CQTimerConnector>();
  // Must stay below timer and runner: members are initialised in the order of their declaration,
  // and this one is built from the other two.
  CDownloadManager manager{timer, runner};
};

TEST_F(DownloadManagerTest, ReportsProgressThenTheEndWithTheFile) {
  QStringList order;
  double lastProgress = -1;
  // No receiver object is given, so the lambda runs directly at the emit. The order in which
  // entries join the list is therefore the order in which the manager reported.
  QObject::connect(&manager, &CDownloadManager::taskProgress, [&](int index, double progress) {
    order << QString("progress %1").arg(index);
    lastProgress = progress;
  });
  // Also serves as the sign of the end: it stays null until taskFinished delivers the file.
  std::shared_ptr<CQFileConnector> reported;
  bool success = false;
  QObject::connect(&manager, &CDownloadManager::taskFinished,
                   [&](int index, bool ok, std::shared_ptr<CQFileConnector> file) {
                     order << QString("finished %1").arg(index);
                     success = ok;
                     reported = file;
                   });
  auto file = openFile();
  manager.addTask(std::make_shared<CDownloadTask>(url(), file, 7));
  EXPECT_TRUE(manager.hasTask(7));
  EXPECT_TRUE(timer->isActive());
  ASSERT_TRUE(waitFor([&] { return reported != nullptr; }));
  EXPECT_TRUE(success);
  EXPECT_EQ(reported, file);
  EXPECT_FALSE(reported->isOpen());
  ASSERT_GE(order.size(), 2);
  EXPECT_EQ(order.last(), "finished 7");
  // The number of progress reports depends on timing, so just the last two entries are compared. A
  // final progress of 1.0 must come directly before the end, or a display would stop short of
  // complete.
  EXPECT_EQ(order.at(order.size() - 2), "progress 7");
  EXPECT_DOUBLE_EQ(lastProgress, 1.0);
  EXPECT_FALSE(manager.hasTask(7));
  EXPECT_FALSE(timer->isActive());
  // The report to the listener and the pool's own count are separate, so the pool is given time to
  // reach zero.
  EXPECT_TRUE(waitFor([&] { return runner->pendingTaskCount() == 0; }));
}

TEST_F(DownloadManagerTest, ATaskStoredAgainReplacesTheFirstWhichReportsNothing) {
  // The first installer is held up and the second is not, so the second ends while the first is
  // still being stopped. Both tasks use index 1.
  server.setFaults(QJsonObject{{kInstallerPath, QJsonObject{{"stall", 20}}},
                               {"/installers/BetaLab/BetaLabSetup.exe", QJsonObject{}}});
  QList<bool> ends;
  QObject::connect(&manager, &CDownloadManager::taskFinished,
                   [&](int, bool ok, std::shared_ptr<CQFileConnector>) { ends << ok; });
  manager.addTask(std::make_shared<CDownloadTask>(url(), openFile("first.exe"), 1));
  manager.addTask(std::make_shared<CDownloadTask>(url("/installers/BetaLab/BetaLabSetup.exe"),
                                                  openFile("second.exe"), 1));
  ASSERT_TRUE(waitFor([&] { return !ends.isEmpty(); }));
  EXPECT_EQ(ends, QList<bool>{true});
  EXPECT_FALSE(written("second.exe").isEmpty());
  // The first, asked to stop, ends without a second report for the index.
  ASSERT_TRUE(waitFor([&] { return runner->pendingTaskCount() == 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(ends.size(), 1);
}

TEST_F(DownloadManagerTest, StopAllTasksStopsEveryRunningTransfer) {
  server.setFaults(QJsonObject{{kInstallerPath, QJsonObject{{"stall", 20}}}});
  QList<bool> ends;
  QObject::connect(&manager, &CDownloadManager::taskFinished,
                   [&](int, bool ok, std::shared_ptr<CQFileConnector>) { ends << ok; });
  manager.addTask(std::make_shared<CDownloadTask>(url(), openFile("a.exe"), 0));
  manager.addTask(std::make_shared<CDownloadTask>(url(), openFile("b.exe"), 1));
  // Lets both transfers get under way, so that stopAllTasks() is tried on running tasks and not on
  // queued ones.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  QElapsedTimer clock;
  clock.start();
  manager.stopAllTasks();
  ASSERT_TRUE(waitFor([&] { return ends.size() == 2; }, 5000));
  // The extra parentheses are needed because the preprocessor would take the comma between the
  // braces as a separator of macro arguments.
  EXPECT_EQ(ends, (QList<bool>{false, false}));
  EXPECT_LT(clock.elapsed(), 5000);
}

}  // namespace
