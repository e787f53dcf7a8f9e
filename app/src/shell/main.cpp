// Tavimo's entry: graphics and logging set-up, single instance, the
// Controller and the main window, the event loop, tear-down in a fixed order.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "core/CAppRunningHandler.h"
#include "core/CLogMessageHandler.h"
#include "core/CTerminationSignals.h"
#include "shell/Controller.h"
#include "shell/ControllerFactory.h"
#include "shell/WindowFonts.h"
#include "events/CDisplayChangeMessageSource.h"
#include "net/CurlTransfer.h"

namespace {

class StartupReporter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
 public slots:
  void report();
};

// Brings the main window to the front without leaving it on top.
void raiseMainWindow(QQmlApplicationEngine* engine) {
  const QList<QObject*> roots = engine->rootObjects();
  if (roots.isEmpty() || !roots.first()->isWindowType()) return;
  auto* window = static_cast<QWindow*>(roots.first());
  qInfo() << "[" << "main" << "]" << "Raise main window";
  window->show();
  window->raise();
  window->requestActivate();
  const Qt::WindowFlags flags = window->flags();
  window->setFlags(flags | Qt::WindowStaysOnTopHint);
  window->setFlags(flags & ~Qt::WindowStaysOnTopHint);
}

// Time since main() began, for the start-up lines.
QElapsedTimer& startupClock() {
  static QElapsedTimer clock;
  return clock;
}

// One line when the main window has shown its first frame and one when the
// applications page first shows without the loading mask (start-up time is
// measured against them).
void reportStartup(QQmlApplicationEngine* engine) {
  const QList<QObject*> roots = engine->rootObjects();
  if (roots.isEmpty()) return;
  auto* window = qobject_cast<QQuickWindow*>(roots.first());
  if (window == nullptr) return;
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [] {
        qInfo() << "[" << "main" << "]" << "First frame shown after"
                << startupClock().elapsed() << "ms";
        // The first frame is the loading mask, without text: the fonts come
        // now, before the rest of the window is made.
        installWindowFonts();
      },
      Qt::SingleShotConnection);
  StartupReporter* reporter = new StartupReporter(window);
  QObject::connect(window, SIGNAL(applicationsPageShown()), reporter, SLOT(report()));
}

void StartupReporter::report() {
  qInfo() << "[" << "main" << "]" << "Applications page shown after" << startupClock().elapsed()
          << "ms";
}

}  // namespace

int main(int argc, char* argv[]) {
  startupClock().start();
  // Video is played by the FFmpeg back end unless the user chose another one.
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) {
    qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
  }
  CTerminationSignals::ignoreBrokenPipe();  // the log echo may go to a closed pipe
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
  QT_WARNING_POP
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  CLogMessageHandler::instance().install();
  CurlGlobal curl;  // before any other thread runs

  int result = 0;
  {
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral(TAVIMO_APPLICATION_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVIMO_VERSION));
    installExtraCaForQt();  // TAVIMO_EXTRA_CA for images and video loaded by QML
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // SIGTERM, SIGINT and SIGHUP quit the way the window does.
    auto terminationSignals = std::make_unique<CTerminationSignals>(nullptr);
    auto engine = std::make_unique<QQmlApplicationEngine>();
    auto runningHandler = std::make_shared<CAppRunningHandler>(nullptr);

    if (runningHandler->isApplicationRunning()) {
      qInfo() << "[" << "main" << "]" << "Application is already running, raise application window";
      runningHandler->sendRaiseRequest();
      runningHandler.reset();
      engine.reset();
      terminationSignals.reset();
      application.reset();
      return -1;
    }

    QQmlApplicationEngine* rawEngine = engine.get();
    QObject::connect(
        runningHandler.get(), &CAppRunningHandler::receiveRaiseMainWindowRequest,
        runningHandler.get(), [rawEngine] { raiseMainWindow(rawEngine); }, Qt::DirectConnection);
    runningHandler->startLocalServer();

    auto controllerFactory = std::make_shared<ControllerFactory>(nullptr);
    controllerFactory->registerTypes(*application, *engine);
    reportStartup(rawEngine);
    // On this platform display changes come from the desk, not the system.
    auto displayChanges = std::make_unique<CDisplayChangeMessageSource>(nullptr);

    QTimer::singleShot(0, [] { Controller::instance()->initialize(); });

    result = QGuiApplication::exec();

    CLogMessageHandler::instance().uninstall();
    displayChanges.reset();
    controllerFactory.reset();
    runningHandler.reset();
    engine.reset();
    terminationSignals.reset();
    application.reset();
  }
  return result;
}

#include "main.moc"
