// A minimal Qt Quick window program, set up the way Tavimo sets up its
// graphics; prints one line at its first frame.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QGuiApplication application(argc, argv);
  QQmlApplicationEngine engine;
  engine.load(QUrl("qrc:/Resources/minimal.qml"));
  if (engine.rootObjects().isEmpty()) return -1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [] {
        std::printf("First frame shown\n");
        std::fflush(stdout);
      },
      Qt::SingleShotConnection);
  return application.exec();
}
