#pragma once
// The base of every background task: a process-wide task number, the work
// (runTask) and taskFinished, emitted on the pool thread once runTask has
// returned. Pools never delete a task; its owners do (CThreadPoolManager).

#include <QObject>

#include <atomic>

#include "core/CQRunnableInterface.h"

class CHyperThreadTask : public QObject, public CQRunnableInterface {
  Q_OBJECT

 public:
  explicit CHyperThreadTask(QObject* parent = nullptr);
  ~CHyperThreadTask() override;

  // Unique in the process: tasks are numbered 0, 1, 2 ... as they are made,
  // on whatever thread.
  virtual unsigned int taskIndex() const;
  virtual void runTask() = 0;

  void run() override;

  // True once run() has emitted taskFinished and returned from the emission;
  // after that the pool thread no longer touches the task. Any thread.
  bool hasLeftRun() const { return leftRun_.load(); }

 signals:
  void taskFinished(unsigned int kTaskIndex);

 private:
  const unsigned int index_;
  std::atomic<bool> leftRun_{false};
};
