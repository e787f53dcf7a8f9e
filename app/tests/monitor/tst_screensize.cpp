// The smallest available screen area over several screens of different sizes
// (offscreen platform with three screens; its own main, since the screens are
// fixed when the application starts).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "monitor/CMonitorManager.h"
#include "platform/testing/testenv.h"

namespace {

// The smallest width and the smallest height belong to different screens, so
// the answer is no screen's own size, whichever of them is the primary.
const char kScreens[] = R"({
  "screens": [
    {"name": "primary", "x": 0, "y": 0, "width": 2560, "height": 1440,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "narrow", "x": 2560, "y": 0, "width": 1920, "height": 1200,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "wide", "x": -3840, "y": 0, "width": 3840, "height": 1080,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
  ]
})";

TEST(MonitorManagerScreens, SmallestWidthAndHeightAreTakenIndependently) {
  ASSERT_EQ(QGuiApplication::screens().size(), 3);
  CMonitorManager manager(nullptr, nullptr, nullptr);
  EXPECT_EQ(manager.getMinimumScreenAvailableSize(), QSize(1920, 1080));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::testing::TestEnvironment environment;
  const QString config = QDir::temp().filePath(QStringLiteral("screens.json"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly) || file.write(kScreens) < 0) return 2;
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
