// Test main of the monitor and status tests: a GUI application on the
// offscreen platform (screens for the size query, queued signals) and a
// private test environment.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/testing/testenv.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::testing::TestEnvironment environment;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
