#pragma once
// Runs installer downloads on its own pool, at most one stored task per row
// index, reports their progress every 50 ms (taskProgress) and each end
// (taskFinished, with the file, closed). A task stored again under the same
// index replaces the earlier one, which is asked to stop and reports
// nothing. Lives on and is used from the main thread; its signals are
// emitted there.

#include <QObject>

#include <memory>

#include "applications/CDownloadTask.h"

class CQTimerConnector;
class CThreadPoolManager;
class CDownloadManagerPrivate;

class CDownloadManager : public QObject {
  Q_OBJECT

 public:
  CDownloadManager(std::shared_ptr<CQTimerConnector> timer,
                   std::shared_ptr<CThreadPoolManager> taskRunner, QObject* parent = nullptr);
  ~CDownloadManager() override;

  virtual void addTask(const std::shared_ptr<CDownloadTask>& task);
  // Every started task gets its stop request; returns at once.
  virtual void stopAllTasks();

  // Whether a task is stored under the index (waiting or running).
  bool hasTask(int index) const;

 signals:
  void taskProgress(int kIndex, double kProgress);
  void taskFinished(int kIndex, bool kSuccess, std::shared_ptr<CQFileConnector> pFile);

 private:
  friend class CDownloadManagerPrivate;
  std::unique_ptr<CDownloadManagerPrivate> d;
};
