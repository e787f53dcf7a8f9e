// Quitting the real Tavimo: a quit ends it at once whatever transfer or wait
// of the start-up runs (a server that accepted the request and says nothing),
// termination signals are a normal quit that releases the services and the
// temporary folders, and a closed output pipe does not end it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include "CatalogueServerProcess.h"
#include "TavimoRun.h"
#include "platform/desk.h"
#include "platform/testing/testenv.h"

namespace {

using tavimo_test::TavimoRun;
using tavimo_test::tavimoPath;

// Far longer than a quit may take: a program that waits for the stalled
// answer is still there when the bound below has passed.
constexpr int kStallSeconds = 30;
// What a quit may take on a loaded machine (it takes well under 2 s alone).
constexpr qint64 kQuitBoundMs = 10000;

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QThread::msleep(20);
  }
  return true;
}

QString quitLibrary() {
  return QString::fromStdString(platform::testing::binDir()) + "/libtavimo_test_quit_after.so";
}

// The temporary folders the program's modules made and did not remove.
QString leftTemporaryFolders() {
  return QDir::temp()
      .entryList({"Tavimo-*"}, QDir::Dirs | QDir::Hidden | QDir::CaseSensitive)
      .join(" ");
}

QString dailyLog() {
  QDir logs(QDir::tempPath() + "/Tavimo");
  const QStringList files = logs.entryList({"*TavimoLog.txt"}, QDir::Files);
  if (files.isEmpty()) return QString();
  QFile log(logs.filePath(files.last()));
  return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

class TavimoQuit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFile::exists(tavimoPath())) GTEST_SKIP() << "Tavimo is not built";
    home_ = QString::fromStdString(homes_.path());
  }
  void TearDown() override { platform::testing::endServicesOfThisTest(); }

  // A catalogue server whose answer to `stalledGlob` does not come in time
  // (nothing, or a trickle of two bytes a second); the configuration points
  // the program at it.
  void startServer(const QString& stalledGlob, bool trickle) {
    ASSERT_TRUE(server_.start());
    server_.setFaults(QJsonObject{
        {stalledGlob, trickle ? QJsonObject{{"trickle", 2}} : QJsonObject{{"stall", kStallSeconds}}}});
    ASSERT_TRUE(tavimo_test::configureCatalogue(home_, server_.url()));
  }

  bool requested(const QString& suffix) {
    for (const QString& path : server_.requestedPaths()) {
      if (path.endsWith(suffix)) return true;
    }
    return false;
  }

  platform::testing::TempDir homes_;
  QString home_;
  CatalogueServerProcess server_;
};

struct StallCase {
  const char* name;
  const char* stalled;  // the document whose answer does not come
  bool bySignal;        // SIGTERM, else the window's quit
  bool trickle = false;  // a trickle rather than silence
};

class TavimoQuitWhileWaiting : public TavimoQuit,
                               public ::testing::WithParamInterface<StallCase> {};

// The start-up waits for the self-update check, for the catalogue connection
// (which waits for every application's document) with the event loop
// running nested; a quit ends each of them and aborts the transfer.
TEST_P(TavimoQuitWhileWaiting, QuitEndsTheProgramAtOnce) {
  const QString stalled = GetParam().stalled;
  startServer("*/" + stalled, GetParam().trickle);
  const QString trigger = home_ + "/quit-now";
  QStringList environment = {"TAVIMO_EXTRA_CA=" + server_.caFile()};
  if (!GetParam().bySignal) {
    environment << "LD_PRELOAD=" + quitLibrary() << "TAVIMO_TEST_QUIT_ON_FILE=" + trigger;
  }
  TavimoRun run(home_, environment);
  ASSERT_TRUE(waitUntil([&] { return requested(stalled); })) << run.output().toStdString();
  ASSERT_TRUE(run.waitForOutput("First frame shown")) << run.output().toStdString();
  QThread::msleep(300);  // well inside the transfer's wait

  QElapsedTimer clock;
  clock.start();
  if (GetParam().bySignal) {
    run.signal(SIGTERM);
  } else {
    QFile(trigger).open(QIODevice::WriteOnly);
  }
  EXPECT_EQ(run.waitForExit(kStallSeconds * 1000 + 20000), 0) << run.output().toStdString();
  EXPECT_LT(clock.elapsed(), kQuitBoundMs) << run.output().toStdString();
  std::printf("quit took %lld ms\n", static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TavimoQuitWhileWaiting,
    ::testing::Values(StallCase{"SelfUpdateCheck", "softwareUpdateInfo.json", true},
                      StallCase{"ApplicationList", "applicationList.json", true},
                      StallCase{"ApplicationDocuments", "applicationInfo.json", true},
                      StallCase{"ApplicationListFromTheWindow", "applicationList.json", false},
                      StallCase{"ApplicationDocumentsFromTheWindow", "applicationInfo.json",
                                false},
                      StallCase{"TricklingListFromTheWindow", "applicationList.json", false, true},
                      StallCase{"TricklingSelfUpdateCheck", "softwareUpdateInfo.json", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The video files under `home`: the copies the program has finished.
QStringList videoCopies(const QString& home) {
  QStringList copies;
  QDirIterator files(home, {"*.avi"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) copies << files.next();
  return copies;
}

// A new explore video that comes at 4000 bytes a second (the sample's takes
// half a minute): the applications page shows without waiting for it, and a
// quit ends its copy at once, leaving no copy behind.
TEST_F(TavimoQuit, ANewExploreVideoHoldsNeitherThePageNorTheQuit) {
  ASSERT_TRUE(server_.start());
  server_.setFaults(QJsonObject{{"/media/explore/video-setup.avi", QJsonObject{{"trickle", 4000}}}});
  ASSERT_TRUE(tavimo_test::configureCatalogue(home_, server_.url()));
  TavimoRun run(home_, {"TAVIMO_EXTRA_CA=" + server_.caFile()});
  ASSERT_TRUE(run.waitForOutput("Applications page shown", 60000)) << run.output().toStdString();
  const QRegularExpression shown("Applications page shown after (\\d+) ms");
  std::printf("applications page shown after %s ms\n",
              qPrintable(shown.match(run.output()).captured(1)));
  ASSERT_TRUE(waitUntil([&] { return requested("video-setup.avi"); })) << run.output().toStdString();
  EXPECT_EQ(videoCopies(home_).join(" ").toStdString(), "") << "the page waited for the video";

  QElapsedTimer clock;
  clock.start();
  run.signal(SIGTERM);
  EXPECT_EQ(run.waitForExit(60000), 0) << run.output().toStdString();
  EXPECT_LT(clock.elapsed(), kQuitBoundMs) << run.output().toStdString();
  EXPECT_EQ(videoCopies(home_).join(" ").toStdString(), "");
}

struct SignalCase {
  const char* name;
  int number;
};

class TavimoSignals : public TavimoQuit, public ::testing::WithParamInterface<SignalCase> {};

// A signal is a normal quit: exit code 0, the video-port service released
// (it ends by itself) and the temporary folders gone.
TEST_P(TavimoSignals, SignalIsANormalQuit) {
  platform::testing::ScopedDesk desk(
      platform::Json::parse(platform::testing::readFile(TAVIMO_SAMPLE_DESK)));
  TavimoRun run(home_);
  ASSERT_TRUE(run.waitForOutput("First frame shown")) << run.output().toStdString();
  ASSERT_TRUE(run.waitForOutput("Monitor index:  1")) << run.output().toStdString();
  ASSERT_FALSE(platform::testing::servicesOfThisTest("Pirrel.exe").empty());
  run.signal(GetParam().number);
  EXPECT_EQ(run.waitForExit(kQuitBoundMs), 0) << run.output().toStdString();
  EXPECT_TRUE(run.output().contains(QString("Quit on ") + GetParam().name))
      << run.output().toStdString();
  EXPECT_EQ(platform::testing::endServicesOfThisTest(5000, "Pirrel.exe"), 0);
  EXPECT_EQ(leftTemporaryFolders().toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, TavimoSignals,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM},
                                           SignalCase{"SIGINT", SIGINT},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

// A discovery whose monitors answer slowly (each DDC/CI get takes 3 s) runs
// when the quit comes: the quit ends it after the get under way instead of
// waiting for every monitor's answers (four more gets, 12 s).
TEST_F(TavimoQuit, QuitDuringASlowDiscoveryEndsItAfterTheCurrentGet) {
  platform::Json desk = platform::Json::parse(platform::testing::readFile(TAVIMO_SAMPLE_DESK));
  const int getMs = static_cast<int>(3000 / platform::timeScale());
  for (auto& adapter : desk["adapters"]) {
    for (auto& monitor : adapter["monitors"]) {
      if (monitor.contains("ddc")) monitor["ddc"]["latencyMs"] = {{"get", getMs}, {"set", 0}};
    }
  }
  platform::testing::ScopedDesk scoped(desk);
  TavimoRun run(home_);
  ASSERT_TRUE(run.waitForOutput("Monitor index:  0", 60000)) << run.output().toStdString();
  QElapsedTimer clock;
  clock.start();
  run.signal(SIGTERM);
  EXPECT_EQ(run.waitForExit(60000), 0) << run.output().toStdString();
  EXPECT_LT(clock.elapsed(), 9000) << run.output().toStdString();
  EXPECT_FALSE(run.output().contains("Monitor index:  3")) << run.output().toStdString();
  EXPECT_EQ(platform::testing::endServicesOfThisTest(5000, "Pirrel.exe"), 0);
}

// `Tavimo | head -1`: the reader goes away, the log echo's writes fail, and
// the program runs on until it is asked to quit.
TEST_F(TavimoQuit, ClosedOutputDoesNotEndTheProgram) {
  TavimoRun run(home_);
  ASSERT_TRUE(run.waitForOutput("Start local server")) << run.output().toStdString();
  run.closeOutput();
  ASSERT_TRUE(waitUntil([] { return dailyLog().contains("First frame shown"); })) << dailyLog().toStdString();
  QThread::msleep(500);  // more lines go to the closed pipe meanwhile
  run.signal(SIGTERM);
  EXPECT_EQ(run.waitForExit(kQuitBoundMs), 0) << dailyLog().toStdString();
  EXPECT_TRUE(dailyLog().contains("Quit on SIGTERM")) << dailyLog().toStdString();
}

}  // namespace
