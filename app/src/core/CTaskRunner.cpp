// The background task base and the task owner.
#include <atomic>
#include <vector>

#include "core/CHyperThreadTask.h"
#include "core/CQRunnableInterface.h"
#include "core/CThreadPoolManager.h"

void CQRunnableInterfacePrivate::run() { owner_->run(); }

CQRunnableInterface::CQRunnableInterface()
    : d_(std::make_unique<CQRunnableInterfacePrivate>(this)) {}

CQRunnableInterface::~CQRunnableInterface() = default;

void CQRunnableInterface::setAutoDelete(bool autoDelete) { d_->setAutoDelete(autoDelete); }

void CQRunnableInterface::requestStop() { stopRequested_.store(true); }

bool CQRunnableInterface::isStopRequested() const { return stopRequested_.load(); }

const std::atomic<bool>* CQRunnableInterface::stopRequestedFlag() const {
  return &stopRequested_;
}

QRunnable* CQRunnableInterface::runnable() { return d_.get(); }

namespace {
std::atomic<unsigned int> gNextTaskIndex{0};
}

CHyperThreadTask::CHyperThreadTask(QObject* parent)
    : QObject(parent), index_(gNextTaskIndex.fetch_add(1)) {
  setAutoDelete(false);
}

CHyperThreadTask::~CHyperThreadTask() = default;

unsigned int CHyperThreadTask::taskIndex() const { return index_; }

void CHyperThreadTask::run() {
  runTask();
  emit taskFinished(index_);
  leftRun_.store(true);  // the last touch of this object on the pool thread
}

CThreadPoolManagerPrivate::CThreadPoolManagerPrivate(std::shared_ptr<CQThreadPoolConnector> pool)
    : pool(std::move(pool)) {}

CThreadPoolManagerPrivate::~CThreadPoolManagerPrivate() {
  // Let the pool finish what runs before the tasks it runs are released.
  pool.reset();
  std::lock_guard<std::mutex> lock(mutex);
  tasks.clear();
}

void CThreadPoolManagerPrivate::handleTaskFinished(unsigned int kTaskIndex) {
  std::shared_ptr<CQRunnableInterface> released;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = tasks.find(kTaskIndex);
    if (found == tasks.end()) return;
    released = std::move(found->second);
    tasks.erase(found);
  }
  auto* asTask = dynamic_cast<CHyperThreadTask*>(released.get());
  release(std::move(released), asTask);
}

void CThreadPoolManagerPrivate::release(std::shared_ptr<CQRunnableInterface> task,
                                        CHyperThreadTask* asTask) {
  // The queued taskFinished can arrive while the pool thread is still inside
  // the emission; destroying the sender then would pull it from under that
  // thread. Wait for it to leave (a few microseconds at most).
  if (asTask != nullptr && !asTask->hasLeftRun()) {
    QMetaObject::invokeMethod(
        this, [this, task = std::move(task), asTask]() mutable { release(std::move(task), asTask); },
        Qt::QueuedConnection);
    return;
  }
  // `task` goes here, outside the lock: a task's destructor may start
  // another task.
}

CThreadPoolManager::CThreadPoolManager(std::shared_ptr<CQThreadPoolConnector> pool)
    : d_(std::make_unique<CThreadPoolManagerPrivate>(std::move(pool))) {}

CThreadPoolManager::~CThreadPoolManager() = default;

void CThreadPoolManager::startTask(const std::shared_ptr<CHyperThreadTask>& task) {
  if (!task) return;
  QObject::connect(task.get(), &CHyperThreadTask::taskFinished, d_.get(),
                   &CThreadPoolManagerPrivate::handleTaskFinished, Qt::AutoConnection);
  {
    std::lock_guard<std::mutex> lock(d_->mutex);
    d_->tasks[task->taskIndex()] = task;
  }
  if (d_->pool) d_->pool->start(task, 0);
}

void CThreadPoolManager::stopAllTasks() {
  std::unordered_map<unsigned int, std::shared_ptr<CQRunnableInterface>> copy;
  {
    std::lock_guard<std::mutex> lock(d_->mutex);
    copy = d_->tasks;
  }
  for (auto& entry : copy) entry.second->requestStop();
}

size_t CThreadPoolManager::pendingTaskCount() const {
  std::lock_guard<std::mutex> lock(d_->mutex);
  return d_->tasks.size();
}
