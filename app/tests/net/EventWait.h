#pragma once
// Waits of the catalogue tests that serve this thread's events meanwhile, so
// that queued signals of other threads arrive.
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

// Serves events until `done` or the time is up; true when done.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}
