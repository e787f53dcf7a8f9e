#pragma once
// The event-pumping wait: a one-off job runs on Qt's global thread pool
// while the calling thread keeps serving its events (QML, timers, queued
// signals, input) until the job has finished; no time limit. The caller
// sleeps while nothing is pending, and must expect to be re-entered.
//
// A quit ends every wait: when the application's event loop is asked to end
// (QCoreApplication::exit or quit) while a wait runs on the main thread, or
// once CProgramQuit is marked (also on other threads), the wait returns
// without its job, marks CProgramQuit and answers false. The job runs on
// unattended; callers that go on after a false answer must not start new
// work.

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
  // batch of events and at least every 100 ms. True when done; false when
  // the program is quitting.
  static bool waitUntil(const std::function<bool()>& done);

  // Serves events until the future has finished; false as waitUntil.
  template <typename T>
  static bool waitFor(const QFuture<T>& future) {
    QFutureWatcher<T> watcher;  // its finished event wakes the wait
    watcher.setFuture(future);
    return waitUntil([&future] { return future.isFinished(); });
  }

  // Runs `job` on the global pool and waits for it; its result, if any, or a
  // value-initialised result when the program quits before the job is done.
  template <typename Job>
  static auto run(Job&& job) {
    using Result = std::invoke_result_t<std::decay_t<Job>>;
    QFuture<Result> future =
        QtConcurrent::run(QThreadPool::globalInstance(), std::forward<Job>(job));
    const bool finished = waitFor(future);
    if constexpr (!std::is_void_v<Result>) {
      return finished ? future.result() : Result{};
    }
  }
};
