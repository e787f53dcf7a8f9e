#pragma once
// Starts tasks on its own pool and keeps each alive until its taskFinished
// has been handled on the main thread. startTask and stopAllTasks may be
// called from any thread; the manager itself is made on the main thread.

#include <QObject>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/CHyperThreadTask.h"
#include "core/CQThreadPoolConnector.h"

class CThreadPoolManagerPrivate : public QObject {
  Q_OBJECT

 public:
  explicit CThreadPoolManagerPrivate(std::shared_ptr<CQThreadPoolConnector> pool);
  ~CThreadPoolManagerPrivate() override;

  std::shared_ptr<CQThreadPoolConnector> pool;
  std::unordered_map<unsigned int, std::shared_ptr<CQRunnableInterface>> tasks;
  std::mutex mutex;

 public slots:
  void handleTaskFinished(unsigned int kTaskIndex);

 private:
  // Drops the last reference once the pool thread has left the task.
  void release(std::shared_ptr<CQRunnableInterface> task, CHyperThreadTask* asTask);
};

class CThreadPoolManager {
 public:
  explicit CThreadPoolManager(std::shared_ptr<CQThreadPoolConnector> pool);
  virtual ~CThreadPoolManager();
  CThreadPoolManager(const CThreadPoolManager&) = delete;
  CThreadPoolManager& operator=(const CThreadPoolManager&) = delete;

  // Keeps the task under its number and queues it with priority 0.
  virtual void startTask(const std::shared_ptr<CHyperThreadTask>& task);
  // Asks every kept task to stop; neither waits nor removes them.
  virtual void stopAllTasks();

  // Tasks started and not yet reported back.
  size_t pendingTaskCount() const;

 private:
  std::unique_ptr<CThreadPoolManagerPrivate> d_;
};
