// Install arguments, the executable runner, the install and uninstall tasks
// and the sibling uninstaller.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ApplicationsTestSupport.h"
#include "LogCapture.h"
#include "applications/CApplicationInfoEnum.h"
#include "applications/CApplicationInstallArgumentsFactory.h"
#include "applications/CApplicationInstallTask.h"
#include "applications/CWindowsExecutableRunner.h"
#include "applications/CWindowsUninstaller.h"
#include "core/CProgramQuit.h"
#include "core/CQFileConnector.h"
#include "platform/desk.h"
#include "platform/testing/testenv.h"

namespace {

using platform::Json;
namespace testing_ = platform::testing;

// One install status with the arguments expected for it. An empty list alone is ambiguous, since a
// first install has no arguments either; warns tells that case from a status the factory refuses.
struct ArgumentsCase {
  int status;
  QStringList arguments;
  bool warns;
};

void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << "status " << c.status; }

class InstallArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

// The program is the downloaded installer for each status, even a refused one; the status affects
// the arguments and the warning. The log is checked before getInstallProgram(), so a message from
// that call could not be counted for the arguments.
TEST_P(InstallArgumentsTest, ByInstallStatus) {
  const ArgumentsCase& c = GetParam();
  CApplicationInstallArgumentsFactory factory;
  LogCapture log;
  EXPECT_EQ(factory.getInstallArguments(c.status, "/tmp/x/Setup.exe"), c.arguments);
  EXPECT_EQ(log.has("Invalid status:"), c.warns);
  EXPECT_EQ(factory.getInstallProgram(c.status, "/tmp/x/Setup.exe"), "/tmp/x/Setup.exe");
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, InstallArgumentsTest,
    ::testing::Values(ArgumentsCase{CApplicationInfoEnum::NotInstalled, {}, false},
                      ArgumentsCase{CApplicationInfoEnum::HasNewVersion, {"/VERYSILENT"}, false},
                      ArgumentsCase{CApplicationInfoEnum::UpdateToDate, {"/VERYSILENT"}, false},
                      ArgumentsCase{CApplicationInfoEnum::NoLatest, {}, true},
                      ArgumentsCase{-1, {}, true}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) {
      // GoogleTest does not accept a minus sign in a test name, so -1 becomes "Unknown" while 0
      // becomes "Status0".
      return info.param.status < 0 ? std::string("Unknown") : "Status" + std::to_string(info.param.status);
    });

// A plain TEST that runs once. The parameterised runs are registered as
// Statuses/InstallArgumentsTest, so the shared name does not mix two kinds of fixture in one
// suite.
TEST(InstallArgumentsTest, SelfUpdateIsSilent) {
  CApplicationInstallArgumentsFactory factory;
  EXPECT_EQ(factory.getSoftwareUpdateArguments("/t/TavimoSetup.exe"), QStringList{"/SILENT"});
  EXPECT_EQ(factory.getSoftwareUpdateProgram("/t/TavimoSetup.exe"), "/t/TavimoSetup.exe");
}

TEST(ExecutableRunnerTest, ParameterTextFollowsTheWindowsRules) {
  const std::vector<std::pair<QStringList, QString>> cases = {
      {{}, ""},
      {{"/VERYSILENT"}, "/VERYSILENT "},
      {{"a", "b"}, "a b "},
      {{"with blank"}, "\"with blank\" "},
      {{"say \"hi\""}, "\"say \\\"hi\\\"\" "},
      {{"C:\\dir\\"}, "C:\\dir\\ "},
  };
  for (const auto& [arguments, text] : cases) {
    EXPECT_EQ(CWindowsExecutableRunner::parameterText(arguments), text) << text.toStdString();
  }
}

// Runs real processes. recorder() puts a script into the temporary folder, the runner starts it,
// and recorded() reads the arguments the script received.
class RunnerProcessTest : public ::testing::Test {
 protected:
  // A program that writes its arguments as JSON and exits with 5.
  QString recorder() {
    // The script writes next to itself, to its own path plus ".json", which is the file recorded()
    // opens. The two names have to change together.
    const std::string path = dir.file("record.exe");
    testing_::writeFile(path,
                        "#!/usr/bin/env python3\nimport json, sys\n"
                        "open(sys.argv[0] + '.json', 'w').write(json.dumps(sys.argv[1:]))\n"
                        "sys.exit(5)\n");
    return QString::fromStdString(path);
  }
  QStringList recorded() {
    QFile f(QString::fromStdString(dir.file("record.exe.json")));
    // The marker separates a program that has not run from one that ran without arguments, which
    // gives an empty list. A file that is only partly written does not parse and also yields an
    // empty list, so a polling caller just tries again.
    if (!f.open(QIODevice::ReadOnly)) return {"<nothing recorded>"};
    QStringList list;
    for (const auto& v : QJsonDocument::fromJson(f.readAll()).array()) list << v.toString();
    return list;
  }
  testing_::TempDir dir;
};

TEST_F(RunnerProcessTest, ProgramReceivesExactlyTheArgumentsAndItsCodeComesBack) {
  CWindowsExecutableRunner runner;
  // Each entry is one that careless joining would damage: a blank would split it, the empty one
  // would vanish, and a trailing backslash could swallow a closing quote.
  const QStringList arguments = {"plain", "with blank", "quote\"inside", "", "trailing\\",
                                 "tab\there"};
  EXPECT_EQ(runner.run(recorder(), arguments), 5);
  EXPECT_EQ(recorded(), arguments);
}

TEST_F(RunnerProcessTest, NoArgumentsForAFirstInstall) {
  CWindowsExecutableRunner runner;
  EXPECT_EQ(runner.run(recorder(), {}), 5);
  EXPECT_EQ(recorded(), QStringList());
}

// The two ways of starting report failure differently: run() returns -1 in place of an exit code,
// runDetached() returns false.
TEST_F(RunnerProcessTest, ProgramThatCannotStartGivesMinusOne) {
  CWindowsExecutableRunner runner;
  LogCapture log;
  EXPECT_EQ(runner.run(QString::fromStdString(dir.file("missing.exe")), {}), -1);
  EXPECT_TRUE(log.has("Cannot start"));
  EXPECT_FALSE(runner.runDetached(QString::fromStdString(dir.file("missing.exe")), {}));
  // The longer text is needed because run() has already logged a "Cannot start" in the same
  // capture, which would satisfy a shorter search.
  EXPECT_TRUE(log.has("[ CWindowsExecutableRunner::runDetached ] Cannot start"));
}

TEST_F(RunnerProcessTest, DetachedStartReturnsAtOnce) {
  CWindowsExecutableRunner runner;
  EXPECT_TRUE(runner.runDetached(recorder(), {"x y"}));
  // A detached start gives back no exit code, so the test polls for the script's file. One entry
  // "x y", not two, shows that the blank stayed inside its argument.
  EXPECT_TRUE(waitFor([&] { return recorded() == QStringList{"x y"}; }));
}

// A quit does not wait for an installer that is still running: the task
// reports at once and the installer runs on, its file kept.
TEST_F(RunnerProcessTest, QuitStopsWaitingForARunningInstallerAndKeepsItsFile) {
  const QString installer = QString::fromStdString(dir.file("Slow.exe"));
  // The shell writes its process id to Slow.exe.pid and then becomes sleep through exec, which
  // keeps the id. The file thus names the process that runs on for 30 seconds.
  testing_::writeFile(installer.toStdString(),
                      "#!/bin/sh\necho $$ > \"$0.pid\"\nexec sleep 30\n");
  auto file = std::make_shared<CQFileConnector>();
  file->setFileName(installer);
  CApplicationInstallTask task(2, file, std::make_shared<CWindowsExecutableRunner>(), installer,
                               {});
  QSignalSpy finished(&task, &CApplicationInstallTask::installFinished);
  // task.run() blocks this thread, so the quit has to come from another. It waits for the pid
  // file, at most 500 * 20 ms = 10 seconds, so that the mark falls while the installer is running.
  std::thread quit([&] {
    for (int i = 0; i < 500 && !QFile::exists(installer + ".pid"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    CProgramQuit::mark();
  });
  QElapsedTimer clock;
  clock.start();
  task.run();
  quit.join();
  // The mark holds for the whole process, and later tests would see the program as quitting.
  // Resetting it after join() makes sure the thread cannot set it again.
  CProgramQuit::resetForTest();
  // 15 seconds lie above the thread's longest wait of 10 and below the installer's 30, so a task
  // that waited for the installer to end could not pass.
  EXPECT_LT(clock.elapsed(), 15000);
  ASSERT_EQ(finished.count(), 1);
  // The installer has not ended and has no exit code, so -1 stands in its place.
  EXPECT_EQ(finished.at(0).at(1).toInt(), -1);
  EXPECT_TRUE(QFile::exists(installer));
  QFile pidFile(installer + ".pid");
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const pid_t pid = static_cast<pid_t>(pidFile.readAll().trimmed().toInt());
  // toInt() gives 0 for a text that is no number, and kill() with 0 addresses the caller's whole
  // process group. This check must stop the test before the signals below are sent.
  ASSERT_GT(pid, 0);
  // Signal 0 delivers nothing and merely reports whether the process exists.
  EXPECT_EQ(::kill(pid, 0), 0);  // still running
  ::kill(pid, SIGKILL);
}

// FakeRunner records the call and returns the chosen exit code, so the plain text written as the
// installer is not executed. The code 5 is passed on, and the file is removed in spite of it.
TEST(InstallTaskTest, RunsTheInstallerThenRemovesItAndReportsTheCode) {
  testing_::TempDir dir;
  const QString installer = QString::fromStdString(dir.file("Setup.exe"));
  testing_::writeFile(installer.toStdString(), "installer");
  auto file = std::make_shared<CQFileConnector>();
  file->setFileName(installer);
  auto runner = std::make_shared<FakeRunner>();
  runner->exitCode = 5;
  CApplicationInstallTask task(3, file, runner, installer, {"/VERYSILENT"});
  QSignalSpy finished(&task, &CApplicationInstallTask::installFinished);
  task.run();
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), 3);
  EXPECT_EQ(finished.at(0).at(1).toInt(), 5);
  const auto calls = runner->takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].program, installer);
  EXPECT_EQ(calls[0].arguments, QStringList{"/VERYSILENT"});
  EXPECT_FALSE(QFile::exists(installer));
}

TEST(InstallTaskTest, FileThatCannotBeRemovedIsLogged) {
  auto file = std::make_shared<CQFileConnector>();
  // The folder does not exist, so the removal after the fake run must fail. That is logged once
  // and does not hold back installFinished.
  file->setFileName("/nonexistent-folder/Setup.exe");
  CApplicationInstallTask task(0, file, std::make_shared<FakeRunner>(), file->fileName(), {});
  QSignalSpy finished(&task, &CApplicationInstallTask::installFinished);
  LogCapture log;
  task.run();
  EXPECT_EQ(log.count({"CApplicationInstallTask::runTask", "Cannot remove file:"}), 1);
  EXPECT_EQ(finished.count(), 1);
}

// The product code is taken at create(). Both uninstallers run after the factory's code has
// changed to "Second"; if they read it from the factory when run, both calls would carry that
// name.
TEST(UninstallerTest, FactoryCopiesTheLastProductCodeIntoEachUninstaller) {
  auto runner = std::make_shared<FakeRunner>();
  CWindowsUninstallerFactory factory(runner);
  factory.setProperty("productCode", QString("Name With Blank"));
  factory.setProperty("other", QString("ignored"));
  auto first = factory.create();
  factory.setProperty("productCode", QString("Second"));
  auto second = factory.create();
  first->uninstall();
  second->uninstall();
  const auto calls = runner->takeCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].arguments, QStringList{"Name With Blank"});
  EXPECT_EQ(calls[1].arguments, QStringList{"Second"});
  EXPECT_EQ(calls[0].program, QString::fromStdString(testing_::binDir()) + "/Purgent.exe");
}

// The uninstaller is the one beside the program, whatever the current folder
// holds.
TEST(UninstallerTest, RunsThePurgentBesideTheProgramNotTheCurrentFolder) {
  const std::string list =
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  // The entry sits where Windows lists 32-bit programs, under the name Inno Setup gives it: the
  // application's id followed by "_is1".
  testing_::ScopedDesk desk(Json{{"registry", {{list + "Tool_is1", {{"DisplayVersion", "1"}}}}}});
  testing_::TempDir cwd;
  // Decoys under both names in the current folder. They exit with 42, so the code 0 expected below
  // rules them out.
  testing_::writeFile(cwd.file("Purgent.exe"), "#!/bin/sh\nexit 42\n", true);
  testing_::writeFile(cwd.file("Purgent"), "#!/bin/sh\nexit 42\n", true);
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(cwd.path())));
  auto uninstaller =
      std::make_shared<CWindowsUninstaller>("Tool", std::make_shared<CWindowsExecutableRunner>());
  CApplicationUninstallTask task(6, uninstaller);
  QSignalSpy finished(&task, &CApplicationUninstallTask::installFinished);
  task.run();
  // The current folder belongs to the whole process, so it is put back before the first check that
  // could leave the test early.
  QDir::setCurrent(previous);
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), 6);
  EXPECT_EQ(finished.at(0).at(1).toInt(), 0);
  const auto lines = platform::readJournal();
  bool ran = false;
  // The code 0 alone would not prove that the uninstaller did anything; the journal must also hold
  // its entry for "Tool".
  for (const auto& line : lines) ran |= line["facility"] == "uninstaller" && line["target"] == "Tool";
  EXPECT_TRUE(ran);
}

}  // namespace
