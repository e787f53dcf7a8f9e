#pragma once
// The event-pumping wait: a one-off job runs on Qt's global thread pool
// while the calling thread keeps serving its events (QML, timers, queued
// signals, input) until the job has finished; no time limit. The caller
// sleeps while nothing is pending, and must expect to be re-entered.

#include <QFuture>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrent>

#include <functional>
#include <type_traits>
#include <utility>

class CEventPumpingWait {
 public:
  // Serves events until `done` answers true; `done` is tested after every
  // batch of events and at least every 100 ms.
  static void waitUntil(const std::function<bool()>& done);

  // Serves events until the future has finished.
  template <typename T>
  static void waitFor(const QFuture<T>& future) {
    QFutureWatcher<T> watcher;  // its finished event wakes the wait
    watcher.setFuture(future);
    waitUntil([&future] { return future.isFinished(); });
  }

  // Runs `job` on the global pool and waits for it; its result, if any.
  template <typename Job>
  static auto run(Job&& job) {
    using Result = std::invoke_result_t<std::decay_t<Job>>;
    QFuture<Result> future =
        QtConcurrent::run(QThreadPool::globalInstance(), std::forward<Job>(job));
    waitFor(future);
    if constexpr (!std::is_void_v<Result>) {
      return future.result();
    }
  }
};
