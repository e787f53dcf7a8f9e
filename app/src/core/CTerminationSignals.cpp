#include "core/CTerminationSignals.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <csignal>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the main thread. -1 while not installed.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_pending = 0;

extern "C" void onTerminationSignal(int number) {
  if (g_pending != 0) {
    // A quit was asked already and the program is still there: the default
    // action ends it.
    std::signal(number, SIG_DFL);
    std::raise(number);
    return;
  }
  g_pending = 1;
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // Non-blocking: a full pipe already holds a request to quit.
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

const char* nameOf(int number) {
  switch (number) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "signal";
  }
}

}  // namespace

void CTerminationSignals::ignoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

CTerminationSignals::CTerminationSignals(QObject* parent) : QObject(parent) {
  if (g_pipe[0] >= 0) {
    qWarning() << "[ CTerminationSignals::CTerminationSignals ] Already installed";
    return;
  }
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    qWarning() << "[ CTerminationSignals::CTerminationSignals ] No pipe for the signals:"
               << qt_error_string(errno);
    g_pipe[0] = g_pipe[1] = -1;
    return;
  }
  g_pending = 0;
  notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &CTerminationSignals::serve);
  struct sigaction action {};
  action.sa_handler = &onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kSignals) sigaction(number, &action, nullptr);
}

CTerminationSignals::~CTerminationSignals() {
  if (!notifier_) return;
  // Default actions first, so that no handler writes into a closed pipe.
  for (int number : kSignals) std::signal(number, SIG_DFL);
  notifier_.reset();
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void CTerminationSignals::serve() {
  unsigned char numbers[16];
  const ssize_t got = ::read(g_pipe[0], numbers, sizeof numbers);
  if (got <= 0) return;
  qInfo() << "[" << "CTerminationSignals::serve" << "]" << "Quit on"
          << nameOf(numbers[0]);
  QCoreApplication::quit();
}
