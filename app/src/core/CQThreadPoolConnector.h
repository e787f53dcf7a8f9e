#pragma once
// A thread pool of its own (QThreadPool). Destroying the connector waits for
// the tasks that are running. One thread at a time.

#include <QThreadPool>

#include <memory>

class CQRunnableInterface;

class CQThreadPoolConnector {
 public:
  CQThreadPoolConnector();
  virtual ~CQThreadPoolConnector();
  CQThreadPoolConnector(const CQThreadPoolConnector&) = delete;
  CQThreadPoolConnector& operator=(const CQThreadPoolConnector&) = delete;

  // Queues the task's runnable. The pool never deletes it: the caller keeps
  // the task alive until it has run.
  virtual void start(const std::shared_ptr<CQRunnableInterface>& task, int priority);
  virtual void setMaxThreadCount(int count);

  int maxThreadCount() const;

 private:
  QThreadPool pool_;
};
