/*
 * Checks the log handler from a Qt message call to the bytes in the day's file. The LogHandler
 * fixture installs the handler on an empty folder, a test logs with qInfo or qWarning, and
 * fileLines reads back the file that logFilePath names for the same moment. Tests that need exact
 * times fix the clock first; the others look up the file by the real time. The LogLine cases check
 * the line format directly, without installing anything.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "core/CLogMessageHandler.h"

namespace {

// Splits on CRLF alone, so a line ended by a bare LF would stay joined to the next and upset the
// counts. The piece after the last CRLF is dropped: "a\r\nb\r\n" gives two lines, not three. A
// missing file gives an empty list.
QStringList fileLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll());
  QStringList lines = text.split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Installs the handler for one test and removes it and its files afterwards.
class LogHandler : public ::testing::Test {
 protected:
  // The folder goes first, so that lines left by an earlier run are not counted.
  void SetUp() override {
    QDir(CLogMessageHandler::logFolder()).removeRecursively();
    CLogMessageHandler::instance().install();
  }
  // Uninstalling comes before the removal, since a message logged in between would make the folder
  // again. The empty function takes away the clock a test has set.
  void TearDown() override {
    CLogMessageHandler::instance().uninstall();
    CLogMessageHandler::setClockForTesting({});
    QDir(CLogMessageHandler::logFolder()).removeRecursively();
  }
  // The moment is copied into the function, so the clock stands still until it is set again.
  static void setClock(const QDateTime& when) {
    CLogMessageHandler::setClockForTesting([when] { return when; });
  }
};

}  // namespace

// The time of day must leave no trace in the name; the date is zero-padded and runs straight into
// the program's name.
TEST_F(LogHandler, FileIsNamedByDateAndProgramInItsFolderOfTheTemporaryFolder) {
  const QDateTime when(QDate(2025, 3, 5), QTime(14, 7, 9, 42));
  const QString path = CLogMessageHandler::logFilePath(when);
  EXPECT_EQ(path, QDir::tempPath() + "/app_core_tests/2025-03-05app_core_testsLog.txt");
}

// A message type and the whole line expected for it at 09:08:07.006.
struct LineCase {
  QtMsgType type;
  const char* expected;
};

class LogLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(LogLine, HasTimeLevelAndMessage) {
  const QDateTime when(QDate(2025, 3, 5), QTime(9, 8, 7, 6));
  EXPECT_EQ(CLogMessageHandler::formatLine(GetParam().type, when, "[ A::b ] text").toStdString(),
            GetParam().expected);
}

// The value 42 is no Qt level: its letter and colon are left out while the spaces around them
// stay, which makes three spaces. The function at the end names the cases by number, such as
// Type42, because GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Levels, LogLine,
    ::testing::Values(LineCase{QtDebugMsg, "[09:08:07.006]  D: [ A::b ] text"},
                      LineCase{QtWarningMsg, "[09:08:07.006]  W: [ A::b ] text"},
                      LineCase{QtCriticalMsg, "[09:08:07.006]  C: [ A::b ] text"},
                      LineCase{QtFatalMsg, "[09:08:07.006]  F: [ A::b ] text"},
                      LineCase{QtInfoMsg, "[09:08:07.006]  I: [ A::b ] text"},
                      LineCase{static_cast<QtMsgType>(42), "[09:08:07.006]   [ A::b ] text"}),
    [](const ::testing::TestParamInfo<LineCase>& info) {
      return std::string("Type") + std::to_string(static_cast<int>(info.param.type));
    });

TEST_F(LogHandler, WritesTheStreamFormAndEndsLinesWithCrLf) {
  const QDateTime when(QDate(2025, 3, 5), QTime(10, 0, 0, 1));
  setClock(when);
  // QDebug puts a space between the items and quotes a QString but not a plain C string, hence
  // \"x\" in the expected line. The file is read raw below because fileLines would hide the line
  // ending.
  qWarning() << "[" << "CConfigData::setValue" << "]" << "Type not match" << QString("x") << 3;
  QFile file(CLogMessageHandler::logFilePath(when));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(),
            "[10:00:00.001]  W: [ CConfigData::setValue ] Type not match \"x\" 3\r\n");
}

// The two messages are 2 ms apart, so the file has to be chosen for each message and not once at
// installation.
TEST_F(LogHandler, MidnightStartsTheNextDaysFile) {
  const QDateTime before(QDate(2025, 3, 5), QTime(23, 59, 59, 999));
  const QDateTime after(QDate(2025, 3, 6), QTime(0, 0, 0, 1));
  setClock(before);
  qWarning("late");
  setClock(after);
  qInfo("early");
  EXPECT_EQ(fileLines(CLogMessageHandler::logFilePath(before)),
            QStringList{"[23:59:59.999]  W: late"});
  EXPECT_EQ(fileLines(CLogMessageHandler::logFilePath(after)),
            QStringList{"[00:00:00.001]  I: early"});
}

// The first message makes the folder and its file, and both are then deleted. The one line found
// afterwards shows that the second message went into a new file.
TEST_F(LogHandler, FolderRemovedWhileRunningIsMadeAgain) {
  qInfo("one");
  ASSERT_TRUE(QDir(CLogMessageHandler::logFolder()).removeRecursively());
  qInfo("two");
  const QStringList lines = fileLines(CLogMessageHandler::logFilePath(QDateTime::currentDateTime()));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines.first().endsWith("I: two"));
}

TEST_F(LogHandler, MadeFolderIsForThisUserAlone) {
  qInfo("one");
  // Masks out the owner's bits, so the check is that group and others have no permission at all.
  EXPECT_EQ(QFile(CLogMessageHandler::logFolder()).permissions() &
                (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                 QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
}

// What another user of a shared temporary folder could plant under the
// folder's name: a link to somewhere else, live or dangling.
TEST_F(LogHandler, LinkInPlaceOfTheFolderIsNotFollowed) {
  const QString elsewhere = QDir::temp().filePath("elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  for (const QString& target : {elsewhere, QDir::temp().filePath("nothing-here")}) {
    // Removes the link of the previous round, not its target. In the first round there is nothing
    // to remove, as SetUp cleared the folder and nothing has been logged yet.
    QFile::remove(CLogMessageHandler::logFolder());
    ASSERT_TRUE(QFile::link(target, CLogMessageHandler::logFolder()));
    qInfo("not for the link");
    // This check covers the live link, through which a file could appear in the target; the next
    // covers the dangling one, whose target must not be created.
    EXPECT_TRUE(QDir(elsewhere).isEmpty()) << target.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath("nothing-here")));
  }
  QFile::remove(CLogMessageHandler::logFolder());
  QDir(elsewhere).removeRecursively();
}

TEST_F(LogHandler, AfterUninstallNothingReachesTheFile) {
  qInfo("kept");
  // TearDown uninstalls once more, so a second call has to be harmless.
  CLogMessageHandler::instance().uninstall();
  qInfo("not kept");
  EXPECT_EQ(fileLines(CLogMessageHandler::logFilePath(QDateTime::currentDateTime())).size(), 1);
}

TEST_F(LogHandler, TwoThreadsLoggingGiveWholeLines) {
  constexpr int kLines = 300;
  const QString longText(200, QLatin1Char('x'));
  auto writer = [&](char tag) {
    for (int i = 0; i < kLines; ++i) qInfo("%c %d %s", tag, i, qPrintable(longText));
  };
  // Standard output goes to a file meanwhile: its lines must be whole too.
  const QString echoPath = QDir::temp().filePath("log_test_stdout.txt");
  // Text already buffered must go to the real output before the descriptor is switched, or it
  // would end up among the counted lines.
  std::fflush(stdout);
  const int savedStdout = ::dup(STDOUT_FILENO);
  const int echo = ::open(echoPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(echo, 0);
  ::dup2(echo, STDOUT_FILENO);
  ::close(echo);
  std::thread a(writer, 'a');
  std::thread b(writer, 'b');
  a.join();
  b.join();
  // Both writers have ended; what is still buffered must reach the file before the real output is
  // put back.
  std::fflush(stdout);
  ::dup2(savedStdout, STDOUT_FILENO);
  ::close(savedStdout);

  // Text from the other thread inside a line would break the run of exactly 200 x's or the end
  // anchor. Together with the count of 600, this shows that no line was lost, split or mixed.
  const QRegularExpression whole(
      "^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\]  I: [ab] \\d+ x{200}$");
  const QStringList lines = fileLines(CLogMessageHandler::logFilePath(QDateTime::currentDateTime()));
  ASSERT_EQ(lines.size(), 2 * kLines);
  for (const QString& line : lines) {
    ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
  }
  QFile echoed(echoPath);
  ASSERT_TRUE(echoed.open(QIODevice::ReadOnly));
  // The echoed lines end in a bare LF, so fileLines cannot be used here.
  QStringList echoedLines = QString::fromLocal8Bit(echoed.readAll()).split(QLatin1Char('\n'));
  if (!echoedLines.isEmpty() && echoedLines.last().isEmpty()) echoedLines.removeLast();
  ASSERT_EQ(echoedLines.size(), 2 * kLines);
  for (const QString& line : echoedLines) {
    ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
  }
}
