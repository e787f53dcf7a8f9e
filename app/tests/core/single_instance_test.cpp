#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "core/CAppRunningHandler.h"

namespace {

QString serverPath() { return CAppRunningHandler::serverPath(); }

// Connects as a second start would and writes `bytes`.
void sendRaw(const QByteArray& bytes) {
  QLocalSocket client;
  client.connectToServer(serverPath());
  ASSERT_TRUE(client.waitForConnected(1000));
  client.write(bytes);
  client.waitForBytesWritten(1000);
  client.disconnectFromServer();
}

}  // namespace

TEST(SingleInstance, NoServerMeansNotRunning) {
  CAppRunningHandler handler;
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(handler.isApplicationRunning());
  EXPECT_LT(clock.elapsed(), 1500);
}

TEST(SingleInstance, SecondStartRaisesTheFirstTwice) {
  CAppRunningHandler first;
  ASSERT_FALSE(first.isApplicationRunning());
  first.startLocalServer();
  QSignalSpy raised(&first, &CAppRunningHandler::receiveRaiseMainWindowRequest);
  for (int i = 0; i < 2; ++i) {
    CAppRunningHandler second;
    ASSERT_TRUE(second.isApplicationRunning());
    EXPECT_TRUE(second.sendRaiseRequest());
  }
  QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 2, 5000);
}

class RaiseRequest : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(RaiseRequest, OnlyTheExactWordRaises) {
  CAppRunningHandler first;
  first.startLocalServer();
  QSignalSpy raised(&first, &CAppRunningHandler::receiveRaiseMainWindowRequest);
  sendRaw(QByteArray(GetParam().first));
  // A marker request afterwards shows that the first one has been handled.
  sendRaw("raise");
  QTRY_VERIFY_WITH_TIMEOUT(raised.count() >= 1, 5000);
  QTest::qWait(50);
  EXPECT_EQ(raised.count(), GetParam().second ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Words, RaiseRequest,
                         ::testing::Values(std::make_pair("raise", true),
                                           std::make_pair("Raise", false),
                                           std::make_pair("raise\n", false),
                                           std::make_pair("RAISE", false),
                                           std::make_pair(" raise", false),
                                           std::make_pair("rais", false)),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A client that connects and never writes is handled like any other: the
// server gives up on it and serves the start that comes after it, within the
// second it waits for the silent one.
TEST(SingleInstance, SilentClientDelaysTheServerAtMostOneSecond) {
  CAppRunningHandler first;
  first.startLocalServer();
  QSignalSpy raised(&first, &CAppRunningHandler::receiveRaiseMainWindowRequest);
  QLocalSocket silent;
  silent.connectToServer(serverPath());
  ASSERT_TRUE(silent.waitForConnected(1000));
  QElapsedTimer clock;
  clock.start();
  sendRaw("raise");  // queued behind the silent connection
  while (raised.count() == 0 && clock.elapsed() < 5000) QTest::qWait(10);
  EXPECT_EQ(raised.count(), 1);
  EXPECT_LT(clock.elapsed(), 1600);
}

TEST(SingleInstance, StaleSocketFileLeftByACrashIsTakenOver) {
  // What a crashed instance leaves: the socket file, nobody listening.
  const QString path = serverPath();
  EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/"));
  EXPECT_TRUE(path.endsWith("/MonitorControlTavimo"));
  {
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  CAppRunningHandler first;
  ASSERT_FALSE(first.isApplicationRunning());
  first.startLocalServer();
  QSignalSpy raised(&first, &CAppRunningHandler::receiveRaiseMainWindowRequest);
  CAppRunningHandler second;
  ASSERT_TRUE(second.isApplicationRunning());
  second.sendRaiseRequest();
  QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, 5000);
  EXPECT_EQ(QFile(path).permissions() & (QFile::ReadOther | QFile::WriteOther |
                                         QFile::ReadGroup | QFile::WriteGroup),
            QFile::Permissions());
}
