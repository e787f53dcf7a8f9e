/*
 * Runs the connector classes against real things: files and folders made for the test, /bin/sh,
 * the clock and the event loop. The settings connector is also run against a registry that a
 * ScopedDesk describes in JSON. The tests share no state beyond the readWhole helper, so they can
 * run in any order. Several of them put a connector in an inner block, because what they check is
 * what its destructor leaves on disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <memory>

#include "core/CQDateTimeConnector.h"
#include "core/CQFileConnector.h"
#include "core/CQOperatingSystemVersionConnector.h"
#include "core/CQProcessConnector.h"
#include "core/CQSettingConnector.h"
#include "core/CQTemporaryDirConnector.h"
#include "core/CQTimerConnector.h"
#include "core/CEventPumpingWait.h"
#include "platform/testing/testenv.h"

namespace {

// A file that cannot be opened reads as empty, so compare the result with non-empty content, or a
// failed open goes unnoticed.
QByteArray readWhole(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The temporary QFile creates an empty file and closes it at the end of its statement. The name
// that was set belongs to a file that does not exist, so a true answer can come only from the
// argument, and asking must leave that name as it was.
TEST(Connectors, FileExistsAnswersForTheGivenPathNotTheNameSet) {
  QTemporaryDir dir;
  const QString present = dir.filePath("present.txt");
  QFile(present).open(QIODevice::WriteOnly);
  CQFileConnector file;
  file.setFileName(dir.filePath("absent.txt"));
  EXPECT_TRUE(file.exists(present));
  EXPECT_FALSE(file.exists(dir.filePath("other.txt")));
  EXPECT_EQ(file.fileName(), dir.filePath("absent.txt"));
}

// There is no close call: the end of the inner block has to flush and close the file before it is
// read back. The two write overloads follow one another, so 3 and 4 bytes make the 7 of "abcdefg".
TEST(Connectors, DestroyingAnOpenFileClosesAndKeepsWhatWasWritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath("data.bin");
  {
    CQFileConnector file;
    file.setFileName(path);
    ASSERT_TRUE(file.openWriteOnly());
    EXPECT_EQ(file.write(QByteArray("abc")), 3);
    EXPECT_EQ(file.write("defg", 4), 4);
  }
  EXPECT_EQ(readWhole(path), QByteArray("abcdefg"));
}

// Both connectors live at the same time, so their paths must differ. The paths are copied out
// because the connectors are gone when the folders are looked for, and the kept folder then has to
// be removed by hand.
TEST(Connectors, TemporaryFolderGoesWithTheConnectorUnlessKept) {
  QString removed;
  QString kept;
  {
    CQTemporaryDirConnector a;
    CQTemporaryDirConnector b;
    ASSERT_TRUE(a.isValid());
    ASSERT_TRUE(b.isValid());
    EXPECT_NE(a.path(), b.path());
    removed = a.path();
    kept = b.path();
    b.setAutoRemove(false);
  }
  EXPECT_FALSE(QDir(removed).exists());
  EXPECT_TRUE(QDir(kept).exists());
  QDir(kept).removeRecursively();
}

// The shell writes one line and then sleeps for 20 s, far past the 500 ms limit. The 10 s bound
// lies between the two, so it tells a return at the limit from a wait for the shell to end, with
// room for a slow machine.
TEST(Connectors, RunAndReadOutputPastTheLimitGivesWhatWasWrittenSoFar) {
  CQProcessConnector process;
  QElapsedTimer clock;
  clock.start();
  const QString output = process.runAndReadOutput(
      "/bin/sh", {"-c", "echo first; sleep 20; echo second"}, 500);
  EXPECT_EQ(output, QStringLiteral("first\n"));
  EXPECT_LT(clock.elapsed(), 10000);
}

// -2 is what QProcess::execute gives for a program that cannot be started.
TEST(Connectors, ExecuteGivesTheExitCodeOrANegativeCode) {
  CQProcessConnector process;
  EXPECT_EQ(process.execute("/bin/sh", {"-c", "exit 3"}), 3);
  EXPECT_EQ(process.execute("/nonexistent/program", {}), -2);
}

// Digits must end the text and a dot is not accepted: "Abc 12" would match, "Abc 12.1" would not.
TEST(Connectors, OperatingSystemVersionRunsNameAndNumberTogether) {
  const QString version = CQOperatingSystemVersionConnector().currentVersion();
  EXPECT_TRUE(QRegularExpression("^[A-Za-z][A-Za-z ]*[0-9]+$").match(version).hasMatch())
      << version.toStdString();
}

TEST(Connectors, DateTimeGivesLocalDateAndSeconds) {
  CQDateTimeConnector clock;
  EXPECT_EQ(clock.currentDate(), QDate::currentDate().toString("yyyy-MM-dd"));
  // The two clocks are read one after the other, so a second may pass between them.
  EXPECT_NEAR(clock.currentSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch(), 2);
}

TEST(Connectors, SingleShotTimerFiresOnceAndRestartsOnStart) {
  CQTimerConnector timer;
  QSignalSpy spy(&timer, &CQTimerConnector::timeout);
  timer.setSingleShot(true);
  timer.start(20);
  EXPECT_TRUE(timer.isActive());
  ASSERT_TRUE(spy.wait(2000));
  EXPECT_FALSE(timer.isActive());
  // Three times the 20 ms interval: a repeating timer would have fired again by now and raised the
  // count.
  QTest::qWait(60);
  EXPECT_EQ(spy.count(), 1);
  timer.start(5000);
  timer.stop();
  EXPECT_FALSE(timer.isActive());
}

TEST(Connectors, SettingsBeforeOpenAnswerDefaults) {
  CQSettingConnector settings;
  EXPECT_EQ(settings.value("any", 7).toInt(), 7);
  EXPECT_TRUE(settings.childKeys().isEmpty());
  settings.setValue("any", 1);  // dropped, no crash
  settings.sync();
}

// The writer is destroyed before the second connector opens the path, so the value has to come
// through the file. Format 0 is the INI one. Inside beginGroup the names are relative:
// "group/name" is listed as "name".
TEST(Connectors, SettingsIniFileRoundTrip) {
  QTemporaryDir dir;
  const QString path = dir.filePath("settings.ini");
  {
    CQSettingConnector settings;
    settings.open(path, 0);
    settings.setValue("group/name", "value");
    settings.sync();
  }
  CQSettingConnector settings;
  settings.open(path, 0);
  EXPECT_EQ(settings.childGroups(), QStringList{"group"});
  settings.beginGroup("group");
  EXPECT_EQ(settings.childKeys(), QStringList{"name"});
  EXPECT_EQ(settings.value("name").toString(), "value");
}

// The parameter is the format number passed to open.
class RegistrySettings : public ::testing::TestWithParam<int> {};

TEST_P(RegistrySettings, NativeFormatReadsTheMachineRegistry) {
  const char* kUninstall =
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  platform::testing::ScopedDesk desk(platform::Json{
      {"registry",
       {{std::string(kUninstall) + "\\DisplayTuner_is1",
         {{"DisplayVersion", "1.9.0"}, {"InstallLocation", "/opt/DisplayTuner/"},
          {"EstimatedSize", 1234}}}}}});
  CQSettingConnector settings;
  settings.open(QString(kUninstall) + "\\DisplayTuner_is1", GetParam());
  QStringList names = settings.childKeys();
  // Sorted so that the test does not depend on the order in which the registry lists its values.
  names.sort();
  EXPECT_EQ(names, (QStringList{"DisplayVersion", "EstimatedSize", "InstallLocation"}));
  EXPECT_EQ(settings.value("DisplayVersion", "").toString(), "1.9.0");
  EXPECT_EQ(settings.value("EstimatedSize").toInt(), 1234);
  EXPECT_EQ(settings.value("InstallPath", "").toString(), "");

  // The same connector is opened again, now on the parent key, and must answer for the new place
  // alone. The lower-case path below finds the value because registry key names ignore case.
  settings.open(kUninstall, GetParam());
  EXPECT_EQ(settings.childGroups(), QStringList{"DisplayTuner_is1"});
  EXPECT_EQ(settings.value("displaytuner_is1/DisplayVersion").toString(), "1.9.0");

  // A key that does not exist opens as an empty one, so reads fall back to the default given.
  settings.open(QString(kUninstall) + "\\Missing_is1", GetParam());
  EXPECT_TRUE(settings.childKeys().isEmpty());
  EXPECT_EQ(settings.value("DisplayVersion", "none").toString(), "none");
}

// 1 is the native format; any other value but 0 opens it too.
INSTANTIATE_TEST_SUITE_P(Formats, RegistrySettings, ::testing::Values(1, 5));

TEST(Connectors, RegistrySettingsWriteAndRemove) {
  platform::testing::ScopedDesk desk;
  const QString key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavimo\\Test";
  CQSettingConnector settings;
  settings.open(key, 1);
  settings.setValue("Text", "hello");
  settings.setValue("Number", 42);
  // A second connector on the same key, opened without a sync of the first, must see its writes.
  // It stays open across the removal, so it must not answer from values it read earlier.
  CQSettingConnector reader;
  reader.open(key, 1);
  EXPECT_EQ(reader.value("Text").toString(), "hello");
  EXPECT_EQ(reader.value("Number").toInt(), 42);
  settings.remove("Text");
  EXPECT_FALSE(reader.value("Text").isValid());
  EXPECT_EQ(reader.childKeys(), QStringList{"Number"});
}
