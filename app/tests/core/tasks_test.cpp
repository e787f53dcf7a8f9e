#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/CEventPumpingWait.h"
#include "core/CHyperThreadTask.h"
#include "core/CProgramQuit.h"
#include "core/CQThreadPoolConnector.h"
#include "core/CThreadPoolManager.h"

namespace {

// Records what happened to it, and where.
class ProbeTask : public CHyperThreadTask {
 public:
  struct Log {
    std::mutex mutex;
    std::vector<unsigned int> started;
    std::vector<unsigned int> destroyed;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::atomic<bool> destroyedWhileRunning{false};
    std::atomic<bool> destroyedOffMainThread{false};
  };

  ProbeTask(Log* log, int workMs, bool stoppable = false)
      : log_(log), workMs_(workMs), stoppable_(stoppable) {}

  ~ProbeTask() override {
    if (!finished_) log_->destroyedWhileRunning = true;
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
      log_->destroyedOffMainThread = true;
    }
    std::lock_guard<std::mutex> lock(log_->mutex);
    log_->destroyed.push_back(taskIndex());
  }

  void runTask() override {
    {
      std::lock_guard<std::mutex> lock(log_->mutex);
      log_->started.push_back(taskIndex());
    }
    const int now = ++log_->running;
    int seen = log_->maxRunning.load();
    while (now > seen && !log_->maxRunning.compare_exchange_weak(seen, now)) {
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(workMs_);
    while (std::chrono::steady_clock::now() < end) {
      if (stoppable_ && isStopRequested()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    --log_->running;
    finished_ = true;
  }

 private:
  Log* log_;
  int workMs_;
  bool stoppable_;
  std::atomic<bool> finished_{false};
};

void waitForDrain(const CThreadPoolManager& manager) {
  CEventPumpingWait::waitUntil([&] { return manager.pendingTaskCount() == 0; });
}

}  // namespace

TEST(Tasks, NumbersAreUniqueAcrossThreads) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 200;
  ProbeTask::Log log;
  std::mutex mutex;
  std::set<unsigned int> numbers;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      std::vector<unsigned int> mine;
      for (int i = 0; i < kPerThread; ++i) {
        ProbeTask task(&log, 0);
        mine.push_back(task.taskIndex());
      }
      std::lock_guard<std::mutex> lock(mutex);
      numbers.insert(mine.begin(), mine.end());
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kThreads * kPerThread));
  // Consecutive: the counter goes up by exactly one per task.
  EXPECT_EQ(*numbers.rbegin() - *numbers.begin() + 1, numbers.size());
}

TEST(Tasks, OneThreadPoolRunsTasksOneAfterAnotherInOrder) {
  ProbeTask::Log log;
  auto pool = std::make_shared<CQThreadPoolConnector>();
  pool->setMaxThreadCount(1);
  CThreadPoolManager manager(pool);
  std::vector<unsigned int> expected;
  for (int i = 0; i < 5; ++i) {
    auto task = std::make_shared<ProbeTask>(&log, 20);
    expected.push_back(task->taskIndex());
    manager.startTask(task);
  }
  waitForDrain(manager);
  EXPECT_EQ(log.started, expected);
  EXPECT_EQ(log.maxRunning.load(), 1);
}

TEST(Tasks, DefaultPoolRunsTasksSideBySide) {
  if (QThread::idealThreadCount() < 2) GTEST_SKIP() << "one core";
  ProbeTask::Log log;
  CThreadPoolManager manager(std::make_shared<CQThreadPoolConnector>());
  for (int i = 0; i < 2; ++i) manager.startTask(std::make_shared<ProbeTask>(&log, 150));
  waitForDrain(manager);
  EXPECT_EQ(log.maxRunning.load(), 2);
}

TEST(Tasks, FinishedTaskIsReleasedOnTheMainThreadAfterItsWork) {
  ProbeTask::Log log;
  CThreadPoolManager manager(std::make_shared<CQThreadPoolConnector>());
  unsigned int index = 0;
  {
    auto task = std::make_shared<ProbeTask>(&log, 50);
    index = task->taskIndex();
    manager.startTask(task);
  }  // only the manager holds it now
  EXPECT_EQ(manager.pendingTaskCount(), 1u);
  waitForDrain(manager);
  ASSERT_EQ(log.destroyed, std::vector<unsigned int>{index});
  EXPECT_FALSE(log.destroyedWhileRunning.load());
  EXPECT_FALSE(log.destroyedOffMainThread.load());
}

TEST(Tasks, StopAllTasksReturnsAtOnceAndEveryTaskStillReports) {
  ProbeTask::Log log;
  CThreadPoolManager manager(std::make_shared<CQThreadPoolConnector>());
  manager.stopAllTasks();  // nothing running: nothing happens
  for (int i = 0; i < 3; ++i) manager.startTask(std::make_shared<ProbeTask>(&log, 10000, true));
  CEventPumpingWait::waitUntil([&] { return log.running.load() > 0; });
  const auto before = std::chrono::steady_clock::now();
  manager.stopAllTasks();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
  EXPECT_EQ(manager.pendingTaskCount(), 3u);
  waitForDrain(manager);
  EXPECT_EQ(log.destroyed.size(), 3u);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

TEST(Tasks, DestroyingTheOwnerWaitsForRunningTasks) {
  ProbeTask::Log log;
  {
    CThreadPoolManager manager(std::make_shared<CQThreadPoolConnector>());
    manager.startTask(std::make_shared<ProbeTask>(&log, 100));
    CEventPumpingWait::waitUntil([&] {
      std::lock_guard<std::mutex> lock(log.mutex);
      return !log.started.empty();
    });
  }
  EXPECT_EQ(log.destroyed.size(), 1u);
  EXPECT_FALSE(log.destroyedWhileRunning.load());
}

TEST(EventPumpingWait, ReturnsTheJobsResult) {
  EXPECT_EQ(CEventPumpingWait::run([] { return 42; }), 42);
}

TEST(EventPumpingWait, ServesAReentrantCallBeforeTheWaitEnds) {
  std::vector<std::string> order;
  // Arrives while the outer wait runs, and waits itself (nested).
  QTimer::singleShot(20, [&] {
    order.push_back("inner start");
    CEventPumpingWait::run([] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); });
    order.push_back("inner end");
  });
  CEventPumpingWait::run([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
  order.push_back("outer end");
  EXPECT_EQ(order, (std::vector<std::string>{"inner start", "inner end", "outer end"}));
}

// A quit asked while the start-up waits (the window's close button, a
// signal) ends the wait, nested in the event loop, and every wait after it;
// the job itself runs on.
TEST(EventPumpingWait, QuitEndsTheWaitAndEveryLaterOne) {
  std::atomic<bool> release{false};
  bool first = true;
  bool second = true;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(100, [] { QCoreApplication::quit(); });
    first = CEventPumpingWait::waitUntil([&] { return release.load(); });
    second = CEventPumpingWait::waitUntil([&] { return release.load(); });
  });
  QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });  // a wait that never ends
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(CProgramQuit::isQuitting());
  // A job not done yet has no result once quitting.
  EXPECT_EQ(CEventPumpingWait::run([&] {
              while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
              return 42;
            }),
            0);
  release = true;
  CProgramQuit::resetForTest();
  EXPECT_EQ(CEventPumpingWait::run([] { return 42; }), 42);
}

TEST(EventPumpingWait, MarkedQuitEndsAWaitOnAPoolThread) {
  std::atomic<int> answer{-1};
  QFuture<void> waiter = QtConcurrent::run([&] {
    answer = CEventPumpingWait::waitUntil([] { return false; }) ? 1 : 0;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  CProgramQuit::mark();
  waiter.waitForFinished();  // the pool thread's wait looks every 100 ms
  CProgramQuit::resetForTest();
  EXPECT_EQ(answer.load(), 0);
}

TEST(EventPumpingWait, ServesQueuedCallsAndTimersOnAPoolThreadToo) {
  // A pool thread has no event loop of its own; the wait must still sleep
  // and see a predicate changed from another thread.
  std::atomic<bool> flag{false};
  std::atomic<bool> done{false};
  QThreadPool::globalInstance()->start([&] {
    QTimer::singleShot(0, [&] {});  // a timer on this thread must not warn or crash
    CEventPumpingWait::waitUntil([&] { return flag.load(); });
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  flag = true;
  CEventPumpingWait::waitUntil([&] { return done.load(); });
  EXPECT_TRUE(done.load());
}
