// Preloaded into a Tavimo process by the end-to-end tests: asks the
// application to quit, as the window's close button does, once
// TAVIMO_TEST_QUIT_AFTER_MS have passed after the first frame would have
// been shown.
#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

struct QuitAfter {
  QuitAfter() {
    const char* delay = std::getenv("TAVIMO_TEST_QUIT_AFTER_MS");
    if (delay == nullptr) return;
    const int ms = std::atoi(delay);
    std::thread([ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      QCoreApplication* application = QCoreApplication::instance();
      if (application != nullptr) {
        QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
      }
    }).detach();
  }
};

QuitAfter quitAfter;

}  // namespace
