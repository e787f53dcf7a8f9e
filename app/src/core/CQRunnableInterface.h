#pragma once
// Work that runs on a QThreadPool (see CQThreadPoolConnector). The stop
// request is a flag the running work reads; it never interrupts anything.

#include <QRunnable>

#include <atomic>
#include <memory>

class CQRunnableInterface;

class CQRunnableInterfacePrivate : public QRunnable {
 public:
  explicit CQRunnableInterfacePrivate(CQRunnableInterface* owner) : owner_(owner) {}
  void run() override;

 private:
  CQRunnableInterface* owner_;  // not owned
};

class CQRunnableInterface {
 public:
  CQRunnableInterface();
  virtual ~CQRunnableInterface();
  CQRunnableInterface(const CQRunnableInterface&) = delete;
  CQRunnableInterface& operator=(const CQRunnableInterface&) = delete;

  virtual void setAutoDelete(bool autoDelete);
  // Any thread.
  virtual void requestStop();
  virtual void run() = 0;

  // Any thread.
  bool isStopRequested() const;
  // The flag itself, for callbacks that outlive no task (transfer progress).
  const std::atomic<bool>* stopRequestedFlag() const;

  // What to hand to a QThreadPool; owned by this object.
  QRunnable* runnable();

 private:
  std::unique_ptr<CQRunnableInterfacePrivate> d_;
  std::atomic<bool> stopRequested_{false};
};
