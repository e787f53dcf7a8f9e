#include "applications/CDownloadManager.h"

#include <QDebug>

#include "applications/CDownloadManagerPrivate.h"
#include "core/CQTimerConnector.h"
#include "core/CThreadPoolManager.h"

namespace {
const int kPollIntervalMs = 50;
}

CDownloadManagerPrivate::CDownloadManagerPrivate(CDownloadManager* owner,
                                                 std::shared_ptr<CQTimerConnector> pollTimer,
                                                 std::shared_ptr<CThreadPoolManager> runner)
    : q(owner), timer(std::move(pollTimer)), taskRunner(std::move(runner)) {}

void CDownloadManagerPrivate::updateProgress() {
  const auto stored = tasks;  // a slot may add or remove tasks meanwhile
  for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
    if (!it.value()->isFinished()) emit q->taskProgress(it.key(), it.value()->getProgress());
  }
}

void CDownloadManagerPrivate::handleTaskFinished(bool kSuccess,
                                                 std::shared_ptr<CQFileConnector> pFile,
                                                 int kIndex) {
  updateProgress();
  const auto found = tasks.constFind(kIndex);
  if (found == tasks.constEnd()) {
    qWarning() << "[ CDownloadManagerPrivate::handleTaskFinished ]"
               << "Index:" << kIndex << " not in hash";
    return;
  }
  const std::shared_ptr<CDownloadTask> task = found.value();
  if (sender() && sender() != task.get()) return;  // a replaced task: nobody waits for it
  disconnect(task.get(), &CDownloadTask::finished, this,
             &CDownloadManagerPrivate::handleTaskFinished);
  // The value the transfer ended with is the last report before the end.
  emit q->taskProgress(kIndex, task->getProgress());
  emit q->taskFinished(kIndex, kSuccess, pFile);
  tasks.remove(kIndex);
  if (tasks.isEmpty() && timer) timer->stop();
}

CDownloadManager::CDownloadManager(std::shared_ptr<CQTimerConnector> timer,
                                   std::shared_ptr<CThreadPoolManager> taskRunner,
                                   QObject* parent)
    : QObject(parent),
      d(std::make_unique<CDownloadManagerPrivate>(this, std::move(timer), std::move(taskRunner))) {
  qRegisterMetaType<std::shared_ptr<CQFileConnector>>();
  if (d->timer) {
    connect(d->timer.get(), &CQTimerConnector::timeout, d.get(),
            &CDownloadManagerPrivate::updateProgress);
  }
}

CDownloadManager::~CDownloadManager() = default;

void CDownloadManager::addTask(const std::shared_ptr<CDownloadTask>& task) {
  if (!task) return;
  const int index = task->getIndex();
  const auto previous = d->tasks.constFind(index);
  if (previous != d->tasks.constEnd() && previous.value() != task) {
    disconnect(previous.value().get(), &CDownloadTask::finished, d.get(),
               &CDownloadManagerPrivate::handleTaskFinished);
    previous.value()->requestStop();
  }
  d->tasks.insert(index, task);
  connect(task.get(), &CDownloadTask::finished, d.get(),
          &CDownloadManagerPrivate::handleTaskFinished);
  if (d->taskRunner) d->taskRunner->startTask(task);
  if (d->timer && !d->timer->isActive()) d->timer->start(kPollIntervalMs);
}

void CDownloadManager::stopAllTasks() {
  if (d->taskRunner) d->taskRunner->stopAllTasks();
}

bool CDownloadManager::hasTask(int index) const { return d->tasks.contains(index); }
