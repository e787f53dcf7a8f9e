// The Tavimo program as a user starts it: single instance across processes,
// exit codes, and a crash that leaves the socket file behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <memory>

#include "TavimoRun.h"
#include "platform/testing/testenv.h"

namespace {

using tavimo_test::TavimoRun;
using tavimo_test::tavimoPath;

// Services the libraries started on our behalf share this test's RPC folder;
// none may outlive the test.
void stopServicesOfThisTest() { platform::testing::endServicesOfThisTest(); }

class TavimoProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFile::exists(tavimoPath())) GTEST_SKIP() << "Tavimo is not built";
  }
  void TearDown() override { stopServicesOfThisTest(); }

  QString newHome(const QString& name) {
    const QString home = QString::fromStdString(homes_.path()) + "/" + name;
    QDir().mkpath(home);
    return home;
  }

  platform::testing::TempDir homes_;
};

}  // namespace

TEST_F(TavimoProgram, SecondStartRaisesTheFirstAndEndsWithMinusOneWithoutQml) {
  const QString firstHome = newHome("first");
  auto first = std::make_unique<TavimoRun>(firstHome);
  ASSERT_TRUE(first->waitForOutput("Start local server")) << first->output().toStdString();
  ASSERT_TRUE(first->waitForOutput("First frame shown")) << first->output().toStdString();

  const QString secondHome = newHome("second");
  TavimoRun second(secondHome);
  EXPECT_EQ(second.waitForExit(), 255) << second.output().toStdString();
  EXPECT_TRUE(second.output().contains(
      "I: [ main ] Application is already running, raise application window"))
      << second.output().toStdString();
  EXPECT_FALSE(second.output().contains("Start local server"));
  EXPECT_TRUE(first->waitForOutput("Raise main window", 5000)) << first->output().toStdString();
  // Nothing of the program was set up: no QML compiled, no configuration.
  EXPECT_FALSE(QDir(secondHome + "/.cache").exists());
  EXPECT_FALSE(QDir(secondHome + "/.local/share").exists());

  // A crash leaves the socket file behind; the next start still becomes the
  // instance that later starts reach.
  first->crash();
  first.reset();
  TavimoRun third(newHome("third"));
  ASSERT_TRUE(third.waitForOutput("Start local server")) << third.output().toStdString();
  EXPECT_FALSE(third.output().contains("already running"));
  ASSERT_TRUE(third.waitForOutput("First frame shown")) << third.output().toStdString();
  TavimoRun fourth(newHome("fourth"));
  EXPECT_EQ(fourth.waitForExit(), 255) << fourth.output().toStdString();
  EXPECT_TRUE(third.waitForOutput("Raise main window", 5000)) << third.output().toStdString();
}

TEST_F(TavimoProgram, NormalQuitEndsWithZeroAndTheLogHandlerGoesFirst) {
  const QString library =
      QString::fromStdString(platform::testing::binDir()) + "/libtavimo_test_quit_after.so";
  ASSERT_TRUE(QFile::exists(library));
  const QString home = newHome("quit");
  TavimoRun run(home, {"LD_PRELOAD=" + library, "TAVIMO_TEST_QUIT_AFTER_MS=1500"});
  EXPECT_EQ(run.waitForExit(30000), 0) << run.output().toStdString();
  EXPECT_TRUE(run.output().contains("First frame shown")) << run.output().toStdString();
  // The daily file has the run's lines, and nothing from the tear-down after
  // the handler was taken away.
  QDir logs(QDir::tempPath() + "/Tavimo");
  const QStringList files = logs.entryList({"*TavimoLog.txt"}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  QFile log(logs.filePath(files.last()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains("I: [ CAppRunningHandlerPrivate::startLocalServer ] Start local server\r\n"));
  EXPECT_TRUE(text.contains(QRegularExpression("I: \\[ main \\] First frame shown after \\d+ ms\r\n")));
  // The modules' temporary folders (the self update's, unused) do not stay
  // behind in the temporary folder.
  EXPECT_EQ(QDir::temp().entryList({"Tavimo-*"}, QDir::Dirs | QDir::Hidden | QDir::CaseSensitive)
                .join(" ")
                .toStdString(),
            "");
}

TEST_F(TavimoProgram, SecondStartAgainstAFrozenFirstStillEndsAndIsServedLater) {
  TavimoRun first(newHome("frozen"));
  ASSERT_TRUE(first.waitForOutput("First frame shown")) << first.output().toStdString();
  first.signal(SIGSTOP);
  QElapsedTimer clock;
  clock.start();
  TavimoRun second(newHome("later"));
  EXPECT_EQ(second.waitForExit(40000), 255) << second.output().toStdString();
  EXPECT_LT(clock.elapsed(), 31000 + 15000);
  first.signal(SIGCONT);
  EXPECT_TRUE(first.waitForOutput("Raise main window", 5000)) << first.output().toStdString();
}

// The monitor-control module is taken from the program's own folder only: a
// copy of the program without the module beside it finds none, even when a
// search path (here LD_LIBRARY_PATH) holds a module of that name. It logs
// the failed load and runs on with no monitors.
TEST_F(TavimoProgram, MonitorControlModuleComesOnlyFromTheProgramsFolder) {
  const QString bin = QString::fromStdString(platform::testing::binDir());
  if (!QFile::exists(bin + "/libTavimoMonitorControl.so")) GTEST_SKIP() << "No module built";
  const QString folder = newHome("copy");
  const QString program = folder + "/Tavimo";
  ASSERT_TRUE(QFile::copy(tavimoPath(), program));
  TavimoRun run(newHome("searched"), {"LD_LIBRARY_PATH=" + bin}, program);
  ASSERT_TRUE(run.waitForOutput("First frame shown")) << run.output().toStdString();
  EXPECT_TRUE(run.waitForOutput("Fail to init Monicore")) << run.output().toStdString();
  EXPECT_TRUE(run.output().contains("Cannot load \"" + folder + "/libTavimoMonitorControl.so\""))
      << run.output().toStdString();
  run.signal(SIGTERM);
  EXPECT_EQ(run.waitForExit(), 0) << run.output().toStdString();
}
