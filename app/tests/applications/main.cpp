// Test main of the application catalogue tests: an event loop for queued
// signals and timers, libcurl set up once, and a private test environment.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "net/CurlTransfer.h"
#include "platform/testing/testenv.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::testing::TestEnvironment environment;
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tavimo"));
  CurlGlobal curl;
  return RUN_ALL_TESTS();
}
