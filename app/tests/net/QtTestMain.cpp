// GoogleTest main for the catalogue's Qt tests: a QCoreApplication (event
// loop, timers, queued signals) and a private test environment.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "platform/testing/testenv.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::testing::TestEnvironment environment;
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tavimo"));
  return RUN_ALL_TESTS();
}
