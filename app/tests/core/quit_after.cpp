// Preloaded into a Tavimo process by the end-to-end tests: asks the
// application to quit, as the window's close button does, once
// TAVIMO_TEST_QUIT_AFTER_MS have passed after the first frame would have
// been shown, or once the file TAVIMO_TEST_QUIT_ON_FILE exists.
#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

void askToQuit() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application != nullptr) {
    QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
  }
}

struct QuitAfter {
  QuitAfter() {
    if (const char* delay = std::getenv("TAVIMO_TEST_QUIT_AFTER_MS")) {
      const int ms = std::atoi(delay);
      std::thread([ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        askToQuit();
      }).detach();
    }
    if (const char* file = std::getenv("TAVIMO_TEST_QUIT_ON_FILE")) {
      std::thread([path = std::string(file)] {
        while (::access(path.c_str(), F_OK) != 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        askToQuit();
      }).detach();
    }
  }
};

QuitAfter quitAfter;

}  // namespace
