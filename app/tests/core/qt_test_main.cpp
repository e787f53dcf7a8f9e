// GoogleTest main for the Qt tests of the program: a private environment
// (HOME, TMPDIR, XDG_RUNTIME_DIR, no desk) and a QGuiApplication on the
// offscreen platform.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>

#include "platform/testing/testenv.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::testing::TestEnvironment environment;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QGuiApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tavimo"));
  return RUN_ALL_TESTS();
}
