// Qt Quick tests of the window against the fake Controller. Every QML warning
// fails: each case (TavimoTestCase) fails on any message logged while it runs
// and on any warning of the engine, and a warning outside a case (while a test
// file loads) fails the whole run at the end.
#include <QtQuickTest>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlError>
#include <QQmlEngine>
#include <QQuickStyle>

#include <cstdio>
#include <cstdlib>

#include "FakeController.h"
#include "shell/WindowFonts.h"

namespace {
FakeController* gController = nullptr;
}  // namespace

class TavimoQmlSetup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    installWindowFonts();
    gController = new FakeController(qApp);
    registerFakeControllerModule(gController);
  }

  // One engine per test file: its warnings (binding errors, type errors,
  // failed loads) go to the fake Controller, where the cases take them.
  void qmlEngineAvailable(QQmlEngine* engine) {
    gController->fakeReset();
    gController->fakeTakeWarnings();
    connect(engine, &QQmlEngine::warnings, gController, [](const QList<QQmlError>& warnings) {
      for (const QQmlError& warning : warnings) gController->fakeAddWarning(warning.toString());
    });
  }

  void cleanupTestCase() {
    const QStringList left = gController->fakeTakeWarnings();
    if (left.isEmpty()) return;
    for (const QString& warning : left) {
      std::fprintf(stderr, "FAIL: QML warning outside a test case: %s\n", qPrintable(warning));
    }
    std::fflush(stderr);
    std::_Exit(1);
  }
};

QUICK_TEST_MAIN_WITH_SETUP(tavimo_qml, TavimoQmlSetup)

#include "qml_test_main.moc"
